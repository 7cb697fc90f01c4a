#include "services/engine_link/reply_shape.h"

#include "services/engine_link/engine_frame.h"

std::optional<ReplyShape> replyShapeOf(const EngineFrame& frame, bool requestWaits)
{
    if (frame.memberFrame("playback") && !requestWaits)
        return ReplyShape::playback;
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
