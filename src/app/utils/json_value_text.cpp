#include "utils/json_value_text.h"

#include "utils/json_object_reader.h"

#include <QLocale>

namespace {

QString realText(double real)
{
    QString text = QString::number(real, 'g', QLocale::FloatingPointShortest);
    const bool spelledAsWhole = !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))
        && !text.contains(QLatin1String("inf")) && !text.contains(QLatin1String("nan"));
    if (spelledAsWhole)
        text += QLatin1String(".0");
    return text;
}

}  // namespace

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
    return QStringLiteral("null");
}

std::optional<QString> jsonMemberText(simdjson::dom::element object, std::string_view key)
{
    if (!object.is_object())
        return std::nullopt;
    simdjson::dom::element member;
    if (object.get_object().value_unsafe().at_key(key).get(member) != simdjson::SUCCESS || member.is_null())
        return std::nullopt;
    return jsonValueText(member);
}

QString jsonMemberTextOrNull(simdjson::dom::element object, std::string_view key)
{
    return jsonMemberText(object, key).value_or(QStringLiteral("null"));
}

std::optional<QString> jsonStringMember(simdjson::dom::element object, std::string_view key)
{
    if (!object.is_object())
        return std::nullopt;
    std::string_view text;
    if (object.get_object().value_unsafe().at_key(key).get_string().get(text) != simdjson::SUCCESS)
        return std::nullopt;
    return jsonQString(text);
}

std::optional<QString> jsonTrimmedString(simdjson::dom::element object, std::string_view key)
{
    return trimmedOrNone(jsonStringMember(object, key));
}

std::optional<QString> trimmedOrNone(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}
