#pragma once

#include <simdjson.h>

// The object as a JSON element of its document, for readers that take any value.
[[nodiscard]] inline simdjson::dom::element jsonElementOf(simdjson::dom::object object)
{
    return object.at_pointer("").value_unsafe();  // the empty pointer names the object itself
}
