#pragma once

#include "utils/timeline/offscreen_index.h"
#include "utils/timeline/vocal_run_table_cache.h"

#include <QList>

#include <memory>
#include <mutex>

struct MixSegmentView;

// What the timeline works out once for each segments list: every lane's
// vocal runs and the end column's off-screen index. For a long mix this is
// tens of milliseconds, so it is worked out where the list is decoded, off
// the event loop's thread, and the store takes it with the list.
struct MixTimelineIndexes {
    VocalRunTableCache::Tables runTables;
    OffscreenIndex offscreen;

    // Whether these were worked out from `segments` (the same list data).
    [[nodiscard]] bool isOf(const QList<MixSegmentView>& segments) const;
};

// Works out `MixTimelineIndexes` on any thread. The run tables of one list
// and the next number their keys alike (see `VocalRunTableCache`).
class MixTimelineIndexBuilder final {
public:
    [[nodiscard]] std::shared_ptr<const MixTimelineIndexes> build(const QList<MixSegmentView>& segments);

private:
    std::mutex _mutex;
    VocalRunTableCache _runTables;  // kept for its key numbers; emptied after each build
};
