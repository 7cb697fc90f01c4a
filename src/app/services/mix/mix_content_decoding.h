#pragma once

#include "models/mix/mix_content_update.h"
#include "utils/decode_error.h"
#include "utils/expected.h"

class EngineFrame;
class FrameDecoders;
class MixStore;
class WebSocketService;

// A `mix_content` block is the largest thing the engine sends: it is read
// into a `MixContentUpdate` on the thread that parsed its frame, and the
// feeds take the value read there.
namespace MixContentDecoding {

// Has `link` read every frame's `mix_content` object as it parses the frame.
// Lists that repeat what `store` holds are replaced there by the store's own
// (see `MixContentUpdate::shareRepeatsOf`).
void registerWith(WebSocketService& link, const MixStore& store);

// Has a large frame's `mix_content.segments` read apart from the rest of its
// text, in pieces side by side (see `FrameDecoders::ArrayReader`), and its
// `clip_directory` read meanwhile; part of `registerWith`.
void registerSectionsReader(FrameDecoders& decoders);

// The `mix_content` of `frame`, which has one as an object: the value read
// when the frame was parsed, or else read now.
[[nodiscard]] Expected<MixContentUpdate, DecodeError> of(const EngineFrame& frame);

}  // namespace MixContentDecoding
