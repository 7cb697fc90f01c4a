#include "widgets/timeline/lane_runs.h"

#include "models/mix/mix_segment_view.h"

LaneRuns::LaneRuns(QString laneId)
    : _laneId(std::move(laneId))
{
}

LaneRuns::~LaneRuns() = default;
LaneRuns::LaneRuns(LaneRuns&&) noexcept = default;
LaneRuns& LaneRuns::operator=(LaneRuns&&) noexcept = default;

void LaneRuns::update(const QList<MixSegmentView>& segments)
{
    // The store replaces its list on every content update; a list that was
    // only copied shares its data, so the same data means the same segments.
    if (_built && segments.constData() == _segments.constData() && segments.size() == _segments.size())
        return;
    _built = true;
    _segments = segments;
    _runs = VocalRuns::vocalRunGroupsForLane(segments, _laneId);
    _spans.clear();
    _spans.reserve(_runs.size());
    for (const VocalRun& run : std::as_const(_runs))
        _spans.append(VocalRuns::runSpan(run));
    _halves = VocalRuns::assignSublaneHalves(_halves, _spans);
}
