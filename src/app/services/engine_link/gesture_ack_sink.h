#pragma once

#include <QString>

class EngineFrame;

// What the inbound side asks of whoever tracks gestures: a chance to resend
// held gestures before each frame is read, and the replies that name a
// gesture rather than a waiting request.
class GestureAckSink {
public:
    virtual ~GestureAckSink() = default;

    virtual void drainReplayQueue() = 0;
    // Answers whether `id` named a pending gesture, which `reply` then resolved.
    virtual bool acknowledge(const QString& id, const EngineFrame& reply) = 0;
};
