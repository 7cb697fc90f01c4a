/*
 * Takes what the socket delivers and ends each frame as a settled request, a subscriber call, an
 * ignored frame or a counted drop. The receive methods mark the link as heard, then route a frame
 * on the spot or queue it in `_arrivals`, which `routeWaitingFrames` drains in order. Routing goes
 * from `routeText` through `handleFrame`, which applies the hold and the backstops, to
 * `routeMessage`, which picks chunk assembly, subscribers, reply shapes or matching by id. A
 * reassembled reply enters again at `handleMessage` and so passes the same steps as a frame that
 * came whole. Marks, assemblies and queued arrivals belong to one socket, so `resetSocket` has to
 * run between two sockets.
 */
#include "services/engine_link/engine_inbound.h"

#include "platform/clock.h"
#include "services/engine_link/dropped_frame_snippet.h"
#include "services/engine_link/gesture_ack_sink.h"
#include "services/engine_link/inbound_arrival.h"
#include "services/engine_link/link_arrival.h"
#include "services/engine_link/link_log_tag.h"
#include "services/engine_link/link_state.h"
#include "services/engine_link/outbound_framer.h"
#include "services/engine_link/pending_request_table.h"
#include "services/engine_link/reply_routing_exception.h"
#include "utils/app_log.h"
#include "utils/json_writer.h"
#include "utils/logged_failure.h"

#include <QScopeGuard>

#include <stdexcept>
#include <utility>
#include <simdjson.h>
#include <nlohmann/json.hpp>

