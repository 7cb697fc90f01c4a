#include "utils/json_array_elements.h"

#include <simdjson.h>

namespace {

bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Walks the structural characters the parser's first stage found: the
// brackets, colons and commas, and the first byte of each scalar.
class StructuralWalk final {
public:
    StructuralWalk(std::string_view text, const std::uint32_t* indexes, std::uint32_t count)
        : _text(text)
        , _indexes(indexes)
        , _count(count)
    {
    }

    [[nodiscard]] bool inside(std::uint32_t at) const { return at < _count; }
    [[nodiscard]] char charAt(std::uint32_t at) const { return _text[_indexes[at]]; }
    [[nodiscard]] std::uint32_t offsetOf(std::uint32_t at) const { return _indexes[at]; }

    // The structural just past the value that starts at `at`; `_count` when it runs off the end.
    [[nodiscard]] std::uint32_t pastValue(std::uint32_t at) const
    {
        const char first = charAt(at);
        if (first != '{' && first != '[')
            return at + 1;
        std::size_t depth = 1;
        for (++at; at < _count && depth > 0; ++at) {
            const char c = charAt(at);
            if (c == '{' || c == '[')
                ++depth;
            else if (c == '}' || c == ']')
                --depth;
        }
        return depth == 0 ? at : _count;
    }

    // The end of the scalar that starts at `at`, the white space before `limit` left out.
    [[nodiscard]] std::uint32_t scalarEnd(std::uint32_t at, std::uint32_t limit) const
    {
        while (limit > offsetOf(at) + 1 && isWhiteSpace(_text[limit - 1]))
            --limit;
        return limit;
    }

    // Whether the key that opens at `at`, and ends before the colon after
    // it, is written with an escape: its text cannot be told from its bytes.
    [[nodiscard]] bool hasEscapedKey(std::uint32_t at) const
    {
        const std::size_t from = offsetOf(at) + 1;
        return _text.substr(from, offsetOf(at + 1) - from).find('\\') != std::string_view::npos;
    }

    // Whether the string that opens at `at` is exactly `key`, written without escapes.
    [[nodiscard]] bool isKey(std::uint32_t at, std::string_view key) const
    {
        const std::size_t from = std::size_t(offsetOf(at)) + 1;
        return charAt(at) == '"' && from + key.size() < _text.size() && _text.substr(from, key.size()) == key
               && _text[from + key.size()] == '"';
    }

private:
    std::string_view _text;
    const std::uint32_t* _indexes;
    std::uint32_t _count;
};

// The structural of the value of `key` in the object that opens at `at`.
std::optional<std::uint32_t> memberValue(const StructuralWalk& walk, std::uint32_t at, std::string_view key)
{
    if (!walk.inside(at) || walk.charAt(at) != '{')
        return std::nullopt;
    ++at;
    if (walk.inside(at) && walk.charAt(at) == '}')
        return std::nullopt;
    while (walk.inside(at + 2) && walk.charAt(at) == '"' && walk.charAt(at + 1) == ':') {
        if (walk.hasEscapedKey(at))
            return std::nullopt;
        if (walk.isKey(at, key))
            return at + 2;
        at = walk.pastValue(at + 2);
        if (!walk.inside(at) || walk.charAt(at) != ',')
            return std::nullopt;
        ++at;
    }
    return std::nullopt;
}

}  // namespace

std::optional<JsonArrayElements> JsonArrayElements::find(simdjson::dom::parser& parser, std::string_view padded,
                                                         std::span<const std::string_view> path)
{
    if (path.empty() || !parser.implementation || padded.size() > parser.capacity())
        return std::nullopt;
    simdjson::internal::dom_parser_implementation& stage1 = *parser.implementation;
    if (stage1.stage1(reinterpret_cast<const std::uint8_t*>(padded.data()), padded.size(),
                      simdjson::stage1_mode::regular)
        != simdjson::SUCCESS)
        return std::nullopt;
    const StructuralWalk walk(padded, stage1.structural_indexes.get(), stage1.n_structural_indexes);

    std::optional<std::uint32_t> at = 0;
    for (const std::string_view key : path) {
        at = memberValue(walk, *at, key);
        if (!at)
            return std::nullopt;
    }
    if (walk.charAt(*at) != '[')
        return std::nullopt;

    JsonArrayElements found;
    found.text = padded;
    found.open = walk.offsetOf(*at);
    std::uint32_t next = *at + 1;
    if (walk.inside(next) && walk.charAt(next) == ']') {
        found.close = walk.offsetOf(next);
        return found;
    }
    while (walk.inside(next)) {
        const std::uint32_t past = walk.pastValue(next);
        if (!walk.inside(past))
            return std::nullopt;
        const char first = walk.charAt(next);
        // A nested value ends at its closing bracket; a scalar before the comma or bracket after it.
        const std::uint32_t end = first == '{' || first == '[' ? walk.offsetOf(past - 1) + 1
                                                               : walk.scalarEnd(next, walk.offsetOf(past));
        found.elements.push_back({walk.offsetOf(next), end});
        if (walk.charAt(past) == ']') {
            found.close = walk.offsetOf(past);
            return found;
        }
        if (walk.charAt(past) != ',')
            return std::nullopt;
        next = past + 1;
    }
    return std::nullopt;
}
