#include "utils/json_array_elements.h"

#include <simdjson.h>

#include <algorithm>
#include <limits>

namespace {

bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The structural characters the parser's first stage finds (the brackets,
// colons and commas, and the first byte of each scalar), found a chunk of
// the text at a time: the index of a chunk stays in the cache while it is
// walked, and a long text never fills a whole index of fresh memory.
class ChunkedStructurals final {
public:
    ChunkedStructurals(simdjson::dom::parser& parser, std::string_view text, std::size_t chunkBytes)
        : _parser(parser)
        , _text(text)
        , _chunkBytes(std::max<std::size_t>(1, chunkBytes))
    {
    }

    // Past the last structural character, or once a chunk is not valid JSON text (then `failed()`).
    static constexpr std::uint32_t kEnd = std::numeric_limits<std::uint32_t>::max();

    // The offset of the next structural character, or `kEnd`. A plain number
    // rather than an optional: this is called for every structural of the text.
    [[nodiscard]] std::uint32_t next()
    {
        while (_at == _count)
            if (_scannedTo == _text.size() || !scanChunk())
                return kEnd;
        return std::uint32_t(_chunkStart + _indexes[_at++]);
    }

    // Moves past the structural characters up to the bracket that closes the
    // `depth` brackets open now, and answers that bracket's offset, or `kEnd`.
    // The walk through a long value's inside, kept to one tight loop.
    [[nodiscard]] std::uint32_t skipPastClosing(std::size_t depth)
    {
        do {
            const char* const chunk = _text.data() + _chunkStart;
            for (std::uint32_t at = _at; at < _count; ++at) {
                const char c = chunk[_indexes[at]];
                if (c == '{' || c == '[') {
                    ++depth;
                } else if ((c == '}' || c == ']') && --depth == 0) {
                    _at = at + 1;
                    return std::uint32_t(_chunkStart + _indexes[at]);
                }
            }
            _at = _count;
        } while (_scannedTo < _text.size() && scanChunk());
        return kEnd;
    }

    [[nodiscard]] bool failed() const { return _failed; }

private:
    // A chunk ends just before the `{` of a `},{`, where a string rarely
    // runs across. When one does, the first stage finds the chunk's last
    // string open, and the chunk runs on to the next such place.
    [[nodiscard]] std::size_t cutFrom(std::size_t from) const
    {
        if (from >= _text.size())
            return _text.size();
        const std::size_t found = _text.find("},{", from);
        return found == std::string_view::npos ? _text.size() : found + 2;
    }

    bool scanChunk()
    {
        for (std::size_t cut = cutFrom(_scannedTo + _chunkBytes);; cut = cutFrom(cut + 1)) {
            const std::size_t length = cut - _scannedTo;
            if (_parser.capacity() < length && _parser.allocate(length) != simdjson::SUCCESS)
                break;
            simdjson::internal::dom_parser_implementation& stage1 = *_parser.implementation;
            const simdjson::error_code error =
                stage1.stage1(reinterpret_cast<const std::uint8_t*>(_text.data() + _scannedTo), length,
                              simdjson::stage1_mode::regular);
            if (error == simdjson::SUCCESS) {
                _indexes = stage1.structural_indexes.get();
                _count = stage1.n_structural_indexes;
                _at = 0;
                _chunkStart = _scannedTo;
                _scannedTo = cut;
                return true;
            }
            if (error != simdjson::UNCLOSED_STRING || cut == _text.size())
                break;
        }
        _failed = true;
        _scannedTo = _text.size();
        return false;
    }

    simdjson::dom::parser& _parser;
    std::string_view _text;
    std::size_t _chunkBytes;
    std::size_t _scannedTo = 0;
    std::size_t _chunkStart = 0;
    const std::uint32_t* _indexes = nullptr;
    std::uint32_t _count = 0;
    std::uint32_t _at = 0;
    bool _failed = false;
};

// Walks the structural characters in order, seeing the one after the
// current one too.
class StructuralWalk final {
public:
    StructuralWalk(std::string_view text, ChunkedStructurals& structurals)
        : _text(text)
        , _structurals(structurals)
        , _current(structurals.next())
        , _next(structurals.next())
    {
    }

