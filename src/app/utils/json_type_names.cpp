/*
 * Names a parsed element's type for messages, giving signed and unsigned integers one name while
 * reals keep their own.
 */
#include "utils/json_type_names.h"

#include <simdjson.h>

std::string_view JsonTypeNames::of(simdjson::dom::element element)
{
    using simdjson::dom::element_type;
    switch (element.type()) {
    case element_type::STRING: return kString;
    case element_type::INT64:
    case element_type::UINT64: return kInteger;
    case element_type::DOUBLE: return kReal;
    case element_type::BOOL: return kBoolean;
    case element_type::NULL_VALUE: return kNull;
    case element_type::ARRAY: return kArray;
    case element_type::OBJECT: return kObject;
    }
    // Reached only for a type outside the enumerators above.
    return kNull;
}
