/*
 * Approximates two blurred shadows around a rounded rectangle with concentric translucent strokes.
 * The strokes are drawn once into a small square template, which is cached and then laid around
 * rectangles of any larger size in eight pieces. Rectangles too small for the template's corners
 * get the strokes drawn directly. The template and the drawing step must agree on the corner and
 * reach sizes, so both are computed once and passed along.
 */
#include "widgets/tiles/box_shadows.h"

#include <QCache>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRings = 4;
constexpr int kCacheCapacity = 32;

// How far the shadows reach beyond the rectangle.
int reachOf(const std::array<BoxShadow, 2>& shadows)
{
    // The widest extent on either axis serves all four sides, which keeps the template square even
    // for an offset shadow. The extra pixel leaves room for soft edges.
    double reach = 0;
    for (const BoxShadow& shadow : shadows) {
        const double offset = std::max(std::abs(shadow.offset.x()), std::abs(shadow.offset.y()));
        reach = std::max(reach, shadow.spreadRadius + shadow.blurRadius + offset);
    }
    return int(std::ceil(reach)) + 1;
}

void drawRings(QPainter& painter, const QRectF& rect, double radius, const std::array<BoxShadow, 2>& shadows)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const BoxShadow& shadow : shadows) {
        for (int ring = 0; ring < kRings; ++ring) {
            // Rings from the spread outwards, each fainter than the last.
            const double reach = shadow.spreadRadius + shadow.blurRadius * (ring + 0.5) / kRings;
            QColor color = shadow.color;
            color.setAlphaF(float(shadow.color.alphaF() * (kRings - ring) / (kRings * 2.0)));
            painter.setPen(QPen(color, shadow.blurRadius / kRings));
            const QRectF ringRect = rect.adjusted(-reach, -reach, reach, reach).translated(shadow.offset);
            // The radius grows with the distance, so the rings stay parallel around the corners.
            painter.drawRoundedRect(ringRect, radius + reach, radius + reach);
        }
    }
}

// The shadows of a square whose sides are just long enough for two corners, with their reach around it.
QPixmap shadowTemplate(int corner, int reach, double radius, const std::array<BoxShadow, 2>& shadows, double dpr)
{
    // For a corner of 9 and a reach of 9 the side is 37: two pieces of 18 and one pixel between
    // them to stretch. The rectangle inside is 19 wide.
    const int side = 2 * (reach + corner) + 1;
    QPixmap pixmap(QSize(side, side) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    drawRings(painter, QRectF(reach, reach, side - 2 * reach, side - 2 * reach), radius, shadows);
    return pixmap;
}

}  // namespace

void paintBoxShadows(QPainter& painter, const QRectF& rect, double radius, const std::array<BoxShadow, 2>& shadows)
{
    static QCache<QString, QPixmap> templates(kCacheCapacity);
    const double dpr = painter.device()->devicePixelRatioF();
    const int reach = reachOf(shadows);
    const int corner = int(std::ceil(radius)) + 1;
    // Below this size the corner pieces from opposite sides would overlap and darken each other.
    if (rect.width() < 2 * corner + 1 || rect.height() < 2 * corner + 1) {
        painter.save();
        drawRings(painter, rect, radius, shadows);
        painter.restore();
        return;
    }
    // The rectangle's size is left out of the key on purpose, since one template serves them all.
    QString key = QStringLiteral("%1/%2/%3").arg(radius).arg(reach).arg(dpr);
    for (const BoxShadow& shadow : shadows) {
        key += QStringLiteral("/%1,%2,%3,%4,%5").arg(shadow.color.rgba()).arg(shadow.blurRadius).arg(shadow.spreadRadius)
                   .arg(shadow.offset.x()).arg(shadow.offset.y());
    }
    const QPixmap* shadow = templates.object(key);
    if (!shadow) {
        shadow = new QPixmap(shadowTemplate(corner, reach, radius, shadows, dpr));
        // The cache owns the template from here on. The pointer stays valid for this call because
        // one entry fits well within the capacity and nothing else is inserted before the return.
        templates.insert(key, const_cast<QPixmap*>(shadow));
    }

    // Nine pieces without the middle: corners as they are, edges stretched.
    const double edge = reach + corner;            // a corner piece's side in the template
    // Measured from the real pixmap, whose size was rounded to whole device pixels: 37 at a ratio
    // of 1.25 becomes 46 pixels, or 36.8 logical, so the strip is 0.8 rather than 1.
    const double middle = shadow->width() / dpr - 2 * edge;  // the template's middle strip
    const QRectF outer = rect.adjusted(-reach, -reach, reach, reach);
    // A rectangle from 0 to 200 with a reach of 9 and an edge of 18 gives -9, 9, 191 and 209, so
    // the middle strip is stretched over 182.
    const double xs[] = {outer.left(), outer.left() + edge, outer.right() - edge, outer.right()};
    const double ys[] = {outer.top(), outer.top() + edge, outer.bottom() - edge, outer.bottom()};
    const double sx[] = {0, edge, edge + middle, 2 * edge + middle};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1)
                continue;
            const QRectF target(QPointF(xs[column], ys[row]), QPointF(xs[column + 1], ys[row + 1]));
            // The source rectangle is in the pixmap's own pixels, hence the ratio, while the
            // target is in logical ones. The same offsets serve rows and columns because the
            // template is square.
            const QRectF source(QPointF(sx[column], sx[row]) * dpr, QPointF(sx[column + 1], sx[row + 1]) * dpr);
            painter.drawPixmap(target, *shadow, source);
        }
    }
}
