/*
 * Draws the application's icons from code, with no image files. themeIcon() wraps a shape and a
 * colour in a QIcon whose engine does the drawing on demand. A request for a pixmap looks in Qt's
 * pixmap cache first and, on a miss, paints on a new transparent pixmap. Painting maps the grid to
 * the target rectangle, picks the colour for the mode and hands over to drawGlyph(), which builds
 * the shape from the small stroke, fill and cut helpers. Those helpers change the painter's pen
 * and brush, so the order of calls within a shape matters.
 */
#include "widgets/theme/theme_icon.h"

#include <QColor>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>
#include <QPixmapCache>
#include <QTransform>

namespace {

// Shapes are drawn on a 24 by 24 grid and scaled to the size asked for.
constexpr qreal kGrid = 24.0;
// In grid units, so lines grow with the icon: 2 pixels wide at 24 pixels, 4 at 48.
constexpr qreal kStroke = 2.0;

// A plain outline in the icon's colour, as most shapes are drawn.
void outline(QPainter& painter, const QColor& color)
{
    // Round caps reach half the stroke beyond each end, so a line from x 4 to x 20 covers 3 to 21.
    painter.setPen(QPen(color, kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
}

// Joins the points in order and leaves the line open. The outline pen stays set afterwards, so
// further plain draw calls would use it too.
void strokeLines(QPainter& painter, const QColor& color, std::initializer_list<QPointF> points)
{
    outline(painter, color);
    painter.drawPolyline(std::data(points), int(points.size()));
}

// Leaves the painter without a pen. A shape that strokes after a fill must set its pen again, or
// its lines do not appear.
void fill(QPainter& painter, const QColor& color, const QPainterPath& path)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(path);
}

// Cuts a shape out of what is already drawn, leaving it transparent.
void cut(QPainter& painter, const QPainterPath& path)
{
    // Restoring at the end brings back the caller's pen, brush and composition mode, so drawing
    // can go on after a cut as before it.
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(Qt::NoPen);
    // Clear mode ignores the colour and uses only the area covered; a brush is needed just so that
    // the path is filled.
    painter.setBrush(Qt::black);
    painter.drawPath(path);
    painter.restore();
}

// The corners are listed once each; closing the subpath adds the side from the last corner back to
// the first.
QPainterPath polygon(std::initializer_list<QPointF> corners)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(corners)));
    path.closeSubpath();
    return path;
}

// The mark is 2 wide, with a square dot at the bottom and a gap of 1 above it. For top 6 and
// bottom 18 the stem runs from 6 to 15 and the dot from 16 to 18. The stem has a height only if
// bottom is more than 3 below top.
QPainterPath exclamationMark(qreal centreX, qreal top, qreal bottom)
{
    QPainterPath mark;
    mark.addRect(centreX - 1, top, 2, bottom - top - 3);
    mark.addRect(centreX - 1, bottom - 2, 2, 2);
    return mark;
}

// A square with the edges of another behind it, as a stack of records.
void libraryStack(QPainter& painter, const QColor& color)
{
    painter.setPen(QPen(color, kStroke));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(7, 3, 14, 14));
    // The square behind is the front one moved 4 left and 4 down. Just its left and bottom edges
    // are drawn, so nothing hidden has to be cut away.
    strokeLines(painter, color, {{3, 7}, {3, 21}, {17, 21}});
}

