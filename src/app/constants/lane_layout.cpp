/*
 * Divides the timeline's height into rows and tiles, whose heights stop at zero when the fixed
 * gaps leave no room.
 */
#include "constants/lane_layout.h"

#include <algorithm>

double pianoRollLaneHeight(double height)
{
    return std::max(0.0, (height - LaneLayout::kTimelineChrome) / 4);
}

double topLaneBandsHeight(double height)
{
    return (pianoRollLaneHeight(height) + LaneLayout::kRowSpacing) * 3;
}

double laneRowTop(double height, int laneIndex)
{
    // At height 416 a row is 100 high, so index 1 starts at 104 + 2 = 106.
    return (LaneLayout::kRowSpacing + pianoRollLaneHeight(height)) * laneIndex + LaneLayout::kRowSpacing / 2;
}

double secondaryTileHeight(double height)
{
    return std::max(0.0, (height - 2 * LaneLayout::kTileGap) / 3);
}

double usableChromeHeight(double available, double cap)
{
    return std::min(cap, std::max(0.0, available - LaneLayout::kBottomSheetChrome));
}
