#pragma once

#include <QRectF>

#include <functional>
#include <optional>

class QPainter;
class QString;
class RollDisplayList;
struct ClipArt;

// What one frame adds to a display list: how far the canvas is moved, where
// the playhead is (lit words) and where the now line stands.
struct RollFrame {
    double offsetX = 0;  // canvas x 0 is drawn at this widget x
    double playhead = 0;
    std::optional<double> nowLineX;
    std::function<ClipArt(const QString&)> art;  // none: no art
};

namespace RollPainter {

inline constexpr double kNowLineWidth = 2;

// What does not move: the background and the rows' frames.
void paintBackdrop(QPainter& painter, const RollDisplayList& list);
// The rows' items that reach into `exposed` (widget pixels) and the now line.
void paint(QPainter& painter, const RollDisplayList& list, const RollFrame& frame, const QRectF& exposed);

}  // namespace RollPainter
