#pragma once

#include <QCoroFwd>
#include <QPointer>

class Clock;
class QNetworkReply;

// One HTTP reply awaited with a time-out on the injectable clock. The reply
// goes back to Qt however the wait ends; `reply()` is null when Qt dropped it.
class TimedNetworkReply final {
public:
    explicit TimedNetworkReply(QNetworkReply* reply) : _reply(reply) {}
    ~TimedNetworkReply();
    TimedNetworkReply(const TimedNetworkReply&) = delete;
    TimedNetworkReply& operator=(const TimedNetworkReply&) = delete;

    // Waits until the reply finishes, or aborts it after `timeoutMs`.
    QCoro::Task<void> finish(Clock& clock, qint64 timeoutMs);

    [[nodiscard]] QNetworkReply* reply() const { return _reply.data(); }
    [[nodiscard]] bool timedOut() const { return _timedOut; }

private:
    QPointer<QNetworkReply> _reply;
    bool _timedOut = false;
};
