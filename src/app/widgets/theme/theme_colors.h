#pragma once

#include <QRgb>

// Colours of the look that the interface palette does not list: text on the
// dark surfaces, and the shades that lie under dialogs and raised panels.
namespace ThemeColors {
inline constexpr QRgb kPrimaryText = 0xFFFFFFFF;
inline constexpr QRgb kShadow = 0xFF000000;
inline constexpr QRgb kScrim = 0x8A000000;  // over the page while a dialog shows
// Disabled text: white at 38% over the surface, like the other shaded surfaces.
inline constexpr double kDisabledTextOpacity = 0.38;
}  // namespace ThemeColors
