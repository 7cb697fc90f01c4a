#pragma once

#include "utils/timeline/sublane_half.h"
#include "utils/timeline/vocal_run_span.h"
#include "utils/timeline/vocal_runs.h"

#include <QHash>
#include <QList>
#include <QString>

#include <span>
#include <vector>

struct MixSegmentView;

// One lane's runs with their spans and halves, worked out again only when
// the segments list is replaced (the lines are referred to, not copied); the halves carry over from one list to the
// next so a run keeps its half while the mix changes around it.
class LaneRuns final {
public:
    explicit LaneRuns(QString laneId);
    ~LaneRuns();
    LaneRuns(LaneRuns&&) noexcept;
    LaneRuns& operator=(LaneRuns&&) noexcept;

    // Brings the runs up to date with `segments` (a no-op for the same list).
    void update(const QList<MixSegmentView>& segments);

    [[nodiscard]] const QString& laneId() const { return _laneId; }
    [[nodiscard]] qsizetype runCount() const { return _spans.size(); }
    // The lines of run `index`, pointing into the segments held here.
    [[nodiscard]] std::span<const VocalLineView* const> run(qsizetype index) const;
    [[nodiscard]] const QList<VocalRunSpan>& spans() const { return _spans; }
    [[nodiscard]] const QHash<QString, SublaneHalf>& halves() const { return _halves; }

private:
    QString _laneId;
    QList<MixSegmentView> _segments;  // held, so its data cannot be reused by another list
    bool _built = false;
    std::vector<const VocalLineView*> _lines;  // every run's lines, run after run
    std::vector<std::size_t> _runStarts;      // where each run begins in `_lines`
    QList<VocalRunSpan> _spans;
    QHash<QString, SublaneHalf> _halves;
};
