/*
 * Gives the text of a JSON value, whether still in its parsed document or already copied out.
 * Scalars are formatted by type and containers fall through to compact JSON. Both overloads send
 * reals through `realText`, so the two forms agree on them.
 */
#include "utils/json_text_form.h"

#include "utils/json_object_reader.h"
#include "utils/real_text.h"

using simdjson::dom::element_type;

QString jsonTextForm(simdjson::dom::element value)
{
    switch (value.type()) {
    case element_type::STRING: return jsonQString(value.get_string().value_unsafe());
    case element_type::INT64: return QString::number(value.get_int64().value_unsafe());
    // The parser uses this type for integers above the signed 64-bit range, such as
    // 9223372036854775808.
    case element_type::UINT64: return QString::number(value.get_uint64().value_unsafe());
    case element_type::DOUBLE: return realText(value.get_double().value_unsafe());
    case element_type::BOOL: return value.get_bool().value_unsafe() ? QStringLiteral("true") : QStringLiteral("false");
    case element_type::NULL_VALUE: return QStringLiteral("null");
    case element_type::ARRAY:
    case element_type::OBJECT: break;
    }
    return QString::fromStdString(simdjson::minify(value));
}

QStringList jsonTextForms(simdjson::dom::array array)
{
    QStringList texts;
    texts.reserve(qsizetype(array.size()));
    for (simdjson::dom::element item : array)
        texts.append(jsonTextForm(item));
    return texts;
}

QString jsonTextForm(const OrderedJson& value)
{
    // Strings are taken out first because `compactText` would add quotes and escapes.
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number_float())
        return realText(value.get<double>());
    return JsonWriter::compactText(value);
}
