#pragma once

#include "models/mix/vocal_line_view.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

struct MixSegmentView;

// The vocal run under a point of a lane row.
struct VocalRectHit {
    // The line a request can name (both ids known) at the point's downbeat.
    std::optional<VocalLineView> line;
    // The run as it is shown: its only line or the merge of its lines.
    VocalLineView shown;
    std::optional<QString> segref;
};

// The run of `laneId` whose shown line holds `downbeat` (both ends included).
// Of two overlapping runs the one drawn in the point's half of the row wins
// when `halves` (run key → 0 upper, 1 lower) says where each is drawn; else
// the first in run order.
[[nodiscard]] std::optional<VocalRectHit> findVocalRectAt(const QList<MixSegmentView>& segments, const QString& laneId,
                                                          double downbeat, double yInLane, double laneHeight,
                                                          const QHash<QString, int>* halves);

// The compseg index of the first segment whose lane list holds a line with
// `segref` ("line" the line lane, any other lane the section lane).
[[nodiscard]] std::optional<qint64> compsegIndexOwningVocal(const QList<MixSegmentView>& segments,
                                                            const QString& laneId, const QString& segref);
