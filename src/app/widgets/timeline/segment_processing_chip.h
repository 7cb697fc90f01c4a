#pragma once

#include "widgets/tiles/processing_chip.h"

class CatalogProcessingStore;
struct MixSegmentView;

// The preparation badge of a main-lane section tile `tileHeight` high: the
// status of its song (a transition: of the song it leaves, then the one it
// leads into), where a failed song wins at once, a ready one counts for
// nothing and of the others the later one counts; with the catalogue's
// current phase and, for a failure, its fault. Empty when every song is
// ready or has no status.
[[nodiscard]] ProcessingChip segmentProcessingChip(const MixSegmentView& segment,
                                                   const CatalogProcessingStore& processing, double tileHeight);
