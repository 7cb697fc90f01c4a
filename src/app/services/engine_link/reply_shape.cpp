#include "services/engine_link/reply_shape.h"

#include "services/engine_link/engine_frame.h"

#include <simdjson.h>

std::optional<ReplyShape> replyShapeOf(const EngineFrame& frame, bool requestWaits)
{
    if (frame.memberFrame("generation") && frame.memberFrame("collections") && frame.memberFrame("warm"))
        return ReplyShape::mixStatus;
    if (const std::optional<EngineFrame> health = frame.memberFrame("health"); health && health->member("audio_output_degraded"))
        return ReplyShape::audioHealth;
    if (frame.memberFrame("playback") && !requestWaits)
        return ReplyShape::playback;
    if (frame.memberFrame("mix_content"))
        return ReplyShape::mixContent;
    if (const std::optional<simdjson::dom::element> transport = frame.member("supports_transport"); transport && transport->is_bool())
        return ReplyShape::capabilities;
    if (frame.memberFrame("counts"))
        return ReplyShape::clipCounts;
    if (frame.memberFrame("state"))
        return ReplyShape::engineState;
    return std::nullopt;
}

bool completesRequest(ReplyShape shape)
{
    switch (shape) {
    case ReplyShape::mixStatus:
    case ReplyShape::audioHealth:
    case ReplyShape::capabilities:
        return true;
    case ReplyShape::playback:
    case ReplyShape::mixContent:
    case ReplyShape::clipCounts:
    case ReplyShape::engineState:
        break;
    }
    return false;
}
