#include "services/mix/mix_content_decoding.h"

#include "services/engine_link/web_socket_service.h"

#include <simdjson.h>

namespace {

using DecodedContent = Expected<MixContentUpdate, DecodeError>;

std::any decodeContent(const EngineFrame& frame)
{
    const std::optional<EngineFrame> content = frame.memberFrame("mix_content");
    if (!content)
        return {};
    return DecodedContent(MixContentUpdate::fromJson(content->object()));
}

}  // namespace

void MixContentDecoding::registerWith(WebSocketService& link)
{
    link.frameDecoders().set(QStringLiteral("mix_content"), &decodeContent);
}

Expected<MixContentUpdate, DecodeError> MixContentDecoding::of(const EngineFrame& frame)
{
    if (std::optional<DecodedContent> decoded = frame.takeDecoded<DecodedContent>())
        return std::move(*decoded);
    return MixContentUpdate::fromJson(frame.memberFrame("mix_content")->object());
}
