#include "services/mix/mix_content_decoding.h"

#include "services/engine_link/web_socket_service.h"
#include "state/mix_store.h"
#include "utils/timeline/mix_timeline_indexes.h"

#include <simdjson.h>

namespace {

using DecodedContent = Expected<MixContentUpdate, DecodeError>;

std::any decodeContent(const EngineFrame& frame, const HeldMixLists& held, MixTimelineIndexBuilder& indexes)
{
    const std::optional<EngineFrame> content = frame.memberFrame("mix_content");
    if (!content)
        return {};
    DecodedContent decoded = MixContentUpdate::fromJson(content->object());
    if (decoded) {
        const HeldMixLists::Lists lists = held.current();
        decoded->shareRepeatsOf(lists.segments, lists.clipDirectory);
        // A list the store holds already has its indexes.
        if (decoded->segments && !decoded->segments->isSharedWith(lists.segments))
            decoded->timelineIndexes = indexes.build(*decoded->segments);
    }
    return decoded;
}

}  // namespace

void MixContentDecoding::registerWith(WebSocketService& link, const MixStore& store)
{
    link.frameDecoders().set(QStringLiteral("mix_content"),
                             [held = store.heldLists(), indexes = std::make_shared<MixTimelineIndexBuilder>()](
                                 const EngineFrame& frame) { return decodeContent(frame, *held, *indexes); });
}

Expected<MixContentUpdate, DecodeError> MixContentDecoding::of(const EngineFrame& frame)
{
    if (std::optional<DecodedContent> decoded = frame.takeDecoded<DecodedContent>())
        return std::move(*decoded);
    return MixContentUpdate::fromJson(frame.memberFrame("mix_content")->object());
}
