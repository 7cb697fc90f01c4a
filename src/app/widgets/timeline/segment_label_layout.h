#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

// The label of a main-lane section at its natural size: the song and its
// tempo, or for a transition both songs around the tempo change. The painter
// scales it down to fit (never up). Cached between frames.
struct SegmentLabelLayout {
    struct Line {
        QString text;
        QFont font;
        QColor color;
        QPointF position;  // top left, in label coordinates
    };

    QList<Line> lines;
    QSizeF size;

    [[nodiscard]] static const SegmentLabelLayout& of(const QString& song, const QString& tempo,
                                                      const QString& destination, bool transition);
};
