#pragma once

#include "models/engine/action_ack_outcome.h"
#include "models/engine/engine_event.h"
#include "models/engine/tap_refusal.h"
#include "services/engine_link/gesture_ack_sink.h"
#include "utils/json_writer.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Clock;
class EngineFrame;
class EngineReceiveMarks;
class EngineRequests;
class LinkState;
struct WireLossCounters;

// The host's taps that change the live mix at once: each is sent once and
// not waited for, then resolved by the engine's acknowledgement, resent under
// the same id after a busy answer, held while the engine's receive marks show
// it has the frame, replayed once after a drop, overtaken by a newer gesture
// of its group, or given up. Every gesture ends in at most one outcome for
// its caller. The notices for the mix screen and the telemetry events go out
// as signals; the counters are the heartbeat's wire-loss counters.
class GestureTracker final : public QObject, public GestureAckSink {
    Q_OBJECT

public:
    using OutcomeCallback = std::function<void(ActionAckOutcome outcome, const std::optional<QString>& code)>;

    static constexpr qint64 kAckDeadlineMs = 5'000;
    static constexpr int kMaxBusyRetries = 3;
    static constexpr qint64 kBusyRetryWindowMs = 2'500;
    static constexpr qint64 kBusyDefaultDelayMs = 400;
    static constexpr qint64 kBusyMaxDelayMs = 2'000;
    static constexpr qint64 kFirstHostHoldMs = 15'000;
    static constexpr qint64 kLaterHostHoldMs = 45'000;
    static constexpr qint64 kHostHoldCapMs = 180'000;
    static constexpr int kMaxPending = 64;
    static constexpr int kMaxReplays = 16;
    static constexpr qint64 kReplayWindowMs = 15'000;
    static constexpr qint64 kLateAckMs = 2'000;
    static constexpr int kTelemetryCap = 50;
    static constexpr qint64 kRevalidateEveryMs = 1'000;

    // `revalidate` sends a heartbeat at once.
    GestureTracker(LinkState& state, EngineRequests& requests, const EngineReceiveMarks& marks,
                   WireLossCounters& counters, Clock& clock, std::function<void()> revalidate,
                   QObject* parent = nullptr);
    ~GestureTracker() override;

    // The senders: true when the frame went out and a gesture is pending;
    // false when it was not sent, and then no outcome ever follows.
    bool sendTransportPlay();
    bool sendTransportPause();
    bool sendTransportSeekDownbeat(double downbeat);
    bool sendTransportSeekRelative(double offsetDownbeats);
    bool sendSetActiveLane(const QString& lane);
    bool requestNewMix(const QString& name);
    bool requestSetTheme(const QString& description, OutcomeCallback onOutcome = {});
    bool requestClearTheme();

    // Sends `frame` as a tracked gesture.
    bool sendTracked(const OrderedJson& frame, bool replayable, OutcomeCallback onOutcome = {});
    // The next `gesture_seq` of this socket; the first is 1.
    int nextGestureSeq() { return ++_gestureSeq; }

    void drainReplayQueue() override;
    bool acknowledge(const QString& id, const EngineFrame& reply) override;
    [[nodiscard]] std::optional<PendingGesture> pendingGesture(const QString& id) const override;
    [[nodiscard]] bool hasPendingAck(const QString& id) const;

    // The socket's state was torn down: after a drop nobody asked for, each
    // pending gesture is resolved as lost; after a requested close they are
    // dropped without an outcome and the outbox is emptied.
    void onSocketReset();

    [[nodiscard]] int pendingCount() const { return static_cast<int>(_pending.size()); }
    [[nodiscard]] int replayOutboxSize() const { return static_cast<int>(_outbox.size()); }
    [[nodiscard]] int hostHoldingActionCount() const { return _hostHoldingActionCount; }

signals:
    // Before a play (false) or a pause (true) goes out.
    void pauseRequested(bool paused);
    // A play or pause was acknowledged with "success".
    void transportAcknowledged(bool playing);
    // A lane switch was refused: the lane shown at once goes back.
    void laneSwitchRefused();
    void tapGaveUp(const QString& action, const QString& cause, const std::optional<QString>& heldBy,
                   const std::optional<TapRefusal>& refusal);
    void expectedRefusal(const QString& action, const TapRefusal& refusal);
    void hostHoldingStarted(const QString& id, const QString& action);
    void hostHoldingEnded(const QString& id);
    void allHostHoldingEnded();
    // A tap-ack telemetry event; only counted against the cap while someone listens.
    void tapAckEvent(const EngineEvent& event);

private:
    struct Pending;
    using PendingPtr = std::shared_ptr<Pending>;

    [[nodiscard]] qint64 nowMs() const;
    [[nodiscard]] PendingPtr find(const QString& id) const;
    void registerPending(const QString& id, const OrderedJson& frame, bool replayable, OutcomeCallback onOutcome);
    void startDeadline(const QString& id, const PendingPtr& pending, qint64 ms);
    void removePending(const QString& id);
    void clearPending(const QString& id);
    void resendAfterBusy(const QString& id, const PendingPtr& pending);
    void onAckTimeout(const QString& id);
    [[nodiscard]] bool extendHostHold(const QString& id, const PendingPtr& pending);
    QString resolveLostTap(const QString& id, const PendingPtr& pending);
    [[nodiscard]] bool isReplayable(const Pending& pending) const;
    [[nodiscard]] bool supersededByNewerIntent(const Pending& pending) const;
    void enqueueReplay(const QString& id, const PendingPtr& pending);
    void giveUp(Pending& pending, const QString& cause, const std::optional<QString>& heldBy = std::nullopt,
                bool record = true, const std::optional<TapRefusal>& refusal = std::nullopt);
    static void reportOutcome(Pending& pending, ActionAckOutcome outcome, const std::optional<QString>& code = std::nullopt);
    static void reportLostTapOutcome(Pending& pending, const QString& outcome);
    void maybeRecordLate(const QString& action, qint64 ms);
    void recordTapAckEvent(bool unacked, const QString& summary, const QString& detail);
    void revalidateSocket();
    [[nodiscard]] QString connectionStatusText() const;
    [[nodiscard]] static QString replayGroupFor(const QString& action);

    LinkState& _state;
    EngineRequests& _requests;
    const EngineReceiveMarks& _marks;
    WireLossCounters& _counters;
    Clock& _clock;
    std::function<void()> _revalidate;
    std::vector<std::pair<QString, PendingPtr>> _pending;  // oldest first
    std::vector<PendingPtr> _outbox;                       // oldest first
    qint64 _replayGeneration = 0;
    quint64 _lastRevision = 0;
    QHash<QString, qint64> _replayGroupGeneration;
    int _gestureSeq = 0;
    int _tapAckEventCount = 0;
    std::optional<qint64> _lastRevalidationMs;
    int _hostHoldingActionCount = 0;
};
