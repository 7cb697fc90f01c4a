#pragma once

#include "utils/timeline/chosen_run_halves.h"
#include "utils/timeline/offscreen_index.h"
#include "utils/timeline/vocal_run_table_cache.h"

#include <QList>

#include <memory>
#include <mutex>

struct MixSegmentView;
class ShownRunHalves;

// What the timeline works out once for each segments list: every lane's
// vocal runs, the halves the lane rows would give them, and the end column's
// off-screen index. For a long mix this is tens of milliseconds, so it is
// worked out where the list is decoded, off the event loop's thread, and the
// store takes it with the list.
struct MixTimelineIndexes {
    // By lane, as the tables.
    using RunHalves = std::array<std::shared_ptr<const ChosenRunHalves>, std::tuple_size_v<VocalRunTableCache::Tables>>;

    VocalRunTableCache::Tables runTables;
    RunHalves runHalves;
    OffscreenIndex offscreen;

    // Whether these were worked out from `segments` (the same list data).
    [[nodiscard]] bool isOf(const QList<MixSegmentView>& segments) const;
};

// Works out `MixTimelineIndexes` on any thread. The run tables of one list
// and the next number their keys alike (see `VocalRunTableCache`). The
// halves carry over from what `shown` says the rows show (none: from nothing).
class MixTimelineIndexBuilder final {
public:
    [[nodiscard]] std::shared_ptr<const MixTimelineIndexes> build(const QList<MixSegmentView>& segments,
                                                                  const ShownRunHalves* shown = nullptr);

private:
    std::mutex _mutex;
    VocalRunTableCache _runTables;  // kept for its key numbers; emptied after each build
};
