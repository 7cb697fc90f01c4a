#pragma once

#include <QtGlobal>

struct PlayheadReport;

// Turns the engine's playback reports into a playhead that moves smoothly
// every frame. Stopped, it eases towards the reported position; playing, it
// runs at the tempo towards where the engine must be by now, sped up or
// slowed down in proportion to its error with a bounded drift correction,
// and jumps when it is more than two downbeats off.
class PlayheadKinetics final {
public:
    static constexpr double kSnapDistance = 2;        // downbeats
    static constexpr double kSettledDistance = 0.002; // downbeats, stopped
    static constexpr double kStoppedEaseMs = 180;
    static constexpr double kDeadBand = 0.01;          // downbeats, playing
    static constexpr double kMaxDrift = 0.5;
    static constexpr double kMaxLeadMs = 10'000;
    static constexpr double kTransitShareOfRtt = 0.55;
    static constexpr double kDefaultBpm = 120;

    // One frame at `elapsedUs` since the ticker started, the wall clock
    // standing at `nowMs`; answers the downbeat to show.
    double tick(qint64 elapsedUs, qint64 nowMs, const PlayheadReport& report);

    [[nodiscard]] double shown() const { return _shown; }
    [[nodiscard]] double drift() const { return _drift; }

private:
    qint64 _lastElapsedUs = 0;
    double _shown = 0;
    double _drift = 0;
};
