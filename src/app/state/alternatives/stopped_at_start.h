#pragma once

class MixStatusStore;
class MixStore;

// The mix is connected, known not to be playing and has its playhead at or
// before its first downbeat. Without a status store, or while the playing
// state is unknown, it counts as playing.
[[nodiscard]] bool stoppedAtStart(const MixStore& store, const MixStatusStore* status);
