#pragma once

// The song row of every song list: one fixed height, so a list of any
// length lays out without measuring its rows.
namespace SongRowLayout {
inline constexpr int kHeight = 52;
inline constexpr int kHorizontalPadding = 12;
inline constexpr int kLineGap = 2;
inline constexpr int kSelectedOutline = 1;
}  // namespace SongRowLayout