namespace {

const QString kWorkerUnavailable = QStringLiteral("worker_unavailable");

// A reply of chunks parsed off the event loop's thread is joined and parsed
// off it too from this size on; below it, a hop to the worker costs more than
// the work (and a mix of a few hundred sections is already larger).
constexpr qint64 kOffThreadJoinBytes = qint64(64) << 10;

// An exception pointer can only be looked into by rethrowing it, so `error` must not be null.
// Anything that is not a `std::exception` carries no readable text and gets a fixed one.
QString describe(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        return QString::fromUtf8(thrown.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QString countText(qint64 count)
{
    return QStringLiteral(" — dropped (droppedMessageCount=") + QString::number(count) + QStringLiteral(")");
}

}  // namespace

// `_arrivals` is built from `*_decoders`, which works because the header declares `_decoders`
// first: members are initialised in the order of declaration, not of this list.
EngineInbound::EngineInbound(LinkState& state, PendingRequestTable& pending, Clock& clock, QObject* parent)
    : QObject(parent)
    , _state(state)
    , _pending(pending)
    , _clock(clock)
    , _arrivals(*_decoders)
{
    // A finished parse can free the head of the queue. Without this connection a large frame, and
    // those behind it, would wait until another frame happened to come in.
    QObject::connect(&_arrivals, &InboundArrivalQueue::parseFinished, this,
                     loggingFailure(kLinkLogTag, QStringLiteral("an inbound frame"), [this] { routeWaitingFrames(); }));
}

void EngineInbound::markInbound()
{
    _lastInboundMs = _clock.monotonicMs();
}

void EngineInbound::resetSocket()
{
    // The new epoch is how `handleFrame` notices that a listener reset the socket in the middle of
    // a frame. The dropped and unhandled counts are left alone, so they run on across sockets.
    ++_socketEpoch;
    _receivedFrameCount = 0;
    _lastInboundMs.reset();
    _marks.reset();
    _chunks.clear();
    _arrivals.clear();
}

void EngineInbound::receiveTextFrame(const QString& text)
{
    ++_receivedFrameCount;
    markInbound();
    if (_gestureAcks)
        _gestureAcks->drainReplayQueue();
    // The hold is read on arrival and travels with the frame. A large frame that came in during
    // the hold is therefore still ignored when its parse ends after the hold was lifted.
    const bool held = _state.hold().isHeld();
    // The queue may be empty while the frame last taken from it is still being routed, so
    // `_routingWaitingFrames` is tested too. If a handler of frame A brings in frame B, B queues
    // instead of overtaking the rest of A.
    if (_arrivals.isEmpty() && !_routingWaitingFrames && !_arrivals.parsesOnWorker(text.size()))
        routeText(text, held, nullptr);
    else
        _arrivals.pushText(text, held);
    // Routing may have left a reassembled reply parsing behind it.
    routeWaitingFrames();
}

void EngineInbound::receiveLinkFrame(const LinkArrival& arrival)
{
    // The bytes of a binary frame are never read, so an empty array stands in for them. The frame
    // is counted and marked as heard in the method called here, hence the return before the lines
    // below.
    if (arrival.kind == LinkArrival::Kind::binary) {
        receiveBinaryFrame({});
        return;
    }
    ++_receivedFrameCount;
    markInbound();
    if (_gestureAcks)
        _gestureAcks->drainReplayQueue();
    const bool held = _state.hold().isHeld();
    // There is no size test as in `receiveTextFrame`, because the parse comes along with the
    // arrival and no large piece of work is left for this thread.
    if (_arrivals.isEmpty() && !_routingWaitingFrames)
        routeText(arrival.text, held, arrival.parsed);
    else
        _arrivals.pushParsed(arrival.text, held, arrival.parsed);
    routeWaitingFrames();
}

void EngineInbound::receiveBinaryFrame(const QByteArray&)
{
    ++_receivedFrameCount;
    markInbound();
    if (_gestureAcks)
        _gestureAcks->drainReplayQueue();
    if (_arrivals.isEmpty() && !_routingWaitingFrames) {
        dropInboundFrame(QStringLiteral("a binary frame is not a JSON text frame"), QStringLiteral("QByteArray"));
        return;
    }
    // With frames still waiting, the binary frame queues like any other, so its drop is counted
    // and logged in its turn.
    _arrivals.pushBinary(_state.hold().isHeld());
    routeWaitingFrames();
}

void EngineInbound::routeWaitingFrames()
{
    // A frame that comes in while these are routed queues behind them.
    if (_routingWaitingFrames)
        return;
    _routingWaitingFrames = true;
    // The guard clears the flag even when routing throws. A flag left set would make every later
    // call return at once, and the queue would never drain again.
    const auto done = qScopeGuard([this] { _routingWaitingFrames = false; });
    // The queue is asked afresh on each turn, so frames and joined replies that a handler pushes
    // while one is routed are taken in the same pass.
    while (const std::optional<InboundArrival> arrival = _arrivals.takeReady())
        routeArrival(*arrival);
}

void EngineInbound::routeArrival(const InboundArrival& arrival)
{
    // The parse that came with the arrival is preferred, then the worker's result. With neither,
    // this is a frame that only queued behind others, and `routeText` parses a text on this
    // thread.
    const FrameParseWorker::Parsed parsed = arrival.parsed ? arrival.parsed
                                            : arrival.parsing ? arrival.parsing->result()
                                                              : nullptr;
    if (arrival.parsing && !parsed)
        return;  // abandoned with its socket
    switch (arrival.kind) {
    case InboundArrival::Kind::text:
        routeText(arrival.text, arrival.held, parsed);
        return;
    case InboundArrival::Kind::binary:
        dropInboundFrame(QStringLiteral("a binary frame is not a JSON text frame"), QStringLiteral("QByteArray"));
        return;
    case InboundArrival::Kind::joinedChunks:
        // A joined reply does not pass through `routeText`, so what its routing throws has to be
        // caught here. The snippet comes from the last chunk, whose text was queued with the
        // reply.
        try {
            routeJoinedReply(arrival.chunkId, *parsed);
        } catch (...) {
            dropInboundFrame(describe(std::current_exception()), droppedFrameSnippet(arrival.text));
        }
        return;
    }
}

void EngineInbound::routeText(const QString& text, bool held, const FrameParseWorker::Parsed& parsed)
{
    // Routing can nest when a handler brings in another frame, so the outer values are saved and
    // put back by the guard. `appendChunk` reads both members and must see those of its own frame.
    const QString outer = std::exchange(_routedText, text);
    const bool outerOffThread = std::exchange(_routedOffThread, parsed != nullptr);
    const auto restore = qScopeGuard([this, &outer, outerOffThread] {
        _routedText = outer;
        _routedOffThread = outerOffThread;
    });
    try {
        const Expected<EngineFrame, DecodeError> frame = parsed ? *parsed : _parser.parse(text);
        // A decode error is thrown so that unreadable frames and frames whose routing failed share
        // one path: counted once and logged with a snippet.
        if (!frame)
            throw std::runtime_error(frame.error().message());
        handleFrame(*frame, held);
    } catch (...) {
        dropInboundFrame(describe(std::current_exception()), droppedFrameSnippet(text));
    }
}

void EngineInbound::dropInboundFrame(const QString& error, const QString& snippet)
{
    const qint64 count = countDropped();
    // No stack trace is kept for a dropped frame; the key stays for readers of the log.
    AppLog::w(kLinkLogTag,
              QStringLiteral("dropping malformed/unhandled inbound frame (droppedMessageCount=") + QString::number(count)
                  + QStringLiteral(")"),
              OrderedJson{{"error", JsonWriter::utf8(error)}, {"snippet", JsonWriter::utf8(snippet)}, {"stack", ""}});
}

void EngineInbound::handleMessage(const EngineFrame& frame)
{
    handleFrame(frame, _state.hold().isHeld());
}

// Works in a fixed order: the hold, the install id, a note of who waits for this reply, the
// routing, the backstop, and last the rethrow. The note has to come before routing, because
// routing normally removes the waiting request from the table.
void EngineInbound::handleFrame(const EngineFrame& frame, bool held)
{
    HandshakeHold& hold = _state.hold();
    if (held) {
        // A held frame ends here, before its receive marks are noted and its request is looked up.
        // A reply that comes in during the hold therefore completes nobody.
        if (hold.countIgnoredFrame()) {
            const QString name = frame.memberExcerpt("action").value_or(frame.memberShown("event"));
            AppLog::i(kLinkLogTag, QStringLiteral("ignoring frames from the engine until the build check passes (first: ") + name
                                + QStringLiteral(")"));
        }
        return;
    }
    if (const std::optional<QString> installId = frame.text("host_install_id")) {
        // Listeners may reset the socket while the signal is emitted. The frame then belongs to
        // the old socket and must not write into the marks and assemblies that were just cleared.
        const quint64 epoch = _socketEpoch;
        emit hostInstallIdSeen(*installId);
        // The engine that answered was not the one expected: the socket is gone.
        if (epoch != _socketEpoch)
            return;
    }

    // Chunk headers and pieces are left without a reply id. Otherwise the backstop would complete
    // the caller with the header, long before the whole reply is there.
    std::optional<QString> replyId;
    if (!frame.isTrue("chunked") && !frame.isText("chunk_of"))
        replyId = frame.nonEmptyText("request_id");
    // Kept as a pointer and compared after routing, not just by id: a request sent again under the
    // same id has a new completer, which this older reply must not settle.
    const PendingRequestTable::Completer waiting = replyId ? _pending.find(*replyId) : nullptr;
    const std::optional<GestureAckSink::PendingGesture> gesture =
        replyId && _gestureAcks ? _gestureAcks->pendingGesture(*replyId) : std::nullopt;

    std::exception_ptr routingError;
    try {
        routeMessage(frame);
    } catch (...) {
        // The error is kept back instead of leaving at once, so the backstop below can still
        // settle the caller.
        routingError = std::current_exception();
    }

    // Backstop: a branch that took the reply without resolving its caller
    // must not leave the caller waiting out its time-out.
    if (waiting && _pending.find(*replyId) == waiting) {
        // Taken out before it is completed or failed, so the id is already free for whatever the
        // caller does when it goes on.
        _pending.take(*replyId);
        if (!routingError) {
            waiting->complete(frame);
            AppLog::d(kLinkLogTag, QStringLiteral("reply BACKSTOP: request_id=") + *replyId
                                + QStringLiteral(" was claimed by a shape/event branch that did not resolve it — completing its caller"));
        } else {
            const QString error = describe(routingError);
            waiting->fail(std::make_exception_ptr(ReplyRoutingException(*replyId, error)));
            AppLog::w(kLinkLogTag,
                      QStringLiteral("reply BACKSTOP: request_id=") + *replyId
                          + QStringLiteral(" was delivered but routing it threw — failing its caller rather than "
                                           "reporting a half-applied frame as a clean reply"),
                      OrderedJson{{"request_id", JsonWriter::utf8(*replyId)}, {"error", JsonWriter::utf8(error)}});
        }
    } else if (gesture) {
        backstopGestureAck(*replyId, *gesture, frame);
    }
    // Rethrown last, for the catch around the routing to count the drop. One frame can thus both
    // fail its caller and count as dropped.
    if (routingError)
        std::rethrow_exception(routingError);
}

void EngineInbound::backstopGestureAck(const QString& id, const GestureAckSink::PendingGesture& before,
                                       const EngineFrame& frame)
{
    // A reply shape or an event took the frame, so the reply matching never
    // handed it to the gesture it answers, which would then age out as lost.
    const std::optional<GestureAckSink::PendingGesture> now = _gestureAcks->pendingGesture(id);
    // No entry means that routing settled the gesture. Another revision means that the entry
    // changed meanwhile, so this frame is not taken as the answer to its present state.
    if (!now || now->revision != before.revision)
        return;
    AppLog::d(kLinkLogTag, QStringLiteral("ack BACKSTOP: request_id=") + id + QStringLiteral(" (action=") + now->action
                        + QStringLiteral(") was claimed by a shape/event branch that did not clear its pending ack — "
                                         "acking it here rather than letting it age out as a lost tap"));
    _gestureAcks->acknowledge(id, frame);
}

void EngineInbound::routeMessage(const EngineFrame& frame)
{
    // Noted before any branch returns, so chunks and frames that a subscriber takes report their
    // marks too.
    _marks.note(frame);
    if (frame.isTrue("chunked") && frame.isText("request_id")) {
        beginChunkedReply(frame);
        return;
    }
    if (const std::optional<QString> chunkOf = frame.text("chunk_of")) {
        appendChunk(*chunkOf, frame);
        return;
    }

    // The code goes on to the frame's waiting request, if any.
    if (frame.text("code") == kWorkerUnavailable)
        emit workerUnavailable(frame);

    // Subscribers of the event come first, and when they take the frame nothing else is tried. A
    // request the frame names is then left to the backstop in `handleFrame`.
    const std::optional<QString> event = frame.text("event");
    if (event && _subscriptions.deliverEvent(*event, frame))
        return;
    if (routeReplyShape(frame))
        return;
    // Only frames without an event get to `matchReply`. A push that names no request would
    // otherwise be handed to the request waiting longest.
    if (!event) {
        matchReply(frame);
        return;
    }
    // A push that names a waiting request or gesture answers it; the backstops resolve it.
    const std::optional<QString> id = frame.nonEmptyText("request_id");
    if (!id || (!_pending.contains(*id) && !(_gestureAcks && _gestureAcks->pendingGesture(*id)))) {
        ++_unhandledPushCount;
        AppLog::d(kLinkLogTag, QStringLiteral("unhandled server push event=") + *event + QStringLiteral(" (unhandledPushCount=")
                            + QString::number(_unhandledPushCount) + QStringLiteral(")"));
    }
}

bool EngineInbound::routeReplyShape(const EngineFrame& frame)
{
    const std::optional<QString> id = frame.nonEmptyText("request_id");
    const std::optional<ReplyShape> shape = replyShapeOf(frame, id && _pending.contains(*id));
    if (!shape)
        return false;
    // Handlers see the frame before the request completes, so what they keep is up to date when
    // the caller goes on. A shape that does not complete requests leaves its caller to the
    // backstop.
    _subscriptions.deliverShape(*shape, frame);
    if (completesRequest(*shape) && id) {
        if (const PendingRequestTable::Completer waiting = _pending.take(*id))
            waiting->complete(frame);
    }
    return true;
}

void EngineInbound::beginChunkedReply(const EngineFrame& frame)
{
    const QString id = frame.text("request_id").value_or(QString());
    const std::optional<qint64> total = frame.integer("total_chunks");
    // A missing or non-integer count is refused like zero or a negative one. No assembly is
    // opened, so the pieces that follow are dropped one by one as unknown.
    if (!total || *total <= 0) {
        const qint64 count = countDropped();
        AppLog::w(kLinkLogTag, QStringLiteral("chunked header for ") + id + QStringLiteral(" has invalid total_chunks=")
                            + frame.memberShown("total_chunks") + countText(count));
        return;
    }
    if (*total > ChunkAssembler::kMaxChunks) {
        const qint64 count = countDropped();
        AppLog::w(kLinkLogTag, QStringLiteral("chunked header for ") + id + QStringLiteral(" announces ") + QString::number(*total)
                            + QStringLiteral(" chunks, more than ") + QString::number(ChunkAssembler::kMaxChunks) + countText(count));
        return;
    }
    AppLog::d(kLinkLogTag, QStringLiteral("chunked reply begins rid=") + id + QStringLiteral(" chunks=") + QString::number(*total));
    // Opening one assembly may push out older ones. Their requests are not failed here, and later
    // pieces for them are dropped as unknown.
    for (const QString& evicted : _chunks.open(id, *total))
        AppLog::w(kLinkLogTag, QStringLiteral("chunk assembly buffer full — evicting stale ") + evicted);
}

void EngineInbound::appendChunk(const QString& id, const EngineFrame& frame)
{
    ChunkAssembly* const assembly = _chunks.find(id);
    if (!assembly) {
        const qint64 count = countDropped();
        AppLog::w(kLinkLogTag, QStringLiteral("chunk for unknown/settled request_id=") + id + countText(count));
        return;
    }
    const std::optional<qint64> seq = frame.integer("seq");
    const std::optional<std::string_view> data = frame.utf8("data");
    // Only this piece is dropped. The assembly stays open, so a valid piece with the missing
    // number can still complete it.
    if (!seq || !assembly->acceptsSeq(*seq) || !data) {
        const qint64 count = countDropped();
        AppLog::w(kLinkLogTag, QStringLiteral("malformed chunk (rid=") + id + QStringLiteral(" seq=")
                            + frame.memberShown("seq") + QStringLiteral(")") + countText(count));
        return;
    }
    // The size is worked out with this piece included, before it is stored, so the assembly never
    // holds more than the bound. Going past it discards the whole reply, not just the piece.
    if (assembly->bytesWith(*seq, qint64(data->size())) > ChunkAssembler::kMaxBytes) {
        _chunks.remove(id);
        const qint64 count = countDropped();
        AppLog::w(kLinkLogTag, QStringLiteral("chunked reply rid=") + id + QStringLiteral(" grew past ")
                            + QString::number(ChunkAssembler::kMaxBytes) + QStringLiteral(" bytes") + countText(count));
        return;
    }
    assembly->put(*seq, frame, *data);
    if (!assembly->isComplete())
        return;

    AppLog::d(kLinkLogTag, QStringLiteral("chunked reply complete rid=") + id + QStringLiteral(" bytes=") + QString::number(assembly->bytes()));
    // A reply is worth the hop when its last frame was already parsed elsewhere and it has at
    // least 65,536 bytes, or when its size alone calls for the worker. With a parsed last frame,
    // 70,000 bytes go to the worker, while 60,000 are joined here unless the worker's own bound is
    // lower.
    if ((_routedOffThread && assembly->bytes() >= kOffThreadJoinBytes) || _arrivals.parsesOnWorker(qsizetype(assembly->bytes()))) {
        // The reply goes to the front because its last chunk had its turn just now: frames already
        // queued came later and must wait for it.
        _arrivals.pushJoinedFront(id, std::move(*_chunks.take(id)), _routedText);
        return;
    }
    // The parser is given only a view, so the joined bytes need a named owner that lives through
    // the routing. The padded type supplies the spare bytes past the end that simdjson may read.
    const simdjson::padded_string joined = _chunks.take(id)->joined();
    routeJoinedReply(id, _parser.parsePadded(std::string_view(joined.data(), joined.size())));
}

void EngineInbound::routeJoinedReply(const QString& id, const Expected<EngineFrame, DecodeError>& whole)
{
    if (!whole) {
        const qint64 count = countDropped();
        AppLog::e(kLinkLogTag,
                  QStringLiteral("reassembled chunked reply for ") + id + QStringLiteral(" failed to decode") + countText(count),
                  QString::fromStdString(whole.error().message()));
        return;
    }
    // The hold is read anew here, unlike for a single frame, which uses its state on arrival. The
    // whole reply carries its own request id, so the backstop covers it now.
    handleMessage(*whole);
}

void EngineInbound::matchReply(const EngineFrame& frame)
{
    const std::optional<QString> id = frame.nonEmptyText("request_id");
    if (!id) {
        // A reply that names no request answers the one waiting longest.
        if (const PendingRequestTable::Completer oldest = _pending.takeOldest())
            oldest->complete(frame);
        return;
    }
    // Taking the entry removes it, so a second reply with the same id finds no request and falls
    // through to the cases below.
    if (const PendingRequestTable::Completer waiting = _pending.take(*id)) {
        waiting->complete(frame);
        return;
    }
    if (_gestureAcks && _gestureAcks->acknowledge(*id, frame))
        return;
    if (frame.text("status") == QStringLiteral("superseded")) {
        AppLog::d(kLinkLogTag, QStringLiteral("gesture superseded (request_id=") + *id + QStringLiteral(") — newer gesture won"));
        return;
    }
    // The signal for this code went out in `routeMessage` already, so here the frame is only
    // logged and not counted as a loss.
    if (frame.text("code") == kWorkerUnavailable) {
        AppLog::i(kLinkLogTag, QStringLiteral("worker_unavailable (request_id=") + *id
                            + QStringLiteral(") — engine worker still starting; surfaced via engineStartup"));
        return;
    }
    // The engine acknowledges frames too; nobody waits for those answers, and they are no loss.
    if (OutboundFramer::isFrameId(*id)) {
        AppLog::d(kLinkLogTag, QStringLiteral("answer to frame request_id=") + *id + QStringLiteral(" — nothing waits for it"));
        return;
    }
    // What is left names an id that nobody knows any more, such as a reply that came after its
    // request timed out.
    const qint64 count = countDropped();
    AppLog::w(kLinkLogTag, QStringLiteral("reply for unknown/settled request_id=") + *id + countText(count));
}
