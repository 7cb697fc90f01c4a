#pragma once

class ShotSession;

// The library page against the test engine's 50,000 songs, wide (with the
// detail drawer) and narrow (stacked), the same page filtered with its chip
// row and summary, and the duration sheet; false when a picture failed.
bool takeLibraryShots(ShotSession& session);
