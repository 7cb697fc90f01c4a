#pragma once

#include "engine_sim.h"

#include <optional>

// Answers the DJ controls' requests: the target tempo ("get_target_bpm",
// "set_target_bpm", Auto at first) and "undo_last_edit" (nothing to undo).
class DjControlsResponder final {
public:
    // The responder must outlive the scripts.
    void serve(EngineSim& sim);

private:
    [[nodiscard]] EngineSim::Frame reading() const;

    std::optional<double> _target;
};
