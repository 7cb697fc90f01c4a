/*
 * Copies a parsed simdjson value into a tree of its own by recursing through arrays and objects,
 * so strings and keys no longer point into the parser's document.
 */
#include "utils/ordered_json_of.h"

#include <simdjson.h>
#include <nlohmann/json.hpp>

using simdjson::dom::element_type;

OrderedJson orderedJsonOf(simdjson::dom::element value)
{
    switch (value.type()) {
    // The switch has already checked the type, so the unchecked getters are valid here and below.
    case element_type::STRING: return std::string(value.get_string().value_unsafe());
    case element_type::INT64: return value.get_int64().value_unsafe();
    case element_type::UINT64: return value.get_uint64().value_unsafe();
    case element_type::DOUBLE: return value.get_double().value_unsafe();
    case element_type::BOOL: return value.get_bool().value_unsafe();
    case element_type::NULL_VALUE: return nullptr;
    case element_type::ARRAY: {
        OrderedJson list = OrderedJson::array();
        const simdjson::dom::array items = value.get_array().value_unsafe();
        for (simdjson::dom::element item : items)
            list.push_back(orderedJsonOf(item));
        return list;
    }
    case element_type::OBJECT: break;
    }
    OrderedJson object = OrderedJson::object();
    const simdjson::dom::object members = value.get_object().value_unsafe();
    // A key that occurs twice keeps one entry, holding the later value.
    for (const auto member : members)
        object[std::string(member.key)] = orderedJsonOf(member.value);
    return object;
}
