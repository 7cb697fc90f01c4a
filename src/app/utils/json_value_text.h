#pragma once

#include "utils/json_dom_fwd.h"
#include "utils/json_writer.h"

#include <QString>
#include <QStringList>

#include <optional>

class JsonObjectReader;

// The text form of any JSON value, for codes and messages that the engine may
// send as another type than text: a string as it is, an integer in decimal, a
// real in its shortest form keeping a decimal point ("2.0"), true/false, null
// as "null", and an array or object as compact JSON.
[[nodiscard]] QString jsonValueText(simdjson::dom::element value);
// The same for a value already copied out of its document.
[[nodiscard]] QString jsonValueText(const OrderedJson& value);
// The text form of every element of an array, in order.
[[nodiscard]] QStringList jsonValueTexts(simdjson::dom::array array);
// The text form of every element of the array under `key`; none when the key
// holds no array (absent, null or another type).
[[nodiscard]] std::optional<QStringList> jsonMemberTexts(const JsonObjectReader& reader, std::string_view key);

// The text form of a member, or none when the member is missing or null.
[[nodiscard]] std::optional<QString> jsonMemberText(simdjson::dom::element object, std::string_view key);

// The text form of a member, or "null" when the member is missing or null.
[[nodiscard]] QString jsonMemberTextOrNull(simdjson::dom::element object, std::string_view key);

// The text trimmed; none when it is none or blank.
[[nodiscard]] std::optional<QString> trimmedOrNone(const std::optional<QString>& text);
// The text as it is; none when it is none or empty.
[[nodiscard]] std::optional<QString> nonEmptyOrNone(std::optional<QString> text);

// A string member as it is; none when it is missing or of another type.
[[nodiscard]] std::optional<QString> jsonStringMember(simdjson::dom::element object, std::string_view key);

// A string member, trimmed; none when it is missing, of another type or blank.
[[nodiscard]] std::optional<QString> jsonTrimmedString(simdjson::dom::element object, std::string_view key);
