#pragma once

#include "engine_sim.h"

#include <string>
#include <vector>

// Answers the saved-mix actions over a list held for the run: listing,
// opening, renaming, duplicating and deleting, with the engine's refusal
// codes for a taken or unknown name and for deleting the open mix. The demo
// starts with three saved mixes, "Friday night" open.
class SavedMixesResponder final {
public:
    struct Mix {
        std::string name;
        std::string theme;
        std::string updatedAt;
        int compsegCount = 0;
    };

    // The responder must outlive the scripts.
    void serve(EngineSim& sim);

private:
    [[nodiscard]] EngineSim::Frame list() const;
    [[nodiscard]] std::vector<Mix>::iterator find(const std::string& name);

    std::vector<Mix> _mixes{
        {"Friday night", "midnight jazz", "2026-12-12T21:30:00Z", 6},
        {"Mix 1", "", "2026-12-01T18:00:00Z", 12},
        {"Sunday brunch", "warm acoustic", "2026-11-22T11:15:00Z", 9},
    };
    std::string _open = "Friday night";
};
