/*
 * Reduces the preparation statuses of a section's one or two songs to a single badge, then adds
 * the catalogue-wide progress from the same store.
 */
#include "widgets/timeline/segment_processing_chip.h"

#include "models/mix/mix_segment_view.h"
#include "state/library/catalog_processing_store.h"

#include <array>

ProcessingChip segmentProcessingChip(const MixSegmentView& segment, const CatalogProcessingStore& processing,
                                     double tileHeight)
{
    ProcessingChip chip;
    const std::array<std::optional<QString>, 2> clips =
        segment.isTransition ? std::array<std::optional<QString>, 2>{segment.fromClipId, segment.toClipId}
                             : std::array<std::optional<QString>, 2>{segment.instrumentalClipId, std::nullopt};
    for (const std::optional<QString>& clipId : clips) {
        if (!clipId || clipId->isEmpty())
            continue;
        const std::optional<QString> status = processing.statusFor(*clipId);
        if (!status || *status == QStringLiteral("ready"))
            continue;
        // The second song may overwrite this. No fault text can be left over from the first,
        // because a failure ends the loop.
        chip.status = status;
        if (*status == QStringLiteral("failed")) {
            chip.failure = processing.failureFor(*clipId);
            break;
        }
    }
    if (chip.isEmpty())
        return {};
    // The phase figures describe the catalogue, not this section, so they are filled in only once
    // a song has given the chip something to show.
    chip.compact = tileHeight < ProcessingChip::kCompactBelowHeight;
    chip.phase = processing.phase();
    chip.position = processing.phaseIndex();
    chip.total = processing.phaseTotal();
    return chip;
}
