#pragma once

#include "platform/scheduled_timer.h"

#include <QCoroFwd>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Clock;
class EngineChannel;
class EngineHeartbeat;
class EngineInbound;
class EngineRequests;
class HostIdentity;
class LinkState;
class LinkThread;

// One connection attempt at a time: it opens the socket to the current URL,
// waits up to 15 s for its hand-shake, and then finishes it. A host's
// hand-shake may first be held while the engine build check runs; a
// finished host hand-shake sends the cold-open burst and starts the beat.
// What to do when an attempt fails is the supervisor's business.
class EngineDialer final : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kHandshakeTimeoutMs = 15'000;

    // Answers no value when the engine build check does not apply, else
    // whether the host hand-shake may go on.
    using BuildCheckHold = std::function<std::optional<QCoro::Task<bool>>()>;

    EngineDialer(LinkState& state, LinkThread& thread, EngineRequests& requests, EngineInbound& inbound,
                 EngineHeartbeat& heartbeat, HostIdentity& hostIdentity, Clock& clock, QObject* parent = nullptr);

    void setBuildCheckHold(BuildCheckHold hook) { _buildCheckHold = std::move(hook); }

    // Dials the current URL; the previous socket was cleaned up first.
    void attempt();
    void stopHandshakeTimer() { _handshakeTimer.stop(); }
    // Releases a held host hand-shake; false when none is held.
    bool resumeHeldHostHandshake();
    void sendHostColdOpenBurst();

    [[nodiscard]] qint64 handshakeGeneration() const { return _handshakeGeneration; }

signals:
    // The URL gives nothing to dial.
    void attemptCouldNotStart();
    // The socket never opened, or the steps after its hand-shake failed.
    void attemptFailed();
    void handshakeTimedOut(const QString& url);
    void streamFailed(const QString& error);
    void streamEnded();
    // The hand-shake completed: the status is "connected".
    void connected();
    // A host's cold-open burst went out.
    void coldOpenSent();
    // The hand-shake is finished: a host's after its build check, burst and
    // first beat's start, a guest's right after the hand-shake.
    void handshakeFinished();
    // A host's finished hand-shake: the engine may be asked for an update.
    void updateCheckDue();

private:
    void onChannelReady(EngineChannel* channel, qint64 startedMs);
    void onChannelReadyFailed(EngineChannel* channel, const QString& error);
    void onHandshakeTimeout(EngineChannel* channel, qint64 startedMs);
    void onHandshakeComplete();
    QCoro::Task<void> holdHostHandshake(QCoro::Task<bool> answer);
    void finishHostHandshake();

    LinkState& _state;
    LinkThread& _thread;
    EngineRequests& _requests;
    EngineInbound& _inbound;
    EngineHeartbeat& _heartbeat;
    HostIdentity& _hostIdentity;
    Clock& _clock;
    BuildCheckHold _buildCheckHold;
    ScheduledTimer _handshakeTimer;
    qint64 _handshakeGeneration = 0;
};
