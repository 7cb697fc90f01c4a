/*
 * Turns mix sections and their alternative songs into display items, without painting anything.
 * Both builders map downbeats to canvas pixels in the same way: the distance from the placement's
 * origin downbeat times its pixels per downbeat. Texts come from the directory lookup, while the
 * caller's predicate decides which songs of a section show art.
 */
#include "widgets/timeline/section_tile_builder.h"

#include "constants/lane_colors.h"
#include "constants/lane_ids.h"
#include "models/mix/mix_segment_view.h"
#include "utils/real_text.h"
#include "widgets/timeline/clip_directory_lookup.h"

#include <cmath>

namespace {

QString roundedBpm(double bpm)
{
    return QString::number(std::lround(bpm));
}

}  // namespace

namespace SectionTileBuilder {

RollDisplayItem segmentTile(const MixSegmentView& segment, const SectionTilePlacement& placement,
                            ClipDirectoryLookup& lookup, const std::function<bool(const QString&)>& hasArt)
{
    RollDisplayItem tile;
    tile.kind = RollItemKind::SegmentTile;
    tile.key = QStringLiteral("seg:") + segment.instrumentalClipId + QLatin1Char('@') + realText(segment.startDownbeat);
    // With an origin of 8 and 200 px per downbeat, a section that starts at 10 and lasts 4 gets x
    // = 400 and width 800. One that starts before the origin gets a negative x.
    tile.rect = QRectF((segment.startDownbeat - placement.originDownbeat) * placement.pixelsPerDownbeat, placement.top,
                       segment.downbeats * placement.pixelsPerDownbeat, placement.height);
    tile.opacity = placement.opacity;
    tile.transition = segment.isTransition;
    const QColor main = laneColorFor(LaneIds::kMain);
    tile.highlighted = segment.isHighEnergy();
    if (tile.highlighted) {
        tile.fill = shadedSurface(main, 0.45);
        tile.border = glowBorderColor(main);
        tile.borderWidth = 1.5;
    } else {
        tile.fill = shadedSurface(main, 0.25);
        tile.border = shadedSurface(main, 0.5);
        tile.borderWidth = 1;
    }
    // Art squares only for songs whose art has an address.
    const auto artOf = [&hasArt](const std::optional<QString>& clipId) {
        // An absent or empty id never reaches `hasArt`; the empty string returned stands for no
        // art.
        return clipId && !clipId->isEmpty() && hasArt(*clipId) ? *clipId : QString();
    };
    if (segment.isTransition) {
        tile.clipId = artOf(segment.fromClipId);
        tile.secondClipId = artOf(segment.toClipId);
        tile.text = lookup.identity(segment.fromClipId);
        // Without an end tempo of its own, that side falls back to the section's tempo. Halves
        // round away from zero, so 120.4 to 127.5 reads "120 BPM -> 128 BPM".
        tile.subText = roundedBpm(segment.fromBpm.value_or(segment.bpm)) + QStringLiteral(" BPM -> ")
                       + roundedBpm(segment.toBpm.value_or(segment.bpm)) + QStringLiteral(" BPM");
        tile.thirdText = lookup.identity(segment.toClipId);
    } else {
        tile.clipId = artOf(segment.instrumentalClipId);
        tile.text = lookup.identity(segment.instrumentalClipId);
        tile.subText = roundedBpm(segment.bpm) + QStringLiteral(" BPM");
    }
    // Follows the first song's id alone, so it must come after the branches that set it.
    tile.hasArt = !tile.clipId.isEmpty();
    return tile;
}

RollDisplayItem bandTile(const MixSegmentView& segment, const SecondaryMainView& alternative, int row,
                         const SectionTilePlacement& placement, bool highlighted, ClipDirectoryLookup& lookup)
{
    RollDisplayItem tile;
    tile.kind = RollItemKind::BandTile;
    // The row keeps the alternatives of one section apart, since they share its index and start.
    tile.key = QStringLiteral("sm:%1:%2@").arg(segment.compsegIndex).arg(row) + realText(segment.startDownbeat);
    // Only the position scales with the zoom; the width is fixed, whatever the section's length.
    tile.rect = QRectF((segment.startDownbeat - placement.originDownbeat) * placement.pixelsPerDownbeat, placement.top,
                       kBandRowWidth, placement.height);
    tile.opacity = placement.opacity;
    tile.highlighted = highlighted;
    tile.showsArrow = row == 0;
    tile.clipId = alternative.toClipId;
    const ClipDisplay& display = lookup.display(alternative.toClipId);
    tile.text = display.title;
    tile.subText = display.artistLine;
    tile.tempo = display.bpm;
    return tile;
}

}  // namespace SectionTileBuilder
