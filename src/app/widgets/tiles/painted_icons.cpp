/*
 * Draws small icons from points given as fractions of the target box, so each shape stretches with
 * its box. The public functions save the painter, set their own pen and brush and restore it at
 * the end, which leaves the caller's state as it was. Both arrow icons go through one helper that
 * relies on the pen set before it.
 */
#include "widgets/tiles/painted_icons.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// A point of the box in units of its size (0 … 1).
QPointF at(const QRectF& box, double x, double y)
{
    return {box.left() + x * box.width(), box.top() + y * box.height()};
}

QPen strokeOf(const QRectF& box, const QColor& color)
{
    // The stroke is 12 % of the box width but at least 1: a box 20 wide gets 2.4, one 6 wide gets
    // 1 instead of 0.72.
    QPen pen(color, std::max(1.0, box.width() * 0.12));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void arrow(QPainter& painter, const QRectF& box, double y, bool pointsRight)
{
    // The left-pointing values mirror the right-pointing ones about the middle: 0.85 becomes 0.15
    // and 0.6 becomes 0.4.
    const double tip = pointsRight ? 0.85 : 0.15;
    const double tail = pointsRight ? 0.15 : 0.85;
    const double barb = pointsRight ? 0.6 : 0.4;
    painter.drawLine(at(box, tail, y), at(box, tip, y));
    painter.drawLine(at(box, barb, y - 0.2), at(box, tip, y));
    painter.drawLine(at(box, barb, y + 0.2), at(box, tip, y));
}

}  // namespace

namespace PaintedIcons {

void musicNote(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(strokeOf(box, color));
    painter.drawLine(at(box, 0.62, 0.72), at(box, 0.62, 0.15));
    painter.drawLine(at(box, 0.62, 0.15), at(box, 0.85, 0.3));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // The head reaches from 0.25 to 0.65 across, so it covers the foot of the stem at 0.62.
    const QPointF head = at(box, 0.45, 0.75);
    painter.drawEllipse(head, box.width() * 0.2, box.height() * 0.15);
    painter.restore();
}

void eastArrow(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(strokeOf(box, color));
    arrow(painter, box, 0.5, true);
    painter.restore();
}

void swapArrows(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(strokeOf(box, color));
    // The barbs reach 0.2 up and down, so the two arrows overlap slightly in height (0.12 to 0.52
    // and 0.48 to 0.88). Their inner barbs end at different places across, 0.6 and 0.4.
    arrow(painter, box, 0.32, true);
    arrow(painter, box, 0.68, false);
    painter.restore();
}

void downTriangle(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    QPainterPath path;
    path.moveTo(at(box, 0.2, 0.35));
    path.lineTo(at(box, 0.8, 0.35));
    path.lineTo(at(box, 0.5, 0.7));
    path.closeSubpath();
    painter.drawPath(path);
    painter.restore();
}

}  // namespace PaintedIcons
