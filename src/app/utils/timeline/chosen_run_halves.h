#pragma once

#include <memory>
#include <vector>

class VocalRunTable;

// One lane's halves, by run, chosen for the run table `of` where the table
// was made: as a lane row holding `from` with the halves `fromHalves` would
// choose them at its next update, or as a row that held nothing (`fresh`).
// A row holding exactly that takes them instead of choosing them itself.
struct ChosenRunHalves {
    std::weak_ptr<const VocalRunTable> of;
    bool fresh = true;
    std::weak_ptr<const VocalRunTable> from;
    std::weak_ptr<const std::vector<int>> fromHalves;
    std::shared_ptr<const std::vector<int>> halves;
};
