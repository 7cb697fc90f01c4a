#pragma once

#include "services/engine_link/chunk_assembler.h"
#include "services/engine_link/engine_frame.h"
#include "services/engine_link/engine_frame_parser.h"
#include "services/engine_link/engine_receive_marks.h"
#include "services/engine_link/engine_subscriptions.h"
#include "services/engine_link/frame_decoders.h"
#include "services/engine_link/gesture_ack_sink.h"
#include "services/engine_link/inbound_arrival_queue.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class Clock;
class LinkState;
class PendingRequestTable;
struct LinkArrival;

// The way in: from a text frame on the socket to the request waiting for
// it or to the handlers subscribed for its event or reply shape. It decodes
// frames, reassembles chunked replies, keeps the engine's receive marks and
// counts what it drops; a request that a handler took the reply of without
// completing it is completed here all the same, and a gesture whose
// acknowledgement a handler took is acknowledged here. A large frame is
// parsed on a worker thread and routed whole once parsed; the frames that
// came after it wait for it, so frames are always routed in the order they
// came. The socket's own frames come parsed from the link's thread; the
// replies they complete by chunks are joined and parsed on the worker.
class EngineInbound final : public QObject {
    Q_OBJECT

public:
    EngineInbound(LinkState& state, PendingRequestTable& pending, Clock& clock, QObject* parent = nullptr);

    // The listener of the socket: each text or binary frame. The frame counts
    // as heard at once; it is routed at once unless it is large or frames
    // before it still wait.
    void receiveTextFrame(const QString& text);
    void receiveBinaryFrame(const QByteArray& data);
    // The same for a frame the link's thread took off the socket.
    void receiveLinkFrame(const LinkArrival& arrival);
    // Frames that came in and wait to be routed.
    [[nodiscard]] qsizetype waitingFrameCount() const { return _arrivals.size(); }
    // Frames this socket has handed over so far.
    [[nodiscard]] qint64 receivedFrameCount() const { return _receivedFrameCount; }
    // Measuring only: the size from which frames are parsed on the worker.
    void setWorkerParseSize(qsizetype size) { _arrivals.setWorkerParseSize(size); }
    // One decoded frame, handled as if it had just arrived (without a new
    // inbound mark). Throws what routing threw.
    void handleMessage(const EngineFrame& frame);

    [[nodiscard]] EngineSubscriptions& subscriptions() { return _subscriptions; }
    // What reads frames into features' values off the event loop's thread.
    [[nodiscard]] FrameDecoders& frameDecoders() { return *_decoders; }
    // The same for a socket, which may outlive this object on the link's thread.
    [[nodiscard]] std::shared_ptr<const FrameDecoders> sharedFrameDecoders() const { return _decoders; }
    // Whoever tracks gestures: it resends held gestures before each frame is
    // read and takes the replies that name a gesture.
    void setGestureAcks(GestureAckSink* acks) { _gestureAcks = acks; }

    // When the latest frame of this socket came in, on the monotonic clock;
    // none before the first.
    [[nodiscard]] std::optional<qint64> lastInboundMs() const { return _lastInboundMs; }
    // Counts from now: the silence of a held hand-shake does not count.
    void markInbound();
    // A new socket: no marks, no open assemblies, nothing heard yet, no frame
    // waiting. A frame of the old socket that is still being handled or
    // parsed goes no further.
    void resetSocket();
    // The request stopped waiting: its reply's pieces have nobody to go to.
    void forgetAssembly(const QString& id) { _chunks.remove(id); }

    [[nodiscard]] qint64 droppedMessageCount() const { return _droppedMessageCount; }
    [[nodiscard]] qint64 unhandledPushCount() const { return _unhandledPushCount; }
    // For subscribers that drop what they cannot read; each answers the new count.
    qint64 countDroppedMessage() { return countDropped(); }
    qint64 countUnhandledPush() { return ++_unhandledPushCount; }
    [[nodiscard]] const EngineReceiveMarks& receiveMarks() const { return _marks; }
    [[nodiscard]] const ChunkAssembler& chunkAssemblies() const { return _chunks; }

signals:
    // A frame named the install id of the engine that sent it; emitted before
    // the frame is routed.
    void hostInstallIdSeen(const QString& installId);
    // A frame carried the code "worker_unavailable"; it is routed on.
    void workerUnavailable(const EngineFrame& frame);

private:
    void routeWaitingFrames();
    void routeArrival(const InboundArrival& arrival);
    void routeText(const QString& text, bool held, const FrameParseWorker::Parsed& parsed);
    void routeJoinedReply(const QString& id, const Expected<EngineFrame, DecodeError>& whole);
    void handleFrame(const EngineFrame& frame, bool held);
    // Hands `frame` to the gesture it names when routing left that gesture pending.
    void backstopGestureAck(const QString& id, const GestureAckSink::PendingGesture& before, const EngineFrame& frame);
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
    std::shared_ptr<FrameDecoders> _decoders = std::make_shared<FrameDecoders>();
    EngineReceiveMarks _marks;
    ChunkAssembler _chunks;
    InboundArrivalQueue _arrivals;
    // The text frame being routed: the last chunk of a reply that is then
    // parsed on the worker names it when the reply is dropped.
    QString _routedText;
    // The frame being routed was parsed off this thread: a reply it completes
    // is joined and parsed off this thread as well, unless it is small.
    bool _routedOffThread = false;
    bool _routingWaitingFrames = false;
    std::optional<qint64> _lastInboundMs;
    quint64 _socketEpoch = 0;
    qint64 _receivedFrameCount = 0;
    qint64 _droppedMessageCount = 0;
    qint64 _unhandledPushCount = 0;
};
