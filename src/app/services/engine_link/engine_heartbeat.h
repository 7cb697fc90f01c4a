#pragma once

#include "platform/scheduled_timer.h"
#include "services/engine_link/engine_frame.h"
#include "services/engine_link/heartbeat_stamps.h"
#include "services/engine_link/wire_loss_counters.h"
#include "services/engine_link/wire_stats_cadence.h"
#include "utils/json_value.h"

#include <QObject>

#include <optional>

class Clock;
class EngineInbound;
class EngineRequests;
class LinkState;

// The link's pulse once a hand-shake is done: every 2 s it asks for the
// playback (a host) or the engine state (a guest), tells the engine how
// lossy the link has been, and declares the link dead when nothing came in
// for more than 15 s while no long request runs. It hands on the playhead
// each answer brings, with the round trip of the beat it answers. Silence
// and round trips are measured on the monotonic clock, so a computer whose
// clock is set keeps its link.
class EngineHeartbeat final : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kIntervalMs = 2'000;
    // Silence longer than this means the link is dead.
    static constexpr qint64 kDeadLinkSilenceMs = 15'000;
    static constexpr qint64 kReliabilityLogSpacingMs = 60'000;

    EngineHeartbeat(LinkState& state, EngineRequests& requests, EngineInbound& inbound, Clock& clock, QObject* parent = nullptr);

    // The first beat comes one interval after the start.
    void start();
    // Stops beating and forgets this socket's beats.
    void stop();
    // One beat; also asked for at once after a resume.
    void beat();

    // The silence since the last inbound frame, when it passed the dead-link
    // bound on a link whose silence counts (not held, no long request).
    [[nodiscard]] std::optional<qint64> deadLinkSilenceMs() const;

    [[nodiscard]] WireLossCounters& wireLossCounters() { return _wireLoss; }
    [[nodiscard]] const WireLossCounters& wireLossCounters() const { return _wireLoss; }

signals:
    void deadLinkDetected();
    // A host's beat went out; `beatCount` counts the beats of this socket.
    void hostBeatSent(int beatCount);
    // A playback report arrived: its time (epoch ms) and the round trip of
    // the beat it answers (0 when it answers none).
    void playbackReported(const EngineFrame& playback, qint64 receivedAtMs, qint64 roundTripMs);

private:
    void maybeLogReliabilityCounters();
    void reportPlayback(const EngineFrame& playback, const std::optional<QString>& id);

    LinkState& _state;
    EngineRequests& _requests;
    EngineInbound& _inbound;
    Clock& _clock;
    ScheduledTimer _timer;
    HeartbeatStamps _stamps;
    int _beatCount = 0;
    WireLossCounters _wireLoss;
    WireStatsCadence _wireStats;
    std::optional<JsonValue> _lastLoggedCounters;
    qint64 _lastCountersLogMs = 0;  // monotonic
};
