#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// The text column of a clip tile fitted into its text area: the title on one
// or two lines, the subtitle and the tempo on one line each, every line cut
// with an ellipsis where it does not fit; a crowded tile keeps its lines and
// shrinks the whole column instead. Positions are in column coordinates,
// drawn at `origin` and scaled by `scale`.
struct ClipTileTextLayout {
    struct Line {
        QString text;
        QFont font;
        QColor color;
        QPointF position;  // top left of the text
    };

    QList<Line> lines;
    QList<QRectF> boxes;  // one small box per line group in the overlaid layout
    int titleLines = 0;
    double scale = 1;
    QPointF origin;
    QSizeF columnSize;

    // The layout of these texts in an area of `area`, cached between frames.
    [[nodiscard]] static const ClipTileTextLayout& of(const QString& title, const QString& subtitle,
                                                      const QString& tempo, bool overlaid, const QSizeF& area);
};
