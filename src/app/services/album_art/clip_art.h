#pragma once

#include <QImage>

// A song's album art as a painter finds it: no art to show (no address),
// still loading, loaded, or failed (the load, the decoding or a size cap).
struct ClipArt {
    enum class State { None, Loading, Ready, Failed };

    State state = State::None;
    QImage image;  // set when ready

    [[nodiscard]] bool hasAddress() const { return state != State::None; }
};
