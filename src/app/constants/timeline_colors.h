#pragma once

#include <QRgb>

// Colours of the mix timeline beyond the lane colours.
namespace TimelineColors {
inline constexpr QRgb kAlternativeMain = 0xFF1DA0A0;  // the band of alternative main songs
inline constexpr QRgb kVeil = 0x80000000;              // what a pending main switch replaces
inline constexpr QRgb kRulerBackground = 0xFF121212;
inline constexpr QRgb kBadgeBackground = 0xD9121212;   // the end column's swap badge
}  // namespace TimelineColors
