/*
 * Turns a speed into scroll bar steps: `drive` stores the speed and starts the ticker, and each
 * `tick` adds speed times elapsed time to `_position`.
 */
#include "widgets/clip_drag/edge_auto_scroller.h"

#include "platform/frame_ticker.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

EdgeAutoScroller::EdgeAutoScroller(QScrollBar* bar, std::unique_ptr<FrameTicker> ticker)
    : _bar(bar)
    , _ticker(std::move(ticker))
{
}

EdgeAutoScroller::~EdgeAutoScroller()
{
    stop();
}

void EdgeAutoScroller::drive(std::optional<double> speed)
{
    if (!speed || *speed == 0) {
        stop();
        return;
    }
    _velocity = *speed;
    // While the ticker runs, a new speed takes effect at the next frame and the fractional
    // position is kept.
    if (_ticker && !_ticker->isRunning()) {
        _lastElapsedUs = 0;
        _position = _bar ? _bar->value() : 0;
        _ticker->start([this](qint64 elapsedUs) { tick(elapsedUs); });
    }
}

void EdgeAutoScroller::stop()
{
    _velocity = 0;
    if (_ticker && _ticker->isRunning())
        _ticker->stop();
}

void EdgeAutoScroller::tick(qint64 elapsedUs)
{
    const double dt = double(elapsedUs - _lastElapsedUs) / 1e6;
    _lastElapsedUs = elapsedUs;
    if (dt <= 0 || !_bar || _bar->maximum() < _bar->minimum())
        return;
    // Rounding alone keeps the two within half a pixel, so a gap of 1 or more means the bar was
    // moved from elsewhere.
    if (std::abs(_position - _bar->value()) >= 1)
        _position = _bar->value();  // moved by someone else meanwhile
    _position = std::clamp(_position + _velocity * dt, double(_bar->minimum()), double(_bar->maximum()));
    const int next = int(std::lround(_position));
    if (next != _bar->value())
        _bar->setValue(next);
}