    [[nodiscard]] bool valid() const { return _current != ChunkedStructurals::kEnd && !_structurals.failed(); }
    [[nodiscard]] char current() const { return _current != ChunkedStructurals::kEnd ? _text[_current] : '\0'; }
    [[nodiscard]] std::uint32_t offset() const { return _current; }
    [[nodiscard]] char following() const { return _next != ChunkedStructurals::kEnd ? _text[_next] : '\0'; }

    void advance()
    {
        _current = _next;
        _next = _structurals.next();
    }

    // Moves past the value that starts here; answers where its last
    // structural character was, none when the text runs out first.
    std::optional<std::uint32_t> skipValue()
    {
        const std::uint32_t first = _current;
        const char opening = current();
        if (opening != '{' && opening != '[') {
            advance();
            return first;
        }
        // The structural after the opening bracket was read ahead already.
        if (_next == ChunkedStructurals::kEnd)
            return std::nullopt;
        const char after = _text[_next];
        std::uint32_t closing = _next;
        if (after != '}' && after != ']')
            closing = _structurals.skipPastClosing(after == '{' || after == '[' ? 2 : 1);
        if (closing == ChunkedStructurals::kEnd)
            return std::nullopt;
        _current = _structurals.next();
        _next = _structurals.next();
        return closing;
    }

    // The end of the scalar that starts at `begin`, the white space before the current structural left out.
    [[nodiscard]] std::uint32_t scalarEnd(std::uint32_t begin) const
    {
        std::uint32_t limit = valid() ? offset() : std::uint32_t(_text.size());
        while (limit > begin + 1 && isWhiteSpace(_text[limit - 1]))
            --limit;
        return limit;
    }

    // Whether the key that opens here, and ends before the colon after it,
    // is written with an escape: its text cannot be told from its bytes.
    [[nodiscard]] bool hasEscapedKey() const
    {
        const std::size_t from = offset() + 1;
        return _text.substr(from, _next - from).find('\\') != std::string_view::npos;
    }

    // Whether the string that opens here is exactly `key`, written without escapes.
    [[nodiscard]] bool isKey(std::string_view key) const
    {
        const std::size_t from = std::size_t(offset()) + 1;
        return current() == '"' && from + key.size() < _text.size() && _text.substr(from, key.size()) == key
               && _text[from + key.size()] == '"';
    }

private:
    std::string_view _text;
    ChunkedStructurals& _structurals;
    std::uint32_t _current;
    std::uint32_t _next;
};

// Moves from the object that opens here to the value of its member `key`.
bool enterMember(StructuralWalk& walk, std::string_view key)
{
    if (!walk.valid() || walk.current() != '{')
        return false;
    walk.advance();
    while (walk.valid() && walk.current() == '"' && walk.following() == ':') {
        if (walk.hasEscapedKey())
            return false;
        const bool found = walk.isKey(key);
        walk.advance();
        walk.advance();
        if (found)
            return walk.valid();
        if (!walk.valid() || !walk.skipValue() || !walk.valid() || walk.current() != ',')
            return false;
        walk.advance();
    }
    return false;
}

}  // namespace

std::optional<JsonArrayElements> JsonArrayElements::find(simdjson::dom::parser& parser, std::string_view padded,
                                                         std::span<const std::string_view> path,
                                                         std::size_t chunkBytes)
{
    if (path.empty())
        return std::nullopt;
    ChunkedStructurals structurals(parser, padded, chunkBytes);
    StructuralWalk walk(padded, structurals);
    for (const std::string_view key : path)
        if (!enterMember(walk, key))
            return std::nullopt;
    if (walk.current() != '[')
        return std::nullopt;

    JsonArrayElements found;
    found.text = padded;
    found.open = walk.offset();
    walk.advance();
    if (walk.valid() && walk.current() == ']') {
        found.close = walk.offset();
        return found;
    }
    while (walk.valid()) {
        const char first = walk.current();
        const std::uint32_t begin = walk.offset();
        const std::optional<std::uint32_t> last = walk.skipValue();
        if (!last || !walk.valid())
            return std::nullopt;
        // A nested value ends at its closing bracket; a scalar before the comma or bracket after it.
        const std::uint32_t end = first == '{' || first == '[' ? *last + 1 : walk.scalarEnd(begin);
        found.elements.push_back({begin, end});
        if (walk.current() == ']') {
            found.close = walk.offset();
            return found;
        }
        if (walk.current() != ',')
            return std::nullopt;
        walk.advance();
    }
    return std::nullopt;
}