// Expects a painter already scaled to the grid and leaves its pen and brush changed; paint() does
// the scaling and restores the state. There is no default case, so a compiler can warn about an
// icon that lacks one. A value without a case draws nothing.
void drawGlyph(QPainter& painter, ThemeIcon icon, const QColor& color)
{
    switch (icon) {
    case ThemeIcon::chevronUp:
        // The y axis points down, so the middle point at y 9 lies above the ends at y 14 and the
        // chevron points up.
        strokeLines(painter, color, {{7, 14}, {12, 9}, {17, 14}});
        return;
    case ThemeIcon::chevronDown:
        strokeLines(painter, color, {{7, 10}, {12, 15}, {17, 10}});
        return;
    case ThemeIcon::copy: {
        painter.setPen(QPen(color, kStroke));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(4, 3, 11, 13), 2, 2);
        QPainterPath front;
        front.addRoundedRect(QRectF(8, 7, 12, 14), 2, 2);
        // The cut is 1 unit larger on each side than the front card drawn next, which is half the
        // stroke. It therefore reaches the outer edge of that card's outline and removes the back
        // card's lines inside it. The pen survives the cut.
        cut(painter, front);
        painter.drawRoundedRect(QRectF(9, 8, 10, 12), 2, 2);
        return;
    }
    case ThemeIcon::check:
        strokeLines(painter, color, {{5, 12.5}, {10, 17.5}, {19, 7}});
        return;
    case ThemeIcon::error: {
        QPainterPath disc;
        disc.addEllipse(QPointF(12, 12), 10, 10);
        fill(painter, color, disc);
        cut(painter, exclamationMark(12, 6, 18));
        return;
    }
    case ThemeIcon::bugReport: {
        QPainterPath body;
        body.addEllipse(QRectF(7, 8, 10, 13));
        body.addEllipse(QRectF(9, 3.5, 6, 5.5));
        fill(painter, color, body);
        // The fill above dropped the pen, so the legs set their own, a little thinner than the
        // common stroke.
        painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLines(QList<QLineF>{{7, 12, 3, 10.5}, {7, 16, 3, 17.5}, {17, 12, 21, 10.5}, {17, 16, 21, 17.5}});
        QPainterPath seam;
        seam.addRect(11.4, 10, 1.2, 10);
        cut(painter, seam);
        return;
    }
    case ThemeIcon::cloudUpload: {
        QPainterPath cloud;
        cloud.addEllipse(QRectF(2, 9.5, 10, 9.5));
        cloud.addEllipse(QRectF(7, 4.5, 11, 11));
        cloud.addEllipse(QRectF(13, 10, 9, 9));
        cloud.addRect(QRectF(6.5, 14, 12, 5));
        fill(painter, color, cloud.simplified());
        // The arrow is a hole in the cloud, so whatever lies behind the icon shows through it. The
        // cut has to follow the fill. The head is 8 wide and the shaft 2.4, from 10.8 to 13.2.
        cut(painter, polygon({{12, 8.5}, {16, 12.5}, {13.2, 12.5}, {13.2, 17}, {10.8, 17}, {10.8, 12.5}, {8, 12.5}}));
        return;
    }
    case ThemeIcon::feedback: {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(3, 3, 18, 14), 2.5, 2.5);
        // The tail starts at y 16, one unit inside the bubble, which ends at 17. Uniting the two
        // keeps that overlap filled; as separate subpaths they would cancel out there under the
        // default odd-even fill rule.
        fill(painter, color, bubble.united(polygon({{6, 16}, {6, 21}, {11, 16}})));
        cut(painter, exclamationMark(12, 6, 14.5));
        return;
    }
    case ThemeIcon::hourglass: {
        // The two middle corners, at x 12.8 and 11.2, leave a neck 1.6 wide, so the halves stay
        // joined.
        fill(painter, color, polygon({{6, 3}, {18, 3}, {12.8, 12}, {18, 21}, {6, 21}, {11.2, 12}}));
        return;
    }
    case ThemeIcon::recordDot: {
        QPainterPath dot;
        dot.addEllipse(QPointF(12, 12), 6.5, 6.5);
        fill(painter, color, dot);
        return;
    }
    case ThemeIcon::warning:
        fill(painter, color, polygon({{12, 2.5}, {22.5, 21}, {1.5, 21}}));
        // The mark starts lower than in the error disc because the triangle is narrow at its top.
        // At y 9 it is about 7.4 wide, which leaves about 2.7 of colour on each side of the stem.
        cut(painter, exclamationMark(12, 9, 18.5));
        return;
    case ThemeIcon::lightbulb: {
        QPainterPath bulb;
        bulb.addEllipse(QPointF(12, 9.5), 6.5, 6.5);
        bulb.addRect(QRectF(9, 13, 6, 4.5));
        fill(painter, color, bulb.simplified());
        QPainterPath base;
        base.addRoundedRect(QRectF(9, 19, 6, 2.5), 1, 1);
        fill(painter, color, base);
        return;
    }
    case ThemeIcon::close:
        strokeLines(painter, color, {{6.5, 6.5}, {17.5, 17.5}});
        strokeLines(painter, color, {{17.5, 6.5}, {6.5, 17.5}});
        return;
    case ThemeIcon::home:
        // The outline itself goes round the doorway, from x 10 to 14 and up to y 14, so the door
        // needs no cut.
        fill(painter, color, polygon({{12, 3}, {21, 11}, {18.5, 11}, {18.5, 20}, {14, 20}, {14, 14}, {10, 14},
                                      {10, 20}, {5.5, 20}, {5.5, 11}, {3, 11}}));
        return;
    case ThemeIcon::musicNote: {
        QPainterPath note;
        note.addEllipse(QPointF(9, 17), 3.5, 3);
        note.addRect(QRectF(11, 4, 2, 13));
        note.addPolygon(QPolygonF(QList<QPointF>{{11, 4}, {18, 6}, {18, 9.5}, {11, 7.5}}));
        fill(painter, color, note.simplified());
        return;
    }
    case ThemeIcon::musicLibrary: {
        libraryStack(painter, color);
        QPainterPath note;
        note.addEllipse(QPointF(12.5, 13), 2, 1.8);
        note.addRect(QRectF(13.5, 6, 1.4, 7));
        fill(painter, color, note.simplified());
        return;
    }
    case ThemeIcon::musicQueue:
        strokeLines(painter, color, {{3, 6}, {15, 6}});
        strokeLines(painter, color, {{3, 11}, {15, 11}});
        strokeLines(painter, color, {{3, 16}, {10, 16}});
        fill(painter, color, polygon({{15, 14}, {21, 17.5}, {15, 21}}));
        return;
    case ThemeIcon::play:
        fill(painter, color, polygon({{8, 5}, {19, 12}, {8, 19}}));
        return;
    case ThemeIcon::pause: {
        QPainterPath bars;
        bars.addRect(QRectF(6.5, 5, 4, 14));
        bars.addRect(QRectF(13.5, 5, 4, 14));
        fill(painter, color, bars);
        return;
    }
    case ThemeIcon::undo: {
        painter.setPen(QPen(color, kStroke, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        QPainterPath arc;
        arc.moveTo(7, 10);
        arc.lineTo(14, 10);
        // With both control points at x 22 the curve bulges to x 20 at its middle: 14 plus three
        // quarters of 8.
        arc.cubicTo(22, 10, 22, 20, 14, 20);
        arc.lineTo(9, 20);
        painter.drawPath(arc);
        // The arrowhead reaches to x 8.5 and the line starts at x 7, so they overlap and no gap
        // shows between them.
        fill(painter, color, polygon({{3, 10}, {8.5, 5}, {8.5, 15}}));
        return;
    }
    case ThemeIcon::restart: {
        outline(painter, color);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. This
        // one starts at 100 degrees, just left of the top, and runs 290 to end at 30, leaving a
        // gap of 70. Its start lies under the arrowhead drawn next.
        painter.drawArc(QRectF(5, 5, 14, 14), 100 * 16, 290 * 16);
        fill(painter, color, polygon({{12, 2}, {12, 8.5}, {8, 5.2}}));
        return;
    }
    case ThemeIcon::merge:
        outline(painter, color);
        painter.drawPolyline(QPolygonF({QPointF(6, 4), QPointF(12, 12), QPointF(12, 20)}));
        // The second branch stops at (14, 9), short of the corner at (12, 12), so it stays apart
        // from the main line.
        painter.drawLine(QPointF(18, 4), QPointF(14, 9));
        painter.drawPolyline(QPolygonF({QPointF(9, 17), QPointF(12, 20), QPointF(15, 17)}));
        return;
    case ThemeIcon::swap:
        outline(painter, color);
        painter.drawLine(QPointF(4, 8), QPointF(19, 8));
        painter.drawPolyline(QPolygonF({QPointF(15, 4), QPointF(19, 8), QPointF(15, 12)}));
        painter.drawLine(QPointF(20, 16), QPointF(5, 16));
        painter.drawPolyline(QPolygonF({QPointF(9, 12), QPointF(5, 16), QPointF(9, 20)}));
        return;
    case ThemeIcon::search:
        outline(painter, color);
        painter.drawEllipse(QRectF(4, 4, 11, 11));
        // The circle has its centre at 9.5 and a radius of 5.5, so its lower right rim is at about
        // 13.4 on both axes; the handle starts there.
        painter.drawLine(QPointF(13.5, 13.5), QPointF(20, 20));
        return;
    case ThemeIcon::firstPage:
        outline(painter, color);
        painter.drawLine(QPointF(6, 5), QPointF(6, 19));
        painter.drawPolyline(QPolygonF({QPointF(17, 5), QPointF(10, 12), QPointF(17, 19)}));
        return;
    case ThemeIcon::playCircle: {
        outline(painter, color);
        painter.drawEllipse(QRectF(3, 3, 18, 18));
        fill(painter, color, polygon({{10, 8}, {16, 12}, {10, 16}}));
        return;
    }
    case ThemeIcon::edit:
        outline(painter, color);
        painter.drawPolygon(QPolygonF({QPointF(4, 20), QPointF(5, 15), QPointF(16, 4), QPointF(20, 8), QPointF(9, 19)}));
        // Both ends lie on the long sides of the pencil, and the line runs parallel to its upper
        // end.
        painter.drawLine(QPointF(13.5, 6.5), QPointF(17.5, 10.5));
        return;
    case ThemeIcon::bin:
        outline(painter, color);
        painter.drawLine(QPointF(4, 6), QPointF(20, 6));
        painter.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(9, 3.5), QPointF(15, 3.5), QPointF(15, 6)}));
        painter.drawPolygon(QPolygonF({QPointF(6, 6), QPointF(7, 20.5), QPointF(17, 20.5), QPointF(18, 6)}));
        painter.drawLine(QPointF(10, 10), QPointF(10, 17));
        painter.drawLine(QPointF(14, 10), QPointF(14, 17));
        return;
    case ThemeIcon::album: {
        outline(painter, color);
        painter.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
        painter.drawEllipse(QRectF(8, 8, 8, 8));
        QPainterPath dot;
        dot.addEllipse(QPointF(12, 12), 1.5, 1.5);
        fill(painter, color, dot);
        return;
    }
    case ThemeIcon::chevronLeft:
        strokeLines(painter, color, {{14, 7}, {9, 12}, {14, 17}});
        return;
    case ThemeIcon::chevronRight:
        strokeLines(painter, color, {{10, 7}, {15, 12}, {10, 17}});
        return;
    case ThemeIcon::moreVertical: {
        QPainterPath dots;
        for (const qreal y : {5.0, 12.0, 19.0})
            dots.addEllipse(QPointF(12, y), 2, 2);
        fill(painter, color, dots);
        return;
    }
    case ThemeIcon::sort:
        outline(painter, color);
        painter.drawLine(QPointF(4, 7), QPointF(20, 7));
        painter.drawLine(QPointF(4, 12), QPointF(15, 12));
        painter.drawLine(QPointF(4, 17), QPointF(10, 17));
        return;
    case ThemeIcon::computer:
        outline(painter, color);
        painter.drawRoundedRect(QRectF(3, 4, 18, 12), 1.5, 1.5);
        strokeLines(painter, color, {{8, 20}, {16, 20}});
        strokeLines(painter, color, {{12, 16}, {12, 20}});
        return;
    case ThemeIcon::celebration: {
        // A party popper: a cone from the bottom left, with sparks above it.
        fill(painter, color, polygon({{3, 21}, {7.5, 9}, {15, 16.5}}));
        strokeLines(painter, color, {{13, 4}, {14, 7}});
        strokeLines(painter, color, {{20, 11}, {17, 12}});
        strokeLines(painter, color, {{15.5, 8.5}, {19, 5}});
        QPainterPath dots;
        dots.addEllipse(QPointF(10, 4.5), 1.2, 1.2);
        dots.addEllipse(QPointF(20, 16), 1.2, 1.2);
        fill(painter, color, dots);
        return;
    }
    case ThemeIcon::remote: {
        outline(painter, color);
        painter.drawRoundedRect(QRectF(8, 9, 8, 13), 2, 2);
        QPainterPath button;
        button.addEllipse(QPointF(12, 13), 1.6, 1.6);
        fill(painter, color, button);
        // Waves going out from its top.
        painter.setPen(QPen(color, kStroke / 1.3, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // Start and span centre both arcs on the top, at 90 degrees: 30 plus half of 120, and 35
        // plus half of 110.
        painter.drawArc(QRectF(8.5, 4.5, 7, 5), 30 * 16, 120 * 16);
        painter.drawArc(QRectF(5.5, 1.5, 13, 8), 35 * 16, 110 * 16);
        return;
    }
    case ThemeIcon::verifiedUser: {
        // A shield with a tick cut out of it.
        QPainterPath shield;
        shield.moveTo(12, 2);
        shield.lineTo(20, 5);
        shield.lineTo(20, 11);
        shield.cubicTo(20, 16, 16.5, 20, 12, 22);
        shield.cubicTo(7.5, 20, 4, 16, 4, 11);
        shield.lineTo(4, 5);
        shield.closeSubpath();
        QPainterPath tick;
        tick.moveTo(8, 12);
        tick.lineTo(11, 15);
        tick.lineTo(16.5, 9);
        // A bare line has no area to subtract, so the stroker turns the tick into a shape as wide
        // as the common stroke. The hole is then part of the path, and no pixels have to be
        // cleared.
        QPainterPathStroker stroker;
        stroker.setWidth(kStroke);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        fill(painter, color, shield.subtracted(stroker.createStroke(tick)));
        return;
    }
    case ThemeIcon::folder:
        fill(painter, color, polygon({{2, 5}, {9, 5}, {11, 7}, {22, 7}, {22, 19}, {2, 19}}));
        return;
    case ThemeIcon::folderOpen:
        outline(painter, color);
        painter.drawPolyline(QPolygonF({{5, 19}, {2, 19}, {2, 5}, {9, 5}, {11, 7}, {19, 7}, {19, 10}}));
        painter.drawPolygon(QPolygonF({{5, 10}, {22, 10}, {19, 19}, {2, 19}}));
        return;
    case ThemeIcon::systemUpdate: {
        // A phone outline with an arrow pointing down into it.
        outline(painter, color);
        painter.drawRoundedRect(QRectF(6, 2, 12, 20), 2, 2);
        painter.drawLine(QPointF(12, 7), QPointF(12, 15));
        painter.drawPolyline(QPolygonF({QPointF(8.5, 11.5), QPointF(12, 15), QPointF(15.5, 11.5)}));
        return;
    }
    case ThemeIcon::announcement: {
        // A speech bubble with an exclamation mark.
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(3, 3, 18, 14), 2, 2);
        bubble.addPolygon(QPolygonF({QPointF(5, 16), QPointF(5, 21), QPointF(10, 16)}));
        fill(painter, color, bubble.simplified());
        cut(painter, exclamationMark(12, 5.5, 14.5));
        return;
    }
    case ThemeIcon::qrCode: {
        // Three finder squares and a few modules in the fourth corner.
        outline(painter, color);
        for (const QPointF corner : {QPointF(3, 3), QPointF(14, 3), QPointF(3, 14)})
            painter.drawRect(QRectF(corner, QSizeF(7, 7)));
        QPainterPath modules;
        for (const QPointF cell : {QPointF(14, 14), QPointF(18, 14), QPointF(16, 17), QPointF(14, 19), QPointF(19, 19)})
            modules.addRect(QRectF(cell, QSizeF(2.5, 2.5)));
        fill(painter, color, modules);
        return;
    }
    case ThemeIcon::wifi: {
        // Two arcs over a dot.
        outline(painter, color);
        // Both arcs have their centre at (12, 15) and span the quarter turn from 45 to 135
        // degrees, so they stay parallel, 4 units apart.
        painter.drawArc(QRectF(2, 5, 20, 20), 45 * 16, 90 * 16);
        painter.drawArc(QRectF(6, 9, 12, 12), 45 * 16, 90 * 16);
        QPainterPath dot;
        dot.addEllipse(QPointF(12, 18.5), 1.8, 1.8);
        fill(painter, color, dot);
        return;
    }
    case ThemeIcon::paste:
        // A clipboard: a board with a clip at its top.
        outline(painter, color);
        painter.drawRoundedRect(QRectF(5, 4, 14, 17), 2, 2);
        // The pen stays set, so the clip is filled and also stroked, which makes it 1 unit larger
        // on each side than its rectangle.
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(9, 2.5, 6, 3.5), 1, 1);
        return;
    case ThemeIcon::doNotDisturb: {
        // A disc crossed by a bar.
        QPainterPath disc;
        disc.addEllipse(QRectF(2, 2, 20, 20));
        fill(painter, color, disc);
        QPainterPath bar;
        bar.addRect(QRectF(6, 11, 12, 2.5));
        cut(painter, bar);
        return;
    }
    case ThemeIcon::account: {
        // A head over shoulders.
        QPainterPath person;
        person.addEllipse(QRectF(8, 3, 8, 8));
        person.moveTo(4, 21);
        // With control points at y 14 the shoulders rise to y 15.75, well below the head, which
        // ends at 11. The two subpaths never overlap.
        person.cubicTo(4, 14, 20, 14, 20, 21);
        person.closeSubpath();
        fill(painter, color, person);
        return;
    }
    case ThemeIcon::logout:
        // A door frame with an arrow leaving it to the right.
        strokeLines(painter, color, {{11, 4}, {4, 4}, {4, 20}, {11, 20}});
        strokeLines(painter, color, {{9, 12}, {20, 12}});
        strokeLines(painter, color, {{16, 8}, {20, 12}, {16, 16}});
        return;
    case ThemeIcon::settings: {
        // A cog: eight teeth round a ring with a hole.
        QPainterPath cog;
        cog.addEllipse(QPointF(12, 12), 7, 7);
        for (int tooth = 0; tooth < 8; ++tooth) {
            QTransform turn;
            // The calls apply to a point in reverse: the tooth is turned about the origin first
            // and then moved to the centre. For tooth 2, a turn of 90 degrees takes the outer edge
            // from (0, -10.5) to (10.5, 0), which lands at (22.5, 12).
            turn.translate(12, 12);
            turn.rotate(tooth * 45.0);
            QPainterPath bar;
            bar.addRoundedRect(QRectF(-2, -10.5, 4, 5), 1, 1);
            cog.addPath(turn.map(bar));
        }
        QPainterPath hole;
        hole.addEllipse(QPointF(12, 12), 3, 3);
        fill(painter, color, cog.simplified().subtracted(hole));
        return;
    }
    case ThemeIcon::moreHorizontal: {
        QPainterPath dots;
        for (const qreal x : {5.0, 12.0, 19.0})
            dots.addEllipse(QPointF(x, 12), 2, 2);
        fill(painter, color, dots);
        return;
    }
    case ThemeIcon::libraryAdd:
        // The music library's stack with a plus in place of the note.
        libraryStack(painter, color);
        // The plus is centred on (14, 10), the middle of the front square, which spans 7 to 21
        // across and 3 to 17 down.
        strokeLines(painter, color, {{14, 6.5}, {14, 13.5}});
        strokeLines(painter, color, {{10.5, 10}, {17.5, 10}});
        return;
    case ThemeIcon::stackedCards:
        // Three cards, each peeking out above the next.
        outline(painter, color);
        painter.drawRoundedRect(QRectF(3, 10, 18, 11), 2, 2);
        strokeLines(painter, color, {{5, 6.5}, {19, 6.5}});
        strokeLines(painter, color, {{7, 3}, {17, 3}});
        return;
    case ThemeIcon::history:
        // A clock face whose rim turns back into an arrow.
        outline(painter, color);
        // Minus 200 degrees is the same as 160, on the upper left. From there the rim runs 300
        // degrees anticlockwise and ends at 100. It starts at about (4.5, 8.6), just above the
        // arrowhead, which points down along the rim.
        painter.drawArc(QRectF(4, 3, 17, 17), -200 * 16, 300 * 16);
        strokeLines(painter, color, {{12.5, 7.5}, {12.5, 12}, {15.5, 14}});
        fill(painter, color, polygon({{1.5, 10}, {7.5, 10}, {4.5, 14}}));
        return;
    case ThemeIcon::magicWand: {
        // A wand from the bottom left with sparkles round its tip.
        painter.setPen(QPen(color, 2.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(4, 20), QPointF(15, 9));
        // A four-pointed star: tips at distance r along the axes, and between them inner corners r
        // / 3 from the centre on each axis. For r 3 the inner corners are 1 away, which gives thin
        // points.
        const auto sparkle = [](qreal x, qreal y, qreal r) {
            return polygon({{x, y - r}, {x + r / 3, y - r / 3}, {x + r, y}, {x + r / 3, y + r / 3},
                            {x, y + r}, {x - r / 3, y + r / 3}, {x - r, y}, {x - r / 3, y - r / 3}});
        };
        QPainterPath sparkles = sparkle(18.5, 5.5, 3);
        sparkles.addPath(sparkle(9, 4.5, 2));
        sparkles.addPath(sparkle(19.5, 14.5, 2));
        fill(painter, color, sparkles);
        return;
    }
    case ThemeIcon::add:
        strokeLines(painter, color, {{12, 5}, {12, 19}});
        strokeLines(painter, color, {{5, 12}, {19, 12}});
        return;
    case ThemeIcon::playlistAdd:
        // Three lines of a list and a plus after the last.
        strokeLines(painter, color, {{3, 6}, {15, 6}});
        strokeLines(painter, color, {{3, 11}, {15, 11}});
        // The last line is shorter, ending at x 10, to leave room for the plus that spans 13 to
        // 21.
        strokeLines(painter, color, {{3, 16}, {10, 16}});
        strokeLines(painter, color, {{17, 12}, {17, 20}});
        strokeLines(painter, color, {{13, 16}, {21, 16}});
        return;
    case ThemeIcon::arrowDown:
        strokeLines(painter, color, {{12, 4}, {12, 19}});
        strokeLines(painter, color, {{6, 13}, {12, 19}, {18, 13}});
        return;
    case ThemeIcon::sync:
        // Two arcs chasing each other round a circle, each with its arrowhead.
        outline(painter, color);
        painter.drawArc(QRectF(5, 5, 14, 14), 20 * 16, 140 * 16);
        painter.drawArc(QRectF(5, 5, 14, 14), 200 * 16, 140 * 16);
        fill(painter, color, polygon({{4.5, 8}, {9.5, 10.5}, {4, 13}}));
        // This arrowhead is the first one turned by half a circle about (12, 12): each corner is
        // 24 minus the other's, so (4.5, 8) becomes (19.5, 16).
        fill(painter, color, polygon({{19.5, 16}, {14.5, 13.5}, {20, 11}}));
        return;
    case ThemeIcon::volumeOff:
        // A speaker with a cross where its sound would be.
        fill(painter, color, polygon({{3, 9}, {7, 9}, {12, 4}, {12, 20}, {7, 15}, {3, 15}}));
        strokeLines(painter, color, {{15, 9}, {21, 15}});
        strokeLines(painter, color, {{21, 9}, {15, 15}});
        return;
    case ThemeIcon::stop: {
        QPainterPath square;
        square.addRoundedRect(QRectF(6, 6, 12, 12), 1.5, 1.5);
        fill(painter, color, square);
        return;
    }
    }
}

