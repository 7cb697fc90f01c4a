/*
 * Reads `mix_content` blocks while their frame is being parsed and hands the result over later.
 * For a large frame the array reader first reads the segments and the clip directory;
 * `decodeContent` then builds the update from them, swaps repeated lists for the store's and
 * indexes new ones. `of` picks up that value, or decodes on the spot if there is none.
 */
#include "services/mix/mix_content_decoding.h"

#include "platform/parallel_ranges.h"
#include "services/engine_link/frame_decoders.h"
#include "services/engine_link/web_socket_service.h"
#include "utils/json_array_elements.h"
#include "utils/json_array_pieces.h"
#include "state/mix_store.h"
#include "utils/timeline/mix_timeline_indexes.h"

#include <simdjson.h>

namespace {

using DecodedContent = Expected<MixContentUpdate, DecodeError>;

std::any decodeContent(const EngineFrame& frame, const HeldMixLists& held, const ShownRunHalves& shown,
                       MixTimelineIndexBuilder& indexes)
{
    // A frame whose `mix_content` is missing or no object yields an empty value, so nothing is
    // kept for it.
    const std::optional<EngineFrame> content = frame.memberFrame("mix_content");
    if (!content)
        return {};
    const MixContentUpdate::ReadApart* const readApart = frame.readApart<MixContentUpdate::ReadApart>();
    DecodedContent decoded = MixContentUpdate::fromJson(content->object(), readApart);
    if (decoded) {
        // Taken once and used for both the sharing and the comparison below, so both judge against
        // the same lists.
        const HeldMixLists::Lists lists = held.current();
        // Must come before the index step: `isSharedWith` can only recognise a repeat once the
        // update has taken over the store's list.
        decoded->shareRepeatsOf(lists.segments, lists.clipDirectory);
        // The frame keeps the lists the update settled on: a repeat's fresh
        // copies are freed here, not with the frame on the event loop's thread.
        if (readApart && decoded->segments)
            frame.attachReadApart(MixContentUpdate::ReadApart{
                *decoded->segments, {decoded->clipDirectory, decoded->unreadableClipEntry}});
        // A list the store holds already has its indexes.
        if (decoded->segments && !decoded->segments->isSharedWith(lists.segments))
            decoded->timelineIndexes = indexes.build(*decoded->segments, &shown);
    }
    // A decode error is wrapped and returned as well. The stored type is the whole
    // `DecodedContent`, and `of` has to ask for exactly that type.
    return decoded;
}

}  // namespace

void MixContentDecoding::registerSectionsReader(FrameDecoders& decoders)
{
    decoders.setArrayReader({"mix_content", "segments"}, [](const JsonArrayElements& elements, JsonArrayPieces& pieces,
                                                            simdjson::dom::object content) -> std::any {
        std::optional<MixContentUpdate::SectionsRead> sections;
        MixContentUpdate::DirectoryRead directory;
        // Each task writes only its own variable, and both are read after `runBoth` returns, so no
        // lock is needed.
        ParallelRanges::runBoth(
            [&sections, &elements, &pieces] {
                sections = MixSegmentView::listFromElements("segments", elements, pieces);
            },
            [&directory, content] { directory = MixContentUpdate::readClipDirectory(content); });
        // Without sections nothing is handed on, and the directory that was read is dropped too.
        if (!sections)
            return {};
        return MixContentUpdate::ReadApart{*std::move(sections), std::move(directory)};
    });
}

void MixContentDecoding::registerWith(WebSocketService& link, const MixStore& store)
{
    registerSectionsReader(link.frameDecoders());
    // The decoder captures what the store hands out here, not the store itself. One index builder
    // is made per registration and serves all its frames; the pointer lets the lambda, which is
    // const, call it.
    link.frameDecoders().set(QStringLiteral("mix_content"),
                             [held = store.heldLists(), shown = store.shownRunHalves(),
                              indexes = std::make_shared<MixTimelineIndexBuilder>()](const EngineFrame& frame) {
                                 return decodeContent(frame, *held, *shown, *indexes);
                             });
}

Expected<MixContentUpdate, DecodeError> MixContentDecoding::of(const EngineFrame& frame)
{
    if (std::optional<DecodedContent> decoded = frame.takeDecoded<DecodedContent>())
        return std::move(*decoded);
    // The temporary member frame lasts until the end of this statement, so its object stays valid
    // throughout the decoding.
    return MixContentUpdate::fromJson(frame.memberFrame("mix_content")->object(),
                                      frame.readApart<MixContentUpdate::ReadApart>());
}
