#pragma once

#include "widgets/timeline/roll_display_item.h"

#include <QString>

#include <functional>

class ClipDirectoryLookup;
struct MixSegmentView;
struct SecondaryMainView;

// Placement of a main-lane section tile or of one alternative main song's
// tile in the band, in canvas pixels.
struct SectionTilePlacement {
    double originDownbeat = 0;
    double pixelsPerDownbeat = 200;
    double top = 0;
    double height = 0;
    double opacity = 1;
};

namespace SectionTileBuilder {

inline constexpr double kBandRowWidth = 328;  // the arrow's cell and the tile
inline constexpr double kBandArrowCell = 28;

// A section of the main lane: its song (a transition: both songs), tempo and energy.
[[nodiscard]] RollDisplayItem segmentTile(const MixSegmentView& segment, const SectionTilePlacement& placement,
                                          ClipDirectoryLookup& lookup, const std::function<bool(const QString&)>& hasArt);
// Row `row` of a section's alternatives in the band.
[[nodiscard]] RollDisplayItem bandTile(const MixSegmentView& segment, const SecondaryMainView& alternative, int row,
                                       const SectionTilePlacement& placement, bool highlighted,
                                       ClipDirectoryLookup& lookup);

}  // namespace SectionTileBuilder
