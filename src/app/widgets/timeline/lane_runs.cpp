/*
 * Splits one lane's vocal lines into runs and keeps their spans and halves. update rebuilds them
 * from a new segments list in the order lines, spans, halves, since each step reads the one
 * before; run and the getters read the result.
 */
#include "widgets/timeline/lane_runs.h"

#include "models/mix/mix_segment_view.h"

LaneRuns::LaneRuns(QString laneId)
    : _laneId(std::move(laneId))
{
}

LaneRuns::~LaneRuns() = default;

std::span<const VocalLineView* const> LaneRuns::run(qsizetype index) const
{
    const std::size_t begin = _runStarts[std::size_t(index)];
    const std::size_t end = std::size_t(index) + 1 < _runStarts.size() ? _runStarts[std::size_t(index) + 1] : _lines.size();
    return {_lines.data() + begin, end - begin};
}
LaneRuns::LaneRuns(LaneRuns&&) noexcept = default;
LaneRuns& LaneRuns::operator=(LaneRuns&&) noexcept = default;

void LaneRuns::update(const QList<MixSegmentView>& segments)
{
    // The store replaces its list on every content update; a list that was
    // only copied shares its data, so the same data means the same segments.
    if (_built && segments.constData() == _segments.constData() && segments.size() == _segments.size())
        return;
    _built = true;
    // Held before grouping, so that the line pointers refer to the member's data and outlive the
    // caller's list.
    _segments = segments;
    _lines.clear();
    _runStarts.clear();
    VocalRuns::groupVocalRuns(_segments, _laneId, [this](const VocalLineView& line, bool startsRun) {
        if (startsRun)
            _runStarts.push_back(_lines.size());
        _lines.push_back(&line);
    });
    _spans.clear();
    _spans.reserve(qsizetype(_runStarts.size()));
    for (qsizetype i = 0; i < qsizetype(_runStarts.size()); ++i)
        _spans.append(VocalRuns::runSpan(run(i)));
    _halves = VocalRuns::assignSublaneHalves(_halves, _spans);
}
