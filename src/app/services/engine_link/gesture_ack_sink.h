#pragma once

#include <QString>

#include <optional>

class EngineFrame;

// What the inbound side asks of whoever tracks gestures: a chance to resend
// held gestures before each frame is read, and the replies that name a
// gesture rather than a waiting request.
class GestureAckSink {
public:
    // A gesture waiting for its acknowledgement. `revision` changes when the
    // id comes to name another gesture and each time the gesture handles a
    // reply, so a frame that one branch already handed over is not handed
    // over twice.
    struct PendingGesture {
        QString action;
        quint64 revision = 0;
    };

    virtual ~GestureAckSink() = default;

    virtual void drainReplayQueue() = 0;
    // Answers whether `id` named a pending gesture, which `reply` then resolved.
    virtual bool acknowledge(const QString& id, const EngineFrame& reply) = 0;
    [[nodiscard]] virtual std::optional<PendingGesture> pendingGesture(const QString& id) const = 0;
};
