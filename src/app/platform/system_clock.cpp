/*
 * Tells wall time from the system and monotonic time from a timer started at construction, and
 * runs callbacks through single-shot Qt timers. A scheduled timer sits in a table by id until it
 * fires or is cancelled, and whichever comes first takes it out.
 */
#include "platform/system_clock.h"

#include "utils/logged_failure.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>
#include <climits>

SystemClock::SystemClock()
{
    _elapsed.start();
}

SystemClock::~SystemClock()
{
    for (const QPointer<QTimer>& timer : std::as_const(_timers)) {
        if (timer)
            timer->deleteLater();
    }
}

qint64 SystemClock::wallMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

qint64 SystemClock::wallUs() const
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

qint64 SystemClock::monotonicUs() const
{
    return _elapsed.nsecsElapsed() / 1000;
}

Clock::TimerId SystemClock::schedule(qint64 delayUs, std::function<void()> callback)
{
    const TimerId id = _nextId++;
    auto* timer = new QTimer();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // The entry leaves the table before the callback runs, so a callback that cancels its own id
    // finds nothing.
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, callback = std::move(callback)] {
        _timers.remove(id);
        timer->deleteLater();
        runLoggingFailure(QStringLiteral("clock"), QStringLiteral("a timer callback"), callback);
    });
    _timers.insert(id, timer);
    // Rounds up so a timer is not asked to fire early: 1500 µs becomes 2 ms, 1000 µs stays 1 ms,
    // and a negative delay becomes 0.
    timer->start(int(std::clamp<qint64>((delayUs + 999) / 1000, 0, INT_MAX)));
    return id;
}

void SystemClock::cancel(TimerId id)
{
    const QPointer<QTimer> timer = _timers.take(id);
    if (timer) {
        timer->stop();
        timer->deleteLater();
    }
}
