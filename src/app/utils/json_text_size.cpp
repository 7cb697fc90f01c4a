/*
 * Estimates the compact JSON size by walking the value recursively, handing each child what is
 * left of the limit so that deep values stop early too.
 */
#include "utils/json_text_size.h"

#include <simdjson.h>

#include <algorithm>

using simdjson::dom::element_type;

std::size_t compactJsonSizeFloor(simdjson::dom::element value, std::size_t stopAbove)
{
    switch (value.type()) {
    case element_type::STRING: return value.get_string().value_unsafe().size() + 2;
    case element_type::ARRAY: {
        const simdjson::dom::array items = value.get_array().value_unsafe();
        std::size_t size = 1;
        for (const simdjson::dom::element item : items) {
            // The opening bracket is counted at the start, and each item adds one byte for its
            // comma or the closing bracket: `[1,2]` gives 1 + 2 + 2 = 5.
            size += 1 + compactJsonSizeFloor(item, stopAbove - std::min(size, stopAbove));
            if (size > stopAbove)
                return size;
        }
        // An empty container still takes both brackets.
        return std::max<std::size_t>(size, 2);
    }
    case element_type::OBJECT: {
        const simdjson::dom::object members = value.get_object().value_unsafe();
        std::size_t size = 1;
        for (const auto member : members) {
            // The 4 covers two quotes, the colon, and a comma or closing brace: `{"a":1}` gives 1
            // + 1 + 4 + 1 = 7.
            size += member.key.size() + 4 + compactJsonSizeFloor(member.value, stopAbove - std::min(size, stopAbove));
            if (size > stopAbove)
                return size;
        }
        return std::max<std::size_t>(size, 2);
    }
    default: return 1;
    }
}
