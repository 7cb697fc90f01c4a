#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The few icons the timeline draws, as vector shapes filling `box`.
namespace PaintedIcons {

void musicNote(QPainter& painter, const QRectF& box, const QColor& color);
// An arrow pointing right.
void eastArrow(QPainter& painter, const QRectF& box, const QColor& color);
// Two opposed horizontal arrows.
void swapArrows(QPainter& painter, const QRectF& box, const QColor& color);
// A triangle pointing down.
void downTriangle(QPainter& painter, const QRectF& box, const QColor& color);

}  // namespace PaintedIcons
