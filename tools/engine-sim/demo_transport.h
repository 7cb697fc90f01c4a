#pragma once

#include "engine_sim.h"

#include <QElapsedTimer>

#include <string>
#include <vector>

// The demo engine's playhead and its gestures: play and pause stop and start
// the clock, the seeks move it (a skip is a seek to the next section), and the
// vocal edits can be undone one by one. Every gesture is acknowledged.
class DemoTransport final {
public:
    using Frame = EngineSim::Frame;

    DemoTransport(EngineSim& sim, double downbeatsPerSecond, double totalDownbeats);

    [[nodiscard]] double playheadDownbeat() const;
    [[nodiscard]] bool isPlaying() const { return _playing; }

private:
    void acknowledge(const QString& action, void (DemoTransport::*apply)(const Frame& request));
    void play(const Frame& request);
    void pause(const Frame& request);
    void seekDownbeat(const Frame& request);
    void seekRelative(const Frame& request);
    void recordEdit(const Frame& request);
    void moveTo(double downbeat);

    EngineSim& _sim;
    double _downbeatsPerSecond;
    double _totalDownbeats;
    QElapsedTimer _sinceAnchor;
    double _anchorDownbeat = 0;
    bool _playing = true;
    std::vector<std::string> _edits;  // kinds of the vocal edits, newest last
};
