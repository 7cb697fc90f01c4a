/*
 * Evaluates an exponential slowdown in closed form, so times may be asked in any order.
 */
#include "utils/timeline/fling_sim.h"

#include <algorithm>
#include <cmath>

// At 200 px/s the duration is ln(100) / 4, about 1.15 s, and the travel 50 * 0.99 = 49.5 px.
FlingSim::FlingSim(double velocity)
    : _velocity0(std::max(0.0, velocity))
    , _duration(_velocity0 > kRestVelocity ? std::log(_velocity0 / kRestVelocity) / kFriction : 0.0)
{
}

double FlingSim::x(double seconds) const
{
    const double t = std::clamp(seconds, 0.0, _duration);
    return _velocity0 / kFriction * (1 - std::exp(-kFriction * t));
}

double FlingSim::dx(double seconds) const
{
    if (seconds >= _duration)
        return 0;
    return _velocity0 * std::exp(-kFriction * std::max(0.0, seconds));
}

double FlingSim::travel() const
{
    return x(_duration);
}
