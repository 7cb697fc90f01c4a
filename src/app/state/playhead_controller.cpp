/*
 * Samples the mix store once per frame, runs the sample through the kinetics and publishes the
 * resulting downbeat. Frame time comes from the ticker, while wall time comes from the clock to
 * set against the store's report time.
 */
#include "state/playhead_controller.h"

#include "platform/animation_frame_ticker.h"
#include "platform/clock.h"
#include "state/mix_store.h"
#include "utils/timeline/playhead_report.h"

PlayheadController::PlayheadController(const MixStore& store, QObject* parent)
    : PlayheadController(store, std::make_unique<AnimationFrameTicker>(), Clock::system(), parent)
{
}

PlayheadController::PlayheadController(const MixStore& store, std::unique_ptr<FrameTicker> ticker, Clock& clock,
                                       QObject* parent)
    : QObject(parent)
    , _store(store)
    , _ticker(std::move(ticker))
    , _clock(clock)
{
    // Started in the constructor body, when every member onTick uses has been initialised.
    _ticker->start([this](qint64 elapsedUs) { onTick(elapsedUs); });
}

PlayheadController::~PlayheadController()
{
    dispose();
}

bool PlayheadController::isTicking() const
{
    return _ticker->isRunning();
}

void PlayheadController::dispose()
{
    // The destructor calls dispose again after an explicit call; this test makes the second call
    // do nothing.
    if (_ticker->isRunning())
        _ticker->stop();
}

void PlayheadController::onTick(qint64 elapsedUs)
{
    PlayheadReport report;
    report.pauseRequested = _store.pauseRequested();
    report.isPlaying = _store.isPlaying();
    report.reportedDownbeat = _store.reportedDownbeat();
    report.reportedBpm = _store.reportedBpm();
    report.reportedAtMs = _store.reportedAtMs();
    report.reportRttMs = _store.reportRttMs();
    // Passes a pointer to the store's own segments, so no list is copied per frame.
    report.segments = &_store.segments();
    // Epoch milliseconds, rounded down.
    const qint64 nowMs = _clock.wallUs() / 1000;
    _shownDownbeat.publish(_kinetics.tick(elapsedUs, nowMs, report));
}
