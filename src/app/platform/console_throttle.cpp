/*
 * Counts lines in windows of fixed length, each opened by the first line that arrives after the
 * last one ran out.
 */
#include "platform/console_throttle.h"

ConsoleThrottle::ConsoleThrottle(Clock& clock, Writer write)
    : _clock(clock)
    , _write(std::move(write))
    , _windowStartUs(clock.monotonicUs())
{
}

void ConsoleThrottle::print(const QString& line)
{
    const std::lock_guard<std::mutex> lock(_mutex);
    const qint64 nowUs = _clock.monotonicUs();
    if (nowUs - _windowStartUs >= kWindowMs * 1000) {
        _windowStartUs = nowUs;
        _written = 0;
        if (_leftOut > 0) {
            _write(QStringLiteral("DebugConsole: %1 lines of a burst left out").arg(_leftOut));
            _leftOut = 0;
            // The notice takes a place in the new window: after 80 lines in one window it reports
            // 30, and 49 lines still fit.
            ++_written;
        }
    }
    if (_written >= kBurstLines) {
        ++_leftOut;
        return;
    }
    ++_written;
    _write(line);
}
