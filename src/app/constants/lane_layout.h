#pragma once

// How the timeline shares its height: four rows of equal height with 4 px of
// spacing each (three lanes, then the band of alternative main songs).
namespace LaneLayout {
inline constexpr double kRowSpacing = 4;
inline constexpr double kTimelineChrome = 16;
inline constexpr double kTileGap = 2;
inline constexpr double kBottomSheetChrome = 240;
}  // namespace LaneLayout

[[nodiscard]] double pianoRollLaneHeight(double height);
[[nodiscard]] double topLaneBandsHeight(double height);
// Where a lane's row starts, by its index in lane order.
[[nodiscard]] double laneRowTop(double height, int laneIndex);
[[nodiscard]] double secondaryTileHeight(double height);
[[nodiscard]] double usableChromeHeight(double available, double cap);
