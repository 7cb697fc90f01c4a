#pragma once

#include "services/engine_link/chunk_assembler.h"
#include "services/engine_link/engine_frame.h"
#include "services/engine_link/engine_frame_parser.h"
#include "services/engine_link/engine_receive_marks.h"
#include "services/engine_link/engine_subscriptions.h"

#include <QObject>
#include <QString>

#include <optional>

class Clock;
class GestureAckSink;
class LinkState;
class PendingRequestTable;

// The way in: from a text frame on the socket to the request waiting for
// it or to the handlers subscribed for its event or reply shape. It decodes
// frames, reassembles chunked replies, keeps the engine's receive marks and
// counts what it drops; a request that a handler took the reply of without
// completing it is completed here all the same.
class EngineInbound final : public QObject {
    Q_OBJECT

public:
    EngineInbound(LinkState& state, PendingRequestTable& pending, Clock& clock, QObject* parent = nullptr);

    // The listener of the socket: each text or binary frame.
    void receiveTextFrame(const QString& text);
    void receiveBinaryFrame(const QByteArray& data);
    // One decoded frame, handled as if it had just arrived (without a new
    // inbound mark). Throws what routing threw.
    void handleMessage(const EngineFrame& frame);

    [[nodiscard]] EngineSubscriptions& subscriptions() { return _subscriptions; }
    // Whoever tracks gestures: it resends held gestures before each frame is
    // read and takes the replies that name a gesture.
    void setGestureAcks(GestureAckSink* acks) { _gestureAcks = acks; }

    // When the latest frame of this socket came in, on the monotonic clock;
    // none before the first.
    [[nodiscard]] std::optional<qint64> lastInboundMs() const { return _lastInboundMs; }
    // Counts from now: the silence of a held hand-shake does not count.
    void markInbound();
    // A new socket: no marks, no open assemblies, nothing heard yet. A frame
    // of the old socket that is still being handled goes no further.
    void resetSocket();
    // The request stopped waiting: its reply's pieces have nobody to go to.
    void forgetAssembly(const QString& id) { _chunks.remove(id); }

    [[nodiscard]] qint64 droppedMessageCount() const { return _droppedMessageCount; }
    [[nodiscard]] qint64 unhandledPushCount() const { return _unhandledPushCount; }
    [[nodiscard]] const EngineReceiveMarks& receiveMarks() const { return _marks; }
    [[nodiscard]] const ChunkAssembler& chunkAssemblies() const { return _chunks; }

signals:
    // A frame named the install id of the engine that sent it; emitted before
    // the frame is routed.
    void hostInstallIdSeen(const QString& installId);
    // A frame carried the code "worker_unavailable"; it is routed on.
    void workerUnavailable(const EngineFrame& frame);

private:
    void dropInboundFrame(const QString& error, const QString& snippet);
    void routeMessage(const EngineFrame& frame);
    void beginChunkedReply(const EngineFrame& frame);
    void appendChunk(const QString& id, const EngineFrame& frame);
    [[nodiscard]] bool routeReplyShape(const EngineFrame& frame);
    void matchReply(const EngineFrame& frame);
    qint64 countDropped() { return ++_droppedMessageCount; }

    LinkState& _state;
    PendingRequestTable& _pending;
    Clock& _clock;
    EngineSubscriptions _subscriptions;
    GestureAckSink* _gestureAcks = nullptr;
    EngineFrameParser _parser;
    EngineReceiveMarks _marks;
    ChunkAssembler _chunks;
    std::optional<qint64> _lastInboundMs;
    quint64 _socketEpoch = 0;
    qint64 _droppedMessageCount = 0;
    qint64 _unhandledPushCount = 0;
};
