#include "services/engine_link/engine_frame_parser.h"

#include "platform/huge_page_advice.h"
#include "platform/mapped_buffer.h"
#include "utils/json_array_elements.h"
#include "utils/json_type_names.h"
#include "utils/utf8_text.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <simdjson.h>

namespace {

// An outsized frame parses into buffers that are freed once it is parsed or
// let go, so every such parse fills fresh memory. Sized here, before the
// parse, the buffers can be put on huge pages while still untouched; the
// parse then finds them large enough and keeps them. The buffers are the
// parser's and the document's own members, open to us in simdjson.
void allocateOnHugePages(simdjson::dom::parser& parser, simdjson::dom::document& document, std::size_t bytes)
{
    if (document.capacity() < bytes && document.allocate(bytes) == simdjson::SUCCESS) {
        // Each buffer is at least this large: a tape word and a string byte per input byte.
        HugePageAdvice::adviseFor(document.tape.get(), bytes * sizeof(std::uint64_t));
        HugePageAdvice::adviseFor(document.string_buf.get(), bytes);
    }
    if (parser.capacity() < bytes && parser.allocate(bytes) == simdjson::SUCCESS)
        HugePageAdvice::adviseFor(parser.implementation->structural_indexes.get(), bytes * sizeof(std::uint32_t));
}

// Whether `key` is written in `text` as a JSON string: a cheap test that
// passes over frames that cannot hold the array (a chunk's text, say).
bool mentions(std::string_view text, std::string_view key)
{
    for (std::size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1))
        if (at > 0 && text[at - 1] == '"' && at + key.size() < text.size() && text[at + key.size()] == '"')
            return true;
    return false;
}

// The object that holds the array at `path` in `frame`'s document.
std::optional<simdjson::dom::object> holderOf(const EngineFrame& frame, std::span<const std::string_view> path)
{
    simdjson::dom::object holder = frame.object();
    for (const std::string_view key : path.first(path.size() - 1))
        if (holder[key].get_object().get(holder) != simdjson::SUCCESS)
            return std::nullopt;
    return holder;
}

}  // namespace

EngineFrameParser::EngineFrameParser()
    : _parser(std::make_unique<simdjson::dom::parser>())
{
}

EngineFrameParser::~EngineFrameParser() = default;

Expected<EngineFrame, DecodeError> EngineFrameParser::parse(const QString& text, const FrameDecoders::Snapshot& decoders)
{
    // Encoded straight into a padded buffer: no second copy for the parser.
    // Frames are nearly all ASCII, a byte a character, so the buffer is sized
    // for that, a long text's ranges written side by side, and the rest of the
    // text measured only once a wider character turns up.
    constexpr std::size_t kPadding = simdjson::SIMDJSON_PADDING;
    MappedBuffer outsized;
    char* buffer = textRoom(std::size_t(text.size()) + kPadding, nullptr, 0, outsized);
    std::size_t length = Utf8Text::encodeLeadingAsciiSideBySide(text, buffer);
    if (length < std::size_t(text.size())) {
        const QStringView rest = QStringView(text).sliced(qsizetype(length));
        buffer = textRoom(length + Utf8Text::encodedLength(rest) + kPadding, buffer, length, outsized);
        length = std::size_t(Utf8Text::encode(rest, buffer + length) - buffer);
    }
    std::fill(buffer + length, buffer + length + kPadding, '\0');
    return parseInto(std::string_view(buffer, length), true, decoders);
}

char* EngineFrameParser::textRoom(std::size_t room, const char* written, std::size_t writtenBytes,
                                  MappedBuffer& outsized)
{
    if (room > kKeptTextBytes) {
        if (outsized.size() < room) {
            MappedBuffer wider(room);
            std::copy(written, written + writtenBytes, wider.data());
            outsized = std::move(wider);
        }
        return outsized.data();
    }
    if (room > _utf8Capacity) {
        std::unique_ptr<char[]> wider(new char[room]);  // left uninitialised: the encoder writes what is read
        std::copy(written, written + writtenBytes, wider.get());
        _utf8 = std::move(wider);
        _utf8Capacity = room;
    }
    return _utf8.get();
}

