#include "utils/json_element_of.h"

#include <simdjson.h>

simdjson::dom::element jsonElementOf(simdjson::dom::object object)
{
    return object.at_pointer("").value_unsafe();  // the empty pointer names the object itself
}
