#pragma once

#include <optional>

// The speed at which a song list scrolls by itself while a song is carried
// near its top or bottom edge. Positions are global, in logical pixels;
// speeds in pixels per second, positive towards the end of the list.
namespace EdgeScroll {

// The scale of a list `height` high: height / 400, limited to 0.05..1.
[[nodiscard]] double scaleFor(double height);
// The height of the band along each edge where the list scrolls.
[[nodiscard]] double bandFor(double height);
// None when the pointer is outside the list or between the bands.
[[nodiscard]] std::optional<double> velocity(double top, double bottom, double pointerY);

}  // namespace EdgeScroll
