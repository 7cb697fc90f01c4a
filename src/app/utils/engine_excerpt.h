#pragma once

#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>
#include <string_view>

// An engine's text placed inside one of our messages: a log line, a failure's
// details, a sentence on screen. The engine may send any field megabytes
// long, so it is cut before it joins the message; composing, logging or
// showing the message then never walks the whole field. A cut text ends in
// `kCutMarker`.
namespace EngineExcerpt {
inline constexpr qsizetype kMaxChars = 1024;
inline const QString kCutMarker = QStringLiteral("…[truncated]");

// `text` cut to `kMaxChars` UTF-16 units, never inside a surrogate pair.
[[nodiscard]] QString of(const QString& text);
[[nodiscard]] std::optional<QString> of(const std::optional<QString>& text);
// UTF-8 text, cut before it is converted.
[[nodiscard]] QString ofUtf8(std::string_view utf8);
// The text form of any JSON value (a string as it is, anything else as its
// compact JSON), cut before it is converted.
[[nodiscard]] QString of(simdjson::dom::element value);

// The member's text form, cut; none when it is missing or null, or when
// `object` is no object.
[[nodiscard]] std::optional<QString> member(simdjson::dom::element object, std::string_view key);
// The same with "null" for none.
[[nodiscard]] QString memberOrNull(simdjson::dom::element object, std::string_view key);
}  // namespace EngineExcerpt
