/*
 * Races a network reply against a clock timer: whichever ends first, the waiting coroutine resumes
 * through the reply finishing.
 */
#include "platform/timed_network_reply.h"

#include "platform/clock.h"

#include <QCoroNetworkReply>
#include <QCoroTask>
#include <QNetworkReply>

#include <memory>

TimedNetworkReply::~TimedNetworkReply()
{
    if (_reply)
        _reply->deleteLater();
}

QCoro::Task<void> TimedNetworkReply::finish(Clock& clock, qint64 timeoutMs)
{
    const QPointer<QNetworkReply> reply = _reply;
    // Shared with the timer callback, so the flag does not depend on this object's lifetime.
    const auto timedOut = std::make_shared<bool>(false);
    const Clock::TimerId timeout = clock.schedule(timeoutMs * 1000, [reply, timedOut] {
        if (reply && reply->isRunning()) {
            *timedOut = true;
            // Aborting makes the reply finish, which wakes the wait below.
            reply->abort();
        }
    });
    co_await reply.data();
    clock.cancel(timeout);
    _timedOut = *timedOut;
}
