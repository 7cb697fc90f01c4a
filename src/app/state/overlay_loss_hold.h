#pragma once

#include "platform/scheduled_timer.h"
#include "state/render_telemetry_line.h"

#include <QString>

#include <functional>
#include <optional>

class Clock;

// Mix layers the engine built but finished too late to play, summed over the
// reports of the last 45 s and held that long for the advisory.
class OverlayLossHold final {
public:
    static constexpr qint64 kHoldMs = 45'000;

    // `onExpired` is called when the hold ends by itself with layers held.
    OverlayLossHold(Clock& clock, std::function<void()> onExpired);

    // Applies one report; answers false for a count of 0 or less and for a
    // repeat of the last report (same new count and total).
    bool record(qint64 newCount, qint64 total);
    // Ends the hold and forgets the last report, without a callback.
    void reset();
    // Cancels the hold timer for good.
    void stop() { _timer.stop(); }

    [[nodiscard]] qint64 held() const { return _held; }
    [[nodiscard]] qint64 total() const { return _total; }
    [[nodiscard]] std::optional<qint64> lastNew() const { return _lastNew; }
    // The sentence shown while layers are held, else none.
    [[nodiscard]] std::optional<QString> advisory() const;

private:
    void expire();
    void reportTelemetry();

    ScheduledTimer _timer;
    std::function<void()> _onExpired;
    RenderTelemetryLine _telemetry;
    qint64 _held = 0;
    qint64 _total = 0;
    std::optional<qint64> _lastNew;
};
