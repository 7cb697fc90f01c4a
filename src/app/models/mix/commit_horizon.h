#pragma once

#include "models/mix/mix_segment_view.h"

#include <QList>
#include <QString>

#include <optional>

// How much of the mix ahead of the playhead is already decided: the sections
// after the playhead's own and the time until the known timeline runs out.
struct CommitHorizon {
    std::optional<qint64> partsAhead;
    std::optional<double> secondsAhead;
    std::optional<QString> reason;  // why something is unknown; none when both are known

    // `segments` in timeline order; `playheadDownbeat` counts only when `playheadKnown`.
    static CommitHorizon fromTimeline(bool playheadKnown, const QList<MixSegmentView>& segments,
                                      double playheadDownbeat);
    // "unknown", "44s", or "2m 5s" (rounded to whole seconds, halves away from zero).
    static QString formatSeconds(std::optional<double> seconds);

    bool operator==(const CommitHorizon&) const = default;
};
