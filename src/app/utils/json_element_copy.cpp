/*
 * Turns parsed values into forms that no longer depend on the parser's document: a full ordered
 * copy, or display text. Each value's type is checked before its unchecked getter runs.
 */
#include "utils/json_element_copy.h"

#include "utils/json_object_reader.h"

using simdjson::dom::element;
using simdjson::dom::element_type;

// Recurses once per nesting level, and the parser limits that depth when it parses the text.
OrderedJson copyToOrderedJson(element value)
{
    switch (value.type()) {
    case element_type::STRING: return std::string(value.get_string().value_unsafe());
    case element_type::INT64: return value.get_int64().value_unsafe();
    case element_type::UINT64: return value.get_uint64().value_unsafe();
    case element_type::DOUBLE: return value.get_double().value_unsafe();
    case element_type::BOOL: return value.get_bool().value_unsafe();
    case element_type::NULL_VALUE: return nullptr;
    case element_type::ARRAY: {
        OrderedJson copy = OrderedJson::array();
        const simdjson::dom::array items = value.get_array().value_unsafe();
        for (element item : items)
            copy.push_back(copyToOrderedJson(item));
        return copy;
    }
    case element_type::OBJECT: {
        OrderedJson copy = OrderedJson::object();
        const simdjson::dom::object members = value.get_object().value_unsafe();
        // Members are assigned by key, so a repeated key ends up with its later value.
        for (const auto member : members)
            copy[std::string(member.key)] = copyToOrderedJson(member.value);
        return copy;
    }
    }
    return nullptr;
}

QString jsonTextForm(element value)
{
    // Strings are handled apart because `minify` would keep the quotes and escapes. The string "3"
    // and the number 3 therefore give the same text.
    if (value.is_string())
        return jsonQString(value.get_string().value_unsafe());
    return QString::fromStdString(simdjson::minify(value));
}

QStringList jsonTextForms(simdjson::dom::array values)
{
    QStringList texts;
    texts.reserve(qsizetype(values.size()));
    for (element value : values)
        texts.append(jsonTextForm(value));
    return texts;
}
