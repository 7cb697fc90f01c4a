#pragma once

#include <QRgb>

// The colours of the dark interface (opaque ARGB).
namespace Palette {
inline constexpr QRgb kBackground = 0xFF121212;      // page and dialog background
inline constexpr QRgb kSurface = 0xFF1E1E1E;         // cards and chips; base of shaded surfaces
inline constexpr QRgb kSecondaryText = 0xFFB0B0B0;   // secondary text and muted icons
inline constexpr QRgb kAccent = 0xFF671DE7;          // main lane, highlighted borders, icons, text buttons
inline constexpr QRgb kSectionLane = 0xFFB200DF;
inline constexpr QRgb kLineLane = 0xFFDB006E;
inline constexpr QRgb kRequestMainList = 0xFF1DA0A0;   // main-song lists of the requests page
inline constexpr QRgb kRequestVocalList = 0xFFC600A6;  // vocal lists of the requests page
inline constexpr QRgb kWarning = 0xFFFFC107;
inline constexpr QRgb kFailure = 0xFFF44336;          // failures and destructive states
inline constexpr QRgb kErrorText = 0xFFFF6B6B;
inline constexpr QRgb kFailureSnackBar = 0xFFB00020;  // failure snack bars and error icons
inline constexpr QRgb kSuccess = 0xFF4CAF50;
inline constexpr QRgb kOutline = 0xFF444444;          // text fields and outlined buttons
inline constexpr QRgb kDivider = 0xFF333333;          // dividers and thin borders
inline constexpr QRgb kDestructiveOutline = 0xFF7A3B3B;
}  // namespace Palette
