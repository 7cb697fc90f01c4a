#pragma once

#include "utils/json_writer.h"

#include <QString>

// Numbers what the link sends. One counter, never reset, makes every id the
// client gives out, whatever its kind; `client_seq` numbers the frames of one
// socket from 0 so the engine can say which of them it received.
class OutboundFramer final {
public:
    static inline const QString kHeartbeatPrefix = QStringLiteral("hb");
    static inline const QString kRequestPrefix = QStringLiteral("c");
    static inline const QString kGesturePrefix = QStringLiteral("a");
    static inline const QString kFramePrefix = QStringLiteral("f");

    // The prefix followed by the counter, which then moves on by one.
    QString takeId(const QString& prefix);
    // An id of the form the framer gives a frame that nobody waits for ("f" + N).
    [[nodiscard]] static bool isFrameId(const QString& id);

    // A copy of `frame` with a `request_id` (the caller's, else a fresh
    // "f" id) and this socket's next `client_seq` as its last member.
    [[nodiscard]] OrderedJson frame(const OrderedJson& frame);

    // A new socket numbers its frames from 0 again; ids keep counting.
    void resetSocket();

    [[nodiscard]] qint64 lastClientSeq() const { return _lastClientSeq; }
    [[nodiscard]] qint64 nextClientSeq() const { return _nextClientSeq; }

private:
    quint64 _idCounter = 0;
    qint64 _nextClientSeq = 0;
    qint64 _lastClientSeq = -1;
};
