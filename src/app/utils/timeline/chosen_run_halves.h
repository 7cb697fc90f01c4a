#pragma once

#include <memory>
#include <vector>

class VocalRunTable;

// One lane's halves, by run, chosen for the run table `of` where the table
// was made: as a lane row holding the halves `from` would choose them at its
// next update, or as a row that held nothing (`fresh`). A row holding exactly
// that takes them instead of choosing them itself. Halves are made for one
// table each, so `from` says which table they carry over from too.
struct ChosenRunHalves {
    std::weak_ptr<const VocalRunTable> of;
    bool fresh = true;
    std::weak_ptr<const std::vector<int>> from;
    std::shared_ptr<const std::vector<int>> halves;
};
