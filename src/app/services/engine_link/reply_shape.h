#pragma once

#include <optional>

class EngineFrame;

// The replies that carry state the application keeps, told apart by the
// keys they have rather than by the request they answer: the same shape may
// answer a request, a heartbeat or a frame nobody waits for.
enum class ReplyShape {
    mixStatus,     // `generation`, `collections` and `warm` are objects
    audioHealth,   // `health` is an object with the key `audio_output_degraded`
    playback,      // `playback` is an object and no request waits for the frame
    mixContent,    // `mix_content` is an object
    capabilities,  // `supports_transport` is a bool
    clipCounts,    // `counts` is an object
    engineState,   // `state` is an object
};

// The first shape the frame has, tested in the order above; none when it
// has none. `requestWaits` says whether a request waits for the frame's id.
[[nodiscard]] std::optional<ReplyShape> replyShapeOf(const EngineFrame& frame, bool requestWaits);

// Whether routing a frame of this shape completes the request waiting for
// it; for the others the request is completed after routing, if at all.
[[nodiscard]] bool completesRequest(ReplyShape shape);
