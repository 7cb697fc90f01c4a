/*
 * Paints small glyphs into a transparent pixmap and wraps it as an icon. `mixIcon` prepares a
 * scaled painter and `drawGlyph` draws the chosen shape in grid units, so the coordinates do not
 * depend on the scale. Outlines use the pen, while solid parts switch to no pen and a brush of the
 * same colour.
 */
#include "widgets/mix_launcher/mix_icon.h"

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Drawn on a 24 by 24 grid at this scale.
constexpr int kGrid = 24;
// Gives a pixmap of 72 by 72 pixels, on which the 2 unit stroke is 6 pixels wide.
constexpr int kScale = 3;
constexpr qreal kStroke = 2.0;

void drawGlyph(QPainter& painter, MixIcon icon, const QColor& color)
{
    QPen pen(color, kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (icon) {
    case MixIcon::restart: {
        // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arc runs
        // from 100 to 390 degrees, which is 30 again, and so leaves a gap of 70 degrees at the
        // upper right.
        painter.drawArc(QRectF(5, 5, 14, 14), 100 * 16, 290 * 16);
        QPainterPath head;
        head.moveTo(12, 2);
        head.lineTo(12, 8.5);
        head.lineTo(8, 5.2);
        head.closeSubpath();
        // Without a pen the head keeps its exact outline; the stroke would add 1 unit on each
        // side.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(head);
        break;
    }
    case MixIcon::merge:
        painter.drawPolyline(QPolygonF({QPointF(6, 4), QPointF(12, 12), QPointF(12, 20)}));
        // The right branch stops short of the joint at (12, 12), so the left one reads as the main
        // line.
        painter.drawLine(QPointF(18, 4), QPointF(14, 9));
        painter.drawPolyline(QPolygonF({QPointF(9, 17), QPointF(12, 20), QPointF(15, 17)}));
        break;
    case MixIcon::swap:
        painter.drawLine(QPointF(4, 8), QPointF(19, 8));
        painter.drawPolyline(QPolygonF({QPointF(15, 4), QPointF(19, 8), QPointF(15, 12)}));
        painter.drawLine(QPointF(20, 16), QPointF(5, 16));
        painter.drawPolyline(QPolygonF({QPointF(9, 12), QPointF(5, 16), QPointF(9, 20)}));
        break;
    case MixIcon::search:
        painter.drawEllipse(QRectF(4, 4, 11, 11));
        // The handle starts on the rim: the lens has its centre at (9.5, 9.5) and radius 5.5,
        // which puts its lower right point near (13.4, 13.4).
        painter.drawLine(QPointF(13.5, 13.5), QPointF(20, 20));
        break;
    case MixIcon::firstPage:
        painter.drawLine(QPointF(6, 5), QPointF(6, 19));
        painter.drawPolyline(QPolygonF({QPointF(17, 5), QPointF(10, 12), QPointF(17, 19)}));
        break;
    case MixIcon::playCircle: {
        painter.drawEllipse(QRectF(3, 3, 18, 18));
        QPainterPath play;
        play.moveTo(10, 8);
        play.lineTo(16, 12);
        play.lineTo(10, 16);
        play.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(play);
        break;
    }
    case MixIcon::edit:
        painter.drawPolygon(QPolygonF({QPointF(4, 20), QPointF(5, 15), QPointF(16, 4), QPointF(20, 8), QPointF(9, 19)}));
        painter.drawLine(QPointF(13.5, 6.5), QPointF(17.5, 10.5));
        break;
    case MixIcon::bin:
        painter.drawLine(QPointF(4, 6), QPointF(20, 6));
        painter.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(9, 3.5), QPointF(15, 3.5), QPointF(15, 6)}));
        painter.drawPolygon(QPolygonF({QPointF(6, 6), QPointF(7, 20.5), QPointF(17, 20.5), QPointF(18, 6)}));
        painter.drawLine(QPointF(10, 10), QPointF(10, 17));
        painter.drawLine(QPointF(14, 10), QPointF(14, 17));
        break;
    case MixIcon::album:
        painter.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
        painter.drawEllipse(QRectF(8, 8, 8, 8));
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QPointF(12, 12), 1.5, 1.5);
        break;
    }
}

}  // namespace

QIcon mixIcon(MixIcon icon, const QColor& color)
{
    QPixmap pixmap(kGrid * kScale, kGrid * kScale);
    // A new pixmap has undefined content, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(kScale, kScale);
    drawGlyph(painter, icon, color);
    // Painting has to end before the pixmap is handed to the icon.
    painter.end();
    return QIcon(pixmap);
}