// Holds just a shape and a colour, so one engine can serve whatever size is asked for. The on and
// off states look the same, because the state is never read while drawing.
class PaintedIconEngine final : public QIconEngine {
public:
    PaintedIconEngine(ThemeIcon icon, const QColor& color) : _icon(icon), _color(color) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The offset is in the target's units, so it comes before the scaling. For a rectangle 48
        // wide at x 10, grid x 24 lands at 58; in the other order the offset would be doubled too.
        painter->translate(rect.topLeft());
        // Width and height scale separately, so a rectangle that is not square stretches the
        // shape.
        painter->scale(rect.width() / kGrid, rect.height() / kGrid);
        QColor color = _color;
        // Disabled multiplies the alpha the colour already has, so one at 50% drops to 19%. The
        // other modes use the colour unchanged.
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.38f);
        drawGlyph(*painter, _icon, color);
        painter->restore();
    }

    // Buttons ask for their icon's pixmap on every paint, so each drawn one
    // is kept in Qt's pixmap cache, shared by all icons of its shape,
    // colour, size and mode.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // The key must name everything that changes the pixels, or one icon would be given
        // another's pixmap. The state is left out because paint() ignores it. The prefix keeps the
        // key apart from other users of the application-wide cache. Icon value 3 in opaque black
        // at 24 by 24 in normal mode gives theme-icon:3:ff000000:24x24:0.
        const QString key = QStringLiteral("theme-icon:%1:%2:%3x%4:%5")
                                .arg(int(_icon))
                                .arg(_color.rgba(), 0, 16)
                                .arg(size.width())
                                .arg(size.height())
                                .arg(int(mode));
        QPixmap pixmap;
        if (QPixmapCache::find(key, &pixmap))
            return pixmap;
        pixmap = QPixmap(size);
        // A new pixmap has undefined contents. Starting from transparent also means that a cut
        // removes just the icon's own pixels.
        pixmap.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is shared with the cache and
            // returned.
            QPainter painter(&pixmap);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        // The cache may refuse a pixmap that is too large or drop it later; the icon is then
        // simply drawn again at the next request.
        QPixmapCache::insert(key, pixmap);
        return pixmap;
    }

    // The caller owns the copy; QIcon asks for one when a shared icon has to be detached.
    QIconEngine* clone() const override { return new PaintedIconEngine(_icon, _color); }

private:
    ThemeIcon _icon;
    QColor _color;
};

}  // namespace

// The returned QIcon takes ownership of the engine. Nothing is drawn here, so making an icon is
// cheap and the painting waits until a size is known.
QIcon themeIcon(ThemeIcon icon, const QColor& color)
{
    return QIcon(new PaintedIconEngine(icon, color));
}
