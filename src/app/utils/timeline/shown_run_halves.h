#pragma once

#include "constants/lane_ids.h"

#include <array>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

class VocalRunTable;

// What the timeline's lane rows show: each lane's run table and the halves
// its row gave the runs. A row publishes them after each update, so that the
// thread making the next list's tables can choose the next halves as the row
// would. Safe to use from any thread; holds no list (the table is weak).
class ShownRunHalves final {
public:
    struct Shown {
        std::weak_ptr<const VocalRunTable> table;
        std::shared_ptr<const std::vector<int>> halves;
    };

    void publish(int laneIndex, const std::shared_ptr<const VocalRunTable>& table,
                 std::shared_ptr<const std::vector<int>> halves);
    [[nodiscard]] Shown current(int laneIndex) const;

private:
    mutable std::mutex _mutex;
    std::array<Shown, std::tuple_size_v<decltype(LaneIds::kAll)>> _lanes;
};
