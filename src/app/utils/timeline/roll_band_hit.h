#pragma once

#include <QtGlobal>

// An alternative main song's tile under a point of the band.
struct RollBandHit {
    qsizetype segmentIndex = 0;
    qsizetype alternativeIndex = 0;  // index into the segment's secondary mains

    bool operator==(const RollBandHit&) const = default;
};
