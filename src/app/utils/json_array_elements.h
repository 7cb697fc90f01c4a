#pragma once

#include "utils/json_dom_fwd.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The elements of one array in a JSON text, found by where they lie in the
// text rather than by building the whole document: a long array can then be
// parsed in pieces, side by side, each piece small enough to stay in cache.
struct JsonArrayElements {
    struct Span {
        std::uint32_t begin = 0;
        std::uint32_t end = 0;  // one past the element's last byte
    };

    std::string_view text;  // the whole document, with the parser's padding readable after it
    std::size_t open = 0;   // where the array's '[' is
    std::size_t close = 0;  // where its ']' is
    std::vector<Span> elements;

    [[nodiscard]] std::string_view elementText(std::size_t index) const
    {
        return text.substr(elements[index].begin, elements[index].end - elements[index].begin);
    }

    // Finds the array at `path`, a member of an object member of ... the root
    // object, each key the first of its name as a parser would take it. Runs
    // the first stage of `parser` over the text a chunk of about `chunkBytes`
    // at a time, so `parser` grows to the size of a chunk, not of the text.
    // None when the text does not have that shape: no such member, a member
    // of another type, a key written with escapes, or a text the parser's
    // first stage rejects before the array ends. The elements, and the text
    // after the array, are not checked; a parse of each piece and of the rest
    // does that.
    static constexpr std::size_t kChunkBytes = 128 * 1024;
    [[nodiscard]] static std::optional<JsonArrayElements> find(simdjson::dom::parser& parser, std::string_view padded,
                                                               std::span<const std::string_view> path,
                                                               std::size_t chunkBytes = kChunkBytes);
};
