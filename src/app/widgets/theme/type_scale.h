#pragma once

class QFont;

// The application's font and its few sizes, in pixels.
namespace TypeScale {
inline constexpr int kTitlePx = 18;
inline constexpr int kBodyPx = 14;
inline constexpr int kCaptionPx = 12;
inline constexpr int kSmallPx = 11;

// The interface font at the body size.
[[nodiscard]] QFont appFont();
// The same family at another size.
[[nodiscard]] QFont appFont(int pixelSize);
// How much larger than the body size `font` sets its text: 1 at the body size.
[[nodiscard]] double textScaleOf(const QFont& font);
// The fixed-pitch font of technical text (codes, logs) at the caption size.
[[nodiscard]] QFont monospaceFont();
// Opens and shapes with every size and weight above, so the first page that
// lays them out does not also wait on the font files.
void loadFaces();
}  // namespace TypeScale
