#pragma once

// The half of a vocal lane given to one run, with the run's span at the time.
struct SublaneHalf {
    int half = 0;  // 0 upper, 1 lower
    double start = 0;
    double end = 0;

    bool operator==(const SublaneHalf&) const = default;
};
