/*
 * Prepares a segments list's derived data in one go: the off-screen index first, then the run
 * tables, then each lane's halves, chosen by running a temporary row through the same update a
 * real one would make. The result is shared as const.
 */
#include "utils/timeline/mix_timeline_indexes.h"

#include "utils/timeline/shown_run_halves.h"
#include "utils/timeline/vocal_run_halves.h"

#include <algorithm>

namespace {

// The halves a lane row showing `shown` would give `table`'s runs at its next update.
std::shared_ptr<const ChosenRunHalves> chooseAsTheRowWould(const std::shared_ptr<const VocalRunTable>& table,
                                                          const ShownRunHalves::Shown& shown)
{
    auto chosen = std::make_shared<ChosenRunHalves>();
    chosen->of = table;
    VocalRunHalves row;
    // Locking keeps the old table alive while the row resumes from it. If it is gone, or there are
    // no halves, the row starts from nothing and `fresh` stays true.
    if (std::shared_ptr<const VocalRunTable> held = shown.table.lock(); held && shown.halves) {
        chosen->fresh = false;
        chosen->from = shown.halves;
        row.resume(std::move(held), shown.halves);
    }
    row.update(table);
    chosen->halves = row.halvesByRun();
    return chosen;
}

}  // namespace

bool MixTimelineIndexes::isOf(const QList<MixSegmentView>& segments) const
{
    // A missing run table counts as a mismatch.
    return offscreen.isOf(segments)
           && std::all_of(runTables.begin(), runTables.end(),
                          [&segments](const auto& table) { return table && table->isOf(segments); });
}

std::shared_ptr<const MixTimelineIndexes> MixTimelineIndexBuilder::build(const QList<MixSegmentView>& segments,
                                                                         const ShownRunHalves* shown)
{
    auto indexes = std::make_shared<MixTimelineIndexes>();
    indexes->offscreen = OffscreenIndex(segments);
    // Held until the return, because concurrent builds would otherwise fill and clear the same
    // `_runTables`.
    const std::lock_guard lock(_mutex);
    indexes->runTables = _runTables.tablesFor(segments);
    for (std::size_t lane = 0; lane < indexes->runTables.size(); ++lane) {
        indexes->runHalves[lane] = chooseAsTheRowWould(
            indexes->runTables[lane], shown ? shown->current(int(lane)) : ShownRunHalves::Shown{});
    }
    // The tables hold the list; the builder keeps no list alive between builds.
    _runTables.clear();
    return indexes;
}
