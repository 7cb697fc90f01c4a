#include "utils/timeline/mix_timeline_indexes.h"

#include <algorithm>

bool MixTimelineIndexes::isOf(const QList<MixSegmentView>& segments) const
{
    return offscreen.isOf(segments)
           && std::all_of(runTables.begin(), runTables.end(),
                          [&segments](const auto& table) { return table && table->isOf(segments); });
}

std::shared_ptr<const MixTimelineIndexes> MixTimelineIndexBuilder::build(const QList<MixSegmentView>& segments)
{
    auto indexes = std::make_shared<MixTimelineIndexes>();
    indexes->offscreen = OffscreenIndex(segments);
    const std::lock_guard lock(_mutex);
    indexes->runTables = _runTables.tablesFor(segments);
    // The tables hold the list; the builder keeps no list alive between builds.
    _runTables.clear();
    return indexes;
}
