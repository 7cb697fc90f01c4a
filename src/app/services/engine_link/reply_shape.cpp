/*
 * Sorts inbound frames by the members they hold and tells which shapes complete their request
 * during routing. The first matching test wins, so a frame with several of these keys depends on
 * their order.
 */
#include "services/engine_link/reply_shape.h"

#include "services/engine_link/engine_frame.h"

#include <simdjson.h>

namespace {

// Every inbound frame passes here: a look at the member, not a frame of it.
bool hasObject(const EngineFrame& frame, std::string_view key)
{
    const std::optional<simdjson::dom::element> value = frame.member(key);
    return value && value->is_object();
}

}  // namespace

std::optional<ReplyShape> replyShapeOf(const EngineFrame& frame, bool requestWaits)
{
    if (hasObject(frame, "generation") && hasObject(frame, "collections") && hasObject(frame, "warm"))
        return ReplyShape::mixStatus;
    // The key only has to exist; its value is not looked at.
    if (const std::optional<simdjson::dom::element> health = frame.member("health");
        health && health->is_object() && !health->at_key("audio_output_degraded").error())
        return ReplyShape::audioHealth;
    // When a request waits, the frame falls through to the later tests: with `playback` and
    // `state` it becomes engineState.
    if (hasObject(frame, "playback") && !requestWaits)
        return ReplyShape::playback;
    if (hasObject(frame, "mix_content"))
        return ReplyShape::mixContent;
    if (const std::optional<simdjson::dom::element> transport = frame.member("supports_transport"); transport && transport->is_bool())
        return ReplyShape::capabilities;
    if (hasObject(frame, "counts"))
        return ReplyShape::clipCounts;
    if (hasObject(frame, "state"))
        return ReplyShape::engineState;
    return std::nullopt;
}

bool completesRequest(ReplyShape shape)
{
    // Without a default case, a compiler can warn about a new shape not listed here.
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
