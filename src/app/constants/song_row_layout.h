#pragma once

// The song row of every song list: one fixed height, so a list of any
// length lays out without measuring its rows.
namespace SongRowLayout {
inline constexpr int kHeight = 60;
inline constexpr int kHorizontalPadding = 12;
inline constexpr int kLineGap = 1;
inline constexpr int kSelectedOutline = 2;
inline constexpr int kLeadingSide = 24;  // the readiness dot's slot, or the select-mode checkbox
inline constexpr int kGap = 10;
inline constexpr int kArtSide = 34;
inline constexpr int kArtRadius = 4;
inline constexpr int kControlSide = 32;  // one trailing control
inline constexpr int kControlGap = 4;
inline constexpr int kBadgeGap = 6;
inline constexpr int kBadgePadding = 4;
}  // namespace SongRowLayout
