#pragma once

#include "services/engine_link/engine_document_pool.h"
#include "services/engine_link/engine_frame.h"
#include "services/engine_link/frame_decoders.h"
#include "platform/mapped_buffer.h"
#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_array_pieces.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// Turns the engine's text frames into `EngineFrame`s. The parser's working
// buffers are kept from frame to frame; each frame gets a document of its
// own (reused once the frame is gone), so frames outlive the next parse.
// Buffers grown for an outsized frame are let go once it is parsed, so one
// such frame does not keep its memory for the rest of the session; nor is the
// document of a chunk of a long reply kept once the chunk is let go.
//
// A large frame with the array `decoders` name a reader for has that array
// read apart, in pieces side by side, and its document built without it.
class EngineFrameParser final {
public:
    // From this size a frame's array is read apart.
    static constexpr std::size_t kReadApartBytes = std::size_t(1) << 20;
    static constexpr std::size_t kKeptCapacityBytes = std::size_t(16) << 20;
    // The UTF-8 copy of a frame is needed only while it is parsed; kept at a
    // long mix's size it would hold that much memory for the whole session,
    // so a larger copy is mapped for its one parse.
    static constexpr std::size_t kKeptTextBytes = std::size_t(4) << 20;

    EngineFrameParser();
    ~EngineFrameParser();

    // The frame must be a JSON object; anything else is an error.
    Expected<EngineFrame, DecodeError> parse(const QString& text, const FrameDecoders::Snapshot& decoders = {});
    Expected<EngineFrame, DecodeError> parse(std::string_view utf8);
    // `padded` must have SIMDJSON_PADDING readable bytes after its end.
    Expected<EngineFrame, DecodeError> parsePadded(std::string_view padded, const FrameDecoders::Snapshot& decoders = {});

    // What the parser's working buffers hold between frames.
    [[nodiscard]] std::size_t retainedBytes() const;
    // The documents kept for the next frames, counted as the frame bytes they were grown for.
    [[nodiscard]] std::size_t keptDocumentBytes() const { return _documents.idleCapacityBytes(); }

private:
    Expected<EngineFrame, DecodeError> parseInto(std::string_view utf8, bool padded, const FrameDecoders::Snapshot& decoders);
    Expected<EngineFrame, DecodeError> parseWhole(std::string_view utf8, bool padded);
    // The frame with its array read apart; none when the text is not of that
    // shape or a piece of the array is not valid JSON.
    std::optional<EngineFrame> parseWithArrayApart(std::string_view padded, const FrameDecoders::ArrayReading& reading);
    // Room for `room` bytes of a frame's text that starts with the
    // `writtenBytes` at `written`: the kept buffer, or `outsized` past its size.
    char* textRoom(std::size_t room, const char* written, std::size_t writtenBytes, MappedBuffer& outsized);

    std::unique_ptr<simdjson::dom::parser> _parser;
    EngineDocumentPool _documents;
    std::unique_ptr<char[]> _utf8;  // reused conversion buffer up to kKeptTextBytes, padded for the parser
    std::size_t _utf8Capacity = 0;
    JsonArrayPieces _pieces;
    std::vector<char> _rest;  // a frame's text without the array read apart, padded for the parser
};
