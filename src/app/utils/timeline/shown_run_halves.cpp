/*
 * Keeps the latest table and halves per lane. Writer and reader take the same mutex, so a reader
 * gets both from one publish.
 */
#include "utils/timeline/shown_run_halves.h"

void ShownRunHalves::publish(int laneIndex, const std::shared_ptr<const VocalRunTable>& table,
                             std::shared_ptr<const std::vector<int>> halves)
{
    const std::lock_guard lock(_mutex);
    _lanes[std::size_t(laneIndex)] = Shown{table, std::move(halves)};
}

ShownRunHalves::Shown ShownRunHalves::current(int laneIndex) const
{
    const std::lock_guard lock(_mutex);
    return _lanes[std::size_t(laneIndex)];
}
