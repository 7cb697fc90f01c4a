/*
 * Sums late layers over accepted reports, starting the hold timer anew with each; when it runs
 * out, the sum drops to zero and the owner is called back.
 */
#include "state/overlay_loss_hold.h"

OverlayLossHold::OverlayLossHold(Clock& clock, std::function<void()> onExpired)
    : _timer(clock)
    , _onExpired(std::move(onExpired))
    , _telemetry(QStringLiteral("overlay_loss"), clock)
{
}

bool OverlayLossHold::record(qint64 newCount, qint64 total)
{
    // An unset `_lastNew` equals no count, so the first report after a reset passes even with a
    // total of 0.
    if (newCount <= 0 || (total == _total && newCount == _lastNew))
        return false;
    _lastNew = newCount;
    _total = total;
    _held += newCount;
    _timer.start(kHoldMs, [this] { expire(); });
    reportTelemetry();
    return true;
}

void OverlayLossHold::reset()
{
    _timer.stop();
    _held = 0;
    _total = 0;
    _lastNew.reset();
    reportTelemetry();
}

void OverlayLossHold::expire()
{
    if (_held == 0)
        return;
    // Cleared before the callback, so `advisory()` is already empty there. `_total` and `_lastNew`
    // stay, so a repeat of the last report is still refused.
    _held = 0;
    reportTelemetry();
    _onExpired();
}

void OverlayLossHold::reportTelemetry()
{
    _telemetry.report(_held > 0 ? QString::number(_held) : RenderTelemetryLine::kNone);
}

std::optional<QString> OverlayLossHold::advisory() const
{
    if (_held < 1)
        return std::nullopt;
    const bool one = _held == 1;
    return (one ? QStringLiteral("1 mix layer was") : QString::number(_held) + QStringLiteral(" mix layers were"))
        + QStringLiteral(" built but finished too late to play — you heard the mix without ")
        + (one ? QStringLiteral("it") : QStringLiteral("them"))
        + QStringLiteral(". Nothing is missing from your library; generation is running slightly behind the music.");
}
