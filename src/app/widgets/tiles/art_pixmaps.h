#pragma once

#include <QPixmap>

class QImage;

// Album art scaled to a square and, where asked, with its left corners
// rounded, kept between frames so a repaint only copies pixels.
namespace ArtPixmaps {

inline constexpr double kCornerRadius = 8;

// `side` logical pixels at `devicePixelRatio`.
[[nodiscard]] QPixmap square(const QImage& image, double side, bool roundLeftCorners, double devicePixelRatio);

}  // namespace ArtPixmaps
