/*
 * Runs a fling or a glide from one ticker's frames and hands the movement to hooks, without
 * touching the view itself. A start stops the ticker, sets the state and starts the ticker again;
 * onFrame then serves whichever motion the state names, until finish() returns everything to idle.
 * The changed hook fires after the state has been set, so it can read the new one.
 */
#include "widgets/timeline/roll_motion.h"

#include "platform/frame_ticker.h"

#include <QEasingCurve>
#include <QVariantAnimation>

#include <cmath>

RollMotion::RollMotion(std::unique_ptr<FrameTicker> ticker, Hooks hooks)
    : _ticker(std::move(ticker))
    , _hooks(std::move(hooks))
    , _curve(std::make_unique<QVariantAnimation>())
{
    // Never started: the ticker moves it, so tests step the glide frame by frame.
    _curve->setDuration(kGlideMs);
    _curve->setStartValue(0.0);
    _curve->setEndValue(1.0);
    _curve->setEasingCurve(QEasingCurve::OutCubic);
}

RollMotion::~RollMotion()
{
    // The ticker's callback captures this, and the ticker, as the first member, is destroyed last.
    // Stopping it here keeps frames from arriving while the other members go.
    _ticker->stop();
}

QString RollMotion::stateName() const
{
    switch (_state) {
    case State::glide:
        return QStringLiteral("glide");
    case State::fling:
        return QStringLiteral("fling");
    case State::idle:
        break;
    }
    return QStringLiteral("idle");
}

bool RollMotion::startFling(double velocity)
{
    // Exactly 50 px/s still flings; 49 returns false and leaves a running glide untouched.
    if (velocity == 0 || std::abs(velocity) < kMinFlingVelocity)
        return false;
    _ticker->stop();
    _fling.emplace(std::abs(velocity));
    _flingSign = velocity >= 0 ? 1 : -1;
    _flingLastValue = 0;
    _state = State::fling;
    _ticker->start([this](qint64 elapsedUs) { onFrame(elapsedUs); });
    if (_hooks.changed)
        _hooks.changed();
    return true;
}

void RollMotion::startGlide()
{
    _ticker->stop();
    _fling.reset();
    _state = State::glide;
    _ticker->start([this](qint64 elapsedUs) { onFrame(elapsedUs); });
    if (_hooks.changed)
        _hooks.changed();
}

void RollMotion::stopFling()
{
    if (_state == State::fling)
        finish();
}

void RollMotion::stopGlide()
{
    if (_state == State::glide)
        finish();
}

void RollMotion::onFrame(qint64 elapsedUs)
{
    if (_state == State::glide) {
        // Clamped before the cast to int, so a late frame stays within the curve. At 150,000 µs
        // this gives 150 ms, half the glide, and an eased t of 1 - 0.5³ = 0.875.
        const int ms = int(std::min<qint64>(elapsedUs / 1000, kGlideMs));
        _curve->setCurrentTime(ms);
        const double t = ms >= kGlideMs ? 1.0 : _curve->currentValue().toDouble();
        // Idle is set before the hook runs. If the hook starts a new motion, the check below sees
        // that state and does not finish it.
        if (t >= 1.0)
            _state = State::idle;  // the last frame lands in the follow view
        if (_hooks.glideFrame)
            _hooks.glideFrame(t);
        if (_state == State::idle)
            finish();
        return;
    }
    if (_state != State::fling || !_fling)
        return;
    const double seconds = double(elapsedUs) / 1e6;
    const double value = _fling->x(seconds);
    // The simulation runs on the speed alone, and the sign is applied to the step: going from 12
    // to 15 with sign -1 pans by -3.
    const double delta = (value - _flingLastValue) * _flingSign;
    _flingLastValue = value;
    if (delta != 0 && _hooks.flingBy && !_hooks.flingBy(delta)) {
        finish();
        return;
    }
    if (_fling->isDone(seconds))
        finish();
}

void RollMotion::finish()
{
    _ticker->stop();
    _fling.reset();
    _state = State::idle;
    if (_hooks.changed)
        _hooks.changed();
}
