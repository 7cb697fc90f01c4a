/*
 * Implements Avahi's poll table on Qt's event loop. A watch holds a read and a write notifier on
 * one descriptor, a time-out holds a single-shot timer, and their signals call back into Avahi
 * with the userdata given at creation. Avahi makes, updates and frees them through the functions
 * the constructor installs, and may free one from inside its own callback.
 */
#include "platform/avahi_qt_poll.h"

#include <avahi-common/watch.h>

#include <QSocketNotifier>
#include <QTimer>

#include <sys/time.h>

#include <algorithm>
#include <limits>

// Avahi names these types and leaves their contents to the poll.
struct AvahiWatch {
    int fd = -1;
    AvahiWatchCallback callback = nullptr;
    void* userdata = nullptr;
    // What the callback now running was called for.
    AvahiWatchEvent happened = static_cast<AvahiWatchEvent>(0);
    std::unique_ptr<QSocketNotifier> reader;
    std::unique_ptr<QSocketNotifier> writer;
};

struct AvahiTimeout {
    AvahiTimeoutCallback callback = nullptr;
    void* userdata = nullptr;
    std::unique_ptr<QTimer> timer;
};

namespace {

// The callback may free the watch or time-out: nothing of it is touched after.
void dispatchWatch(AvahiWatch* watch, AvahiWatchEvent event)
{
    // Set before the call, so that watchEvents, asked from within the callback, returns this
    // event.
    watch->happened = event;
    watch->callback(watch, watch->fd, event, watch->userdata);
}

void applyWatchEvents(AvahiWatch* watch, AvahiWatchEvent events)
{
    // The notifiers are switched on and off rather than remade; with neither event asked for, the
    // watch lies idle.
    watch->reader->setEnabled((events & AVAHI_WATCH_IN) != 0);
    watch->writer->setEnabled((events & AVAHI_WATCH_OUT) != 0);
}

AvahiWatch* newWatch(const AvahiPoll*, int fd, AvahiWatchEvent events, AvahiWatchCallback callback, void* userdata)
{
    auto* watch = new AvahiWatch;
    watch->fd = fd;
    watch->callback = callback;
    watch->userdata = userdata;
    watch->reader = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    watch->writer = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    QObject::connect(watch->reader.get(), &QSocketNotifier::activated, watch->reader.get(),
                     [watch] { dispatchWatch(watch, AVAHI_WATCH_IN); });
    QObject::connect(watch->writer.get(), &QSocketNotifier::activated, watch->writer.get(),
                     [watch] { dispatchWatch(watch, AVAHI_WATCH_OUT); });
    applyWatchEvents(watch, events);
    return watch;
}

AvahiWatchEvent watchEvents(AvahiWatch* watch)
{
    return watch->happened;
}

// A notifier may be the one whose signal is being delivered: it goes later.
void retire(std::unique_ptr<QObject> object)
{
    QObject* retired = object.release();
    // Disconnected at once, because the lambdas hold a raw pointer to a watch or time-out that the
    // caller deletes right after this.
    retired->disconnect();
    retired->deleteLater();
}

void freeWatch(AvahiWatch* watch)
{
    // The notifiers live on until the event loop deletes them, so they must stop watching a
    // descriptor that may be closed meanwhile.
    watch->reader->setEnabled(false);
    watch->writer->setEnabled(false);
    retire(std::move(watch->reader));
    retire(std::move(watch->writer));
    delete watch;
}

// `when` is an absolute gettimeofday time; null disarms the time-out.
void armTimeout(AvahiTimeout* timeout, const timeval* when)
{
    if (!when) {
        timeout->timer->stop();
        return;
    }
    timeval now{};
    gettimeofday(&now, nullptr);
    // The microsecond part may be negative: from 10 s 900,000 µs to 12 s 100,000 µs is 2,000,000 -
    // 800,000 = 1,200,000 µs.
    const qint64 delayUs = (qint64(when->tv_sec) - now.tv_sec) * 1'000'000 + (qint64(when->tv_usec) - now.tv_usec);
    // Rounded up so that the timer is not set short: 1,500 µs gives 2 ms. A time already past
    // gives 0, which fires on a coming turn of the loop.
    const qint64 delayMs = delayUs <= 0 ? 0 : (delayUs + 999) / 1000;
    // The timer takes an int, so a longer delay is capped instead of wrapping round. Starting a
    // running timer replaces its earlier deadline.
    timeout->timer->start(int(std::min<qint64>(delayMs, std::numeric_limits<int>::max())));
}

AvahiTimeout* newTimeout(const AvahiPoll*, const timeval* when, AvahiTimeoutCallback callback, void* userdata)
{
    auto* timeout = new AvahiTimeout;
    timeout->callback = callback;
    timeout->userdata = userdata;
    timeout->timer = std::make_unique<QTimer>();
    timeout->timer->setSingleShot(true);
    // Qt's default coarse timers may be off by about 5%.
    timeout->timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timeout->timer.get(), &QTimer::timeout, timeout->timer.get(),
                     [timeout] { timeout->callback(timeout, timeout->userdata); });
    // A null time leaves the new time-out stopped until armTimeout is called with a time.
    armTimeout(timeout, when);
    return timeout;
}

void freeTimeout(AvahiTimeout* timeout)
{
    timeout->timer->stop();
    retire(std::move(timeout->timer));
    delete timeout;
}

}  // namespace

AvahiQtPoll::AvahiQtPoll()
    : _api(std::make_unique<AvahiPoll>())
{
    _api->userdata = this;
    _api->watch_new = &newWatch;
    _api->watch_update = &applyWatchEvents;
    _api->watch_get_events = &watchEvents;
    _api->watch_free = &freeWatch;
    _api->timeout_new = &newTimeout;
    _api->timeout_update = &armTimeout;
    _api->timeout_free = &freeTimeout;
}

// Defined here because deleting the AvahiPoll needs its complete type, which the header only
// declares.
AvahiQtPoll::~AvahiQtPoll() = default;
