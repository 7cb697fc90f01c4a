#pragma once

#include <QColor>
#include <QString>

class QPainter;
class QRectF;
struct ClipArt;

// A song that comes next, as the end column shows it: a clip tile with the
// text over the art and a badge "▵" + how many downbeats away it starts.
struct UpcomingTile {
    QString clipId;
    QString title;
    QString artistLine;
    QColor accent;
    int downbeatsAway = 0;

    bool operator==(const UpcomingTile&) const = default;

    [[nodiscard]] QString badgeText() const;
};

void paintUpcomingTile(QPainter& painter, const QRectF& rect, const UpcomingTile& tile, const ClipArt& art);
