/*
 * Turns JSON values and object members into display text. The element overload of `jsonValueText`
 * does the formatting for arrays and for members found by `jsonPresentMember`, while the
 * string-only readers refuse other types instead of formatting them. Trimming and emptiness checks
 * are separate steps applied to an optional text.
 */
#include "utils/json_value_text.h"

#include "utils/json_object_reader.h"
#include "utils/json_present_member.h"
#include "utils/real_text.h"

#include <simdjson.h>
#include <nlohmann/json.hpp>

QString jsonValueText(simdjson::dom::element value)
{
    using simdjson::dom::element_type;
    switch (value.type()) {
    case element_type::STRING: return jsonQString(value.get_string().value_unsafe());
    case element_type::INT64: return QString::number(value.get_int64().value_unsafe());
    case element_type::UINT64: return QString::number(value.get_uint64().value_unsafe());
    case element_type::DOUBLE: return realText(value.get_double().value_unsafe());
    case element_type::BOOL: return value.get_bool().value_unsafe() ? QStringLiteral("true") : QStringLiteral("false");
    case element_type::NULL_VALUE: return QStringLiteral("null");
    case element_type::ARRAY:
    case element_type::OBJECT: return QString::fromStdString(simdjson::minify(value));
    }
    // Follows a switch that returns for each listed type, so only an unlisted one gets here.
    return QStringLiteral("null");
}

QString jsonValueText(const OrderedJson& value)
{
    // A string is returned bare; `compactText` would put it in quotes.
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number_float())
        return realText(value.get<double>());
    return JsonWriter::compactText(value);
}

QStringList jsonValueTexts(simdjson::dom::array array)
{
    QStringList texts;
    texts.reserve(qsizetype(array.size()));
    for (simdjson::dom::element item : array)
        texts.append(jsonValueText(item));
    return texts;
}

std::optional<QStringList> jsonMemberTexts(const JsonObjectReader& reader, std::string_view key)
{
    const auto array = reader.optionalArray(key);
    if (!array)
        return std::nullopt;
    // An empty array gives an empty list, which callers can tell from none.
    return jsonValueTexts(*array);
}

std::optional<QString> jsonMemberText(simdjson::dom::element object, std::string_view key)
{
    const std::optional<simdjson::dom::element> member = jsonPresentMember(object, key);
    return member ? std::optional<QString>(jsonValueText(*member)) : std::nullopt;
}

QString jsonMemberTextOrNull(simdjson::dom::element object, std::string_view key)
{
    // The result cannot tell a missing member from a string member whose text is "null".
    return jsonMemberText(object, key).value_or(QStringLiteral("null"));
}

std::optional<QString> jsonStringMember(simdjson::dom::element object, std::string_view key)
{
    if (!object.is_object())
        return std::nullopt;
    std::string_view text;
    // A failed key lookup carries through `get_string`, so one check covers both a missing key and
    // another type, null included.
    if (object.get_object().value_unsafe().at_key(key).get_string().get(text) != simdjson::SUCCESS)
        return std::nullopt;
    return jsonQString(text);
}

std::optional<QString> jsonTrimmedString(simdjson::dom::element object, std::string_view key)
{
    // With "  a " the result is "a"; with only spaces it is none.
    return trimmedOrNone(jsonStringMember(object, key));
}

std::optional<QString> trimmedOrNone(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // Emptiness is tested after trimming, so whitespace alone counts as no text.
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<QString> nonEmptyOrNone(std::optional<QString> text)
{
    // Unlike `trimmedOrNone`, this keeps a text made only of spaces.
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}