Expected<EngineFrame, DecodeError> EngineFrameParser::parse(std::string_view utf8)
{
    return parseInto(utf8, false, {});
}

Expected<EngineFrame, DecodeError> EngineFrameParser::parsePadded(std::string_view padded,
                                                                  const FrameDecoders::Snapshot& decoders)
{
    return parseInto(padded, true, decoders);
}

Expected<EngineFrame, DecodeError> EngineFrameParser::parseInto(std::string_view utf8, bool padded,
                                                                const FrameDecoders::Snapshot& decoders)
{
    if (padded && utf8.size() >= kReadApartBytes && decoders && decoders->arrayReading)
        if (std::optional<EngineFrame> frame = parseWithArrayApart(utf8, *decoders->arrayReading))
            return *std::move(frame);
    return parseWhole(utf8, padded);
}

std::optional<EngineFrame> EngineFrameParser::parseWithArrayApart(std::string_view padded,
                                                                  const FrameDecoders::ArrayReading& reading)
{
    if (reading.path.empty() || !mentions(padded, reading.path.front()))
        return std::nullopt;
    const std::vector<std::string_view> path(reading.path.begin(), reading.path.end());
    const std::optional<JsonArrayElements> elements = JsonArrayElements::find(*_parser, padded, path);
    std::optional<EngineFrame> frame;
    if (elements) {
        // The text on both sides of the array's elements: the document holds the array empty.
        const std::string_view before = padded.substr(0, elements->open + 1);
        const std::string_view after = padded.substr(elements->close);
        _rest.resize(before.size() + after.size() + simdjson::SIMDJSON_PADDING);
        std::copy(after.begin(), after.end(), std::copy(before.begin(), before.end(), _rest.begin()));
        Expected<EngineFrame, DecodeError> rest =
            parseWhole(std::string_view(_rest.data(), before.size() + after.size()), true);
        if (const std::optional<simdjson::dom::object> holder = rest ? holderOf(*rest, path) : std::nullopt) {
            std::any read = reading.read(*elements, _pieces, *holder);
            if (read.has_value()) {
                rest->attachReadApart(std::move(read));
                frame = *std::move(rest);
            }
        }
    }
    if (_rest.capacity() > kKeptTextBytes)
        _rest = std::vector<char>();
    if (_parser->capacity() > kKeptCapacityBytes)
        _parser = std::make_unique<simdjson::dom::parser>();
    return frame;
}

Expected<EngineFrame, DecodeError> EngineFrameParser::parseWhole(std::string_view utf8, bool padded)
{
    std::shared_ptr<simdjson::dom::document> document = _documents.acquire();
    if (utf8.size() > kKeptCapacityBytes)
        allocateOnHugePages(*_parser, *document, utf8.size());
    simdjson::dom::element root;
    const simdjson::error_code error = _parser->parse_into_document(*document, utf8.data(), utf8.size(), !padded).get(root);
    if (_parser->capacity() > kKeptCapacityBytes)
        _parser = std::make_unique<simdjson::dom::parser>();
    if (error != simdjson::SUCCESS)
        return DecodeError{DecodeError::Code::Malformed, {}, simdjson::error_message(error)};
    simdjson::dom::object object;
    if (root.get_object().get(object) != simdjson::SUCCESS)
        return DecodeError{DecodeError::Code::WrongType, "(root)",
                           "expected object, got " + std::string(JsonTypeNames::of(root))};
    // A chunk carries a piece of a long reply, copied out as soon as it is
    // routed: its document, filled by that piece, would hold megabytes idle.
    if (object["chunk_of"].error() == simdjson::SUCCESS)
        _documents.freeOnRelease(*document);
    return EngineFrame(std::move(document), object);
}

std::size_t EngineFrameParser::retainedBytes() const
{
    return _utf8Capacity + _parser->capacity() + _rest.capacity() + _pieces.retainedBytes();
}
