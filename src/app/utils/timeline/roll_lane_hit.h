#pragma once

// Where a point of the timeline falls: a lane row (with the half of it) or a
// row of the band of alternative main songs under the lanes.
struct RollLaneHit {
    bool inBand = false;
    int laneIndex = 0;  // 0 "line", 1 "section", 2 "main"; meaningless in the band
    int half = 0;       // 0 upper, 1 lower half of the lane
    int bandRow = 0;    // 0 … 2; meaningful only in the band

    bool operator==(const RollLaneHit&) const = default;
};
