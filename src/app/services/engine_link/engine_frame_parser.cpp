#include "services/engine_link/engine_frame_parser.h"

#include "utils/json_type_names.h"

#include <QStringEncoder>

#include <algorithm>
#include <simdjson.h>

EngineFrameParser::EngineFrameParser()
    : _parser(std::make_unique<simdjson::dom::parser>())
{
}

EngineFrameParser::~EngineFrameParser() = default;

Expected<EngineFrame, DecodeError> EngineFrameParser::parse(const QString& text)
{
    // Encoded straight into a padded buffer: no second copy for the parser.
    // A whole frame is one call, so the encoder keeps no state: the stateless
    // one takes Qt's vectorised path for runs of ASCII, the stateful one goes
    // character by character.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    const std::size_t room = std::size_t(encoder.requiredSpace(text.size())) + simdjson::SIMDJSON_PADDING;
    if (room > _utf8Capacity) {
        _utf8.reset(new char[room]);  // left uninitialised: the encoder writes what is read
        _utf8Capacity = room;
    }
    char* const end = encoder.appendToBuffer(_utf8.get(), text);
    std::fill(end, end + simdjson::SIMDJSON_PADDING, '\0');
    Expected<EngineFrame, DecodeError> frame = parseInto(std::string_view(_utf8.get(), std::size_t(end - _utf8.get())), true);
    if (_utf8Capacity > kKeptCapacityBytes) {
        _utf8.reset();
        _utf8Capacity = 0;
    }
    return frame;
}

Expected<EngineFrame, DecodeError> EngineFrameParser::parse(std::string_view utf8)
{
    return parseInto(utf8, false);
}

Expected<EngineFrame, DecodeError> EngineFrameParser::parsePadded(std::string_view padded)
{
    return parseInto(padded, true);
}

Expected<EngineFrame, DecodeError> EngineFrameParser::parseInto(std::string_view utf8, bool padded)
{
    std::shared_ptr<simdjson::dom::document> document = _documents.acquire();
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
    return EngineFrame(std::move(document), object);
}

std::size_t EngineFrameParser::retainedBytes() const
{
    return _utf8Capacity + _parser->capacity();
}
