#pragma once

#include "utils/timeline/fling_sim.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class FrameTicker;
class QVariantAnimation;

// The timeline's two motions on one frame ticker: the fling that coasts on
// after a pan, and the 300 ms glide back to following the playhead (eased
// out cubically). They never run together: each start stops the other.
class RollMotion final {
public:
    static constexpr int kGlideMs = 300;
    // Slower pans end without a fling.
    static constexpr double kMinFlingVelocity = 50;

    enum class State { idle, glide, fling };

    struct Hooks {
        // Pans by `dx` px; answers whether the view moved (false at a bound).
        std::function<bool(double dx)> flingBy;
        // One frame of the glide at eased progress t; the last is t = 1.
        std::function<void(double t)> glideFrame;
        // The state changed.
        std::function<void()> changed;
    };

    RollMotion(std::unique_ptr<FrameTicker> ticker, Hooks hooks);
    ~RollMotion();

    [[nodiscard]] State state() const { return _state; }
    // "idle", "glide" or "fling".
    [[nodiscard]] QString stateName() const;

    // Coasts on at `velocity` px/s (its sign is the direction); false when
    // it is too slow to fling.
    bool startFling(double velocity);
    void startGlide();
    void stopFling();
    void stopGlide();

private:
    void onFrame(qint64 elapsedUs);
    void finish();

    std::unique_ptr<FrameTicker> _ticker;
    Hooks _hooks;
    std::unique_ptr<QVariantAnimation> _curve;
    State _state = State::idle;
    std::optional<FlingSim> _fling;
    double _flingSign = 1;
    double _flingLastValue = 0;
};
