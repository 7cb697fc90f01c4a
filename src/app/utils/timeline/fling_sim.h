#pragma once

// The kinetic coast after a pan: starts at position 0 moving at `velocity`
// px/s (positive), slows down quickly by friction and comes to rest after a
// finite travel. Pure, so it is stepped by any clock.
class FlingSim final {
public:
    // Velocity lost per second, as a share of the current velocity.
    static constexpr double kFriction = 4.0;
    // Below this speed (px/s) the coast counts as at rest.
    static constexpr double kRestVelocity = 2.0;

    explicit FlingSim(double velocity);

    [[nodiscard]] double velocity0() const { return _velocity0; }
    // Position in px after `seconds`; never beyond `travel()`.
    [[nodiscard]] double x(double seconds) const;
    [[nodiscard]] double dx(double seconds) const;
    [[nodiscard]] bool isDone(double seconds) const { return seconds >= _duration; }
    [[nodiscard]] double duration() const { return _duration; }
    // Where the coast comes to rest.
    [[nodiscard]] double travel() const;

private:
    double _velocity0;
    double _duration;
};
