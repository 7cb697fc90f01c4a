#pragma once

#include "constants/lane_ids.h"
#include "utils/timeline/vocal_run_table.h"
#include "utils/timeline/vocal_run_texts.h"

#include <QList>

#include <array>
#include <memory>

struct MixSegmentView;

// The vocal run tables of the latest segments list, one per lane in
// `LaneIds::kAll` order, each worked out when first asked for. Consecutive
// lists number their keys alike, so halves carry over between their tables
// without comparing texts.
class VocalRunTableCache final {
public:
    using Tables = std::array<std::shared_ptr<const VocalRunTable>, std::tuple_size_v<decltype(LaneIds::kAll)>>;

    [[nodiscard]] std::shared_ptr<const VocalRunTable> tableFor(const QList<MixSegmentView>& segments, int laneIndex);
    // Every lane's table of `segments`.
    [[nodiscard]] Tables tablesFor(const QList<MixSegmentView>& segments);
    // Takes tables worked out elsewhere for the latest list.
    void adopt(const Tables& tables);
    // Lets go of the tables (and the list they hold).
    void clear();
    // Lets go of the tables, handing them over.
    [[nodiscard]] Tables release();

private:
    std::shared_ptr<VocalRunTexts> _texts;
    Tables _tables;
};
