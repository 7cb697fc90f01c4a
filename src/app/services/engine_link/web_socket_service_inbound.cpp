// The way in: from a frame on the socket to the event routing or to the
// request waiting for it.

#include "services/engine_link/web_socket_service.h"

#include "services/discovery/host_identity.h"
#include "services/engine_link/dropped_frame_snippet.h"
#include "services/engine_link/reply_routing_exception.h"
#include "state/mix_store.h"
#include "utils/app_log.h"

#include <stdexcept>

namespace {

const QString kTag = QStringLiteral("ws");
const QString kWorkerUnavailable = QStringLiteral("worker_unavailable");

// Rethrows the stored exception to get at its text, since an exception_ptr cannot be read
// directly. Anything not derived from std::exception gets a fixed text.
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

void WebSocketService::receiveTextFrame(const QString& text)
{
    // Stamped before parsing, so even a malformed frame counts as a sign of life for
    // linkSilentTooLong() and the resume probe.
    _lastInboundMs = nowMs();
    try {
        const Expected<EngineFrame, DecodeError> frame = _parser.parse(text);
        // A decode failure is thrown so that it meets routing errors in the one catch below. Each
        // ends as a counted drop, and neither escapes to the caller.
        if (!frame)
            throw std::runtime_error(frame.error().message());
        handleMessage(*frame);
    } catch (...) {
        dropInboundFrame(describe(std::current_exception()), droppedFrameSnippet(text));
    }
}

void WebSocketService::receiveBinaryFrame(const QByteArray&)
{
    // A binary frame is always dropped, yet it still shows that the link is alive.
    _lastInboundMs = nowMs();
    dropInboundFrame(QStringLiteral("a binary frame is not a JSON text frame"), QStringLiteral("QByteArray"));
}

void WebSocketService::dropInboundFrame(const QString& error, const QString& snippet)
{
    const qint64 count = countDropped();
    // No stack trace is kept for a dropped frame; the key stays for readers of the log.
    AppLog::w(kTag,
              QStringLiteral("dropping malformed/unhandled inbound frame (droppedMessageCount=") + QString::number(count)
                  + QStringLiteral(")"),
              OrderedJson{{"error", JsonWriter::utf8(error)}, {"snippet", JsonWriter::utf8(snippet)}, {"stack", ""}});
}

// Takes frames from receiveTextFrame() and, once reassembled, from appendChunk(). The waiting
// caller is looked up before routing and checked again after it, so that a reply claimed by its
// shape still reaches whoever asked.
void WebSocketService::handleMessage(const EngineFrame& frame)
{
    // Frames ignored during the hold do not add to _droppedMessageCount, and the log line appears
    // only when countIgnoredFrame() returns true.
    if (_hold.isHeld()) {
        if (_hold.countIgnoredFrame()) {
            const QString name = frame.memberText("action").value_or(frame.memberText("event").value_or(QStringLiteral("null")));
            AppLog::i(kTag, QStringLiteral("ignoring frames from the engine until the build check passes (first: ") + name
                                + QStringLiteral(")"));
        }
        return;
    }
    const std::optional<QString> installId = frame.text("host_install_id");
    if (installId)
        _hostIdentity.learn(_url, installId);
    // Runs after the host identity is learnt and before any routing. A refusal ends the frame
    // here, with no state applied and no caller completed by it.
    if (!checkSupersedeIdentity(installId))
        return;

    std::optional<QString> replyId;
    // A chunk header carries the id of the real request. Without this exclusion the backstop would
    // complete the caller with the header, before the pieces had arrived.
    if (!frame.isTrue("chunked") && !frame.isText("chunk_of"))
        replyId = frame.nonEmptyText("request_id");
    const PendingRequestTable::Completer waiting = replyId ? _pending.find(*replyId) : nullptr;

    std::exception_ptr routingError;
    try {
        routeMessage(frame);
    } catch (...) {
        // Held back rather than left to propagate, so the backstop can fail the caller first. It
        // is rethrown at the end, which lets receiveTextFrame() count the drop.
        routingError = std::current_exception();
    }

    // Backstop: a branch that took the reply without resolving its caller
    // must not leave the caller waiting out its time-out.
    if (waiting && _pending.find(*replyId) == waiting) {
        // The completer itself was compared, not just the id, so a different request registered
        // under the same id during routing is left alone. A typical case is an engine-state reply:
        // routeReplyShape() claims it, matchReply() never runs, and the caller is completed here.
        _pending.take(*replyId);
        if (!routingError) {
            waiting->complete(frame);
            AppLog::d(kTag, QStringLiteral("reply BACKSTOP: request_id=") + *replyId
                                + QStringLiteral(" was claimed by a shape/event branch that did not resolve it — completing its caller"));
        } else {
            const QString error = describe(routingError);
            // Part of the frame may have been applied before the throw, so the caller gets an
            // error and not the frame.
            waiting->fail(std::make_exception_ptr(ReplyRoutingException(*replyId, error)));
            AppLog::w(kTag,
                      QStringLiteral("reply BACKSTOP: request_id=") + *replyId
                          + QStringLiteral(" was delivered but routing it threw — failing its caller rather than "
                                           "reporting a half-applied frame as a clean reply"),
                      OrderedJson{{"request_id", JsonWriter::utf8(*replyId)}, {"error", JsonWriter::utf8(error)}});
        }
    }
    if (routingError)
        std::rethrow_exception(routingError);
}

// The order matters: chunk headers and pieces leave first, because they are only transport for a
// later whole frame. Shapes come before the event test, so a frame with both an event and a known
// shape is applied by shape.
void WebSocketService::routeMessage(const EngineFrame& frame)
{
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
        noteWorkerUnavailable(frame);

    // The event branches come here, then the reply shapes; what none of them
    // takes is either a reply or a push nobody applied.
    if (routeReplyShape(frame))
        return;
    const std::optional<QString> event = frame.text("event");
    if (!event) {
        matchReply(frame);
        return;
    }
    // An event frame whose id is still waiting is not an unhandled push; the backstop in
    // handleMessage() completes its caller once this returns.
    const std::optional<QString> id = frame.nonEmptyText("request_id");
    if (!id || !_pending.contains(*id)) {
        ++_unhandledPushCount;
        AppLog::d(kTag, QStringLiteral("unhandled server push event=") + *event + QStringLiteral(" (unhandledPushCount=")
                            + QString::number(_unhandledPushCount) + QStringLiteral(")"));
    }
}

// Returns true when the frame's shape was applied here, which keeps it from matchReply(). A
// playback frame that answers a waiting request skips the first branch but can still match the
// "state" one.
bool WebSocketService::routeReplyShape(const EngineFrame& frame)
{
    const std::optional<QString> id = frame.nonEmptyText("request_id");
    // A heartbeat's playback answer; the same shape answering a waiting request is that request's.
    if (const std::optional<EngineFrame> playback = frame.memberFrame("playback"); playback && !(id && _pending.contains(*id))) {
        applyHeartbeatPlayback(*playback, id);
        return true;
    }
    // An engine-state answer; a request waiting for it is completed by the backstop.
    if (const std::optional<EngineFrame> state = frame.memberFrame("state")) {
        refreshStatusOnEngineStateEdge(state->object());
        // A guest's beat asks for the engine state alone, so its playhead comes from there.
        if (_guestMode && state->reader().optionalNumber("current_downbeat"))
            applyHeartbeatPlayback(*state, id);
        return true;
    }
    return false;
}

void WebSocketService::applyHeartbeatPlayback(const EngineFrame& playback, const std::optional<QString>& id)
{
    const qint64 now = nowMs();
    // The stamp is taken out, so it serves one answer. With no id, or with an id that has no
    // stamp, the round trip is passed as 0.
    const std::optional<qint64> sentAtMs = id ? _heartbeatStamps.take(*id) : std::nullopt;
    if (_mixStore)
        _mixStore->updatePlaybackState(playback.object(), now, sentAtMs ? now - *sentAtMs : 0);
}

void WebSocketService::beginChunkedReply(const EngineFrame& frame)
{
    const QString id = frame.text("request_id").value_or(QString());
    const std::optional<qint64> total = frame.integer("total_chunks");
    // A missing, zero or negative total opens no assembly. Later pieces for that id are then
    // dropped as unknown, unless an earlier assembly is still open.
    if (!total || *total <= 0) {
        const qint64 count = countDropped();
        AppLog::w(kTag, QStringLiteral("chunked header for ") + id + QStringLiteral(" has invalid total_chunks=")
                            + frame.memberText("total_chunks").value_or(QStringLiteral("null")) + countText(count));
        return;
    }
    AppLog::d(kTag, QStringLiteral("chunked reply begins rid=") + id + QStringLiteral(" chunks=") + QString::number(*total));
    // Opening one assembly may push out others. Pieces still arriving for an evicted id find no
    // assembly and are counted as dropped.
    for (const QString& evicted : _chunks.open(id, *total))
        AppLog::w(kTag, QStringLiteral("chunk assembly buffer full — evicting stale ") + evicted);
}

void WebSocketService::appendChunk(const QString& id, const EngineFrame& frame)
{
    ChunkAssembly* const assembly = _chunks.find(id);
    if (!assembly) {
        const qint64 count = countDropped();
        AppLog::w(kTag, QStringLiteral("chunk for unknown/settled request_id=") + id + countText(count));
        return;
    }
    const std::optional<qint64> seq = frame.integer("seq");
    const std::optional<std::string_view> data = frame.utf8("data");
    // Only this piece is dropped. The assembly stays open, so a good piece with the same seq can
    // still complete it.
    if (!seq || !assembly->acceptsSeq(*seq) || !data) {
        const qint64 count = countDropped();
        AppLog::w(kTag, QStringLiteral("malformed chunk (rid=") + id + QStringLiteral(" seq=")
                            + frame.memberText("seq").value_or(QStringLiteral("null")) + QStringLiteral(")") + countText(count));
        return;
    }
    assembly->put(*seq, *data);
    if (!assembly->isComplete())
        return;

    // Taking the assembly out first means a late or repeated piece finds nothing to add to. The
    // joined bytes stay in scope until handleMessage() returns, because the parser is given only a
    // view of them.
    const simdjson::padded_string joined = _chunks.take(id)->joined();
    AppLog::d(kTag, QStringLiteral("chunked reply complete rid=") + id + QStringLiteral(" bytes=") + QString::number(joined.size()));
    const Expected<EngineFrame, DecodeError> whole = _parser.parsePadded(std::string_view(joined.data(), joined.size()));
    if (!whole) {
        const qint64 count = countDropped();
        AppLog::e(kTag,
                  QStringLiteral("reassembled chunked reply for ") + id + QStringLiteral(" failed to decode") + countText(count),
                  QString::fromStdString(whole.error().message()));
        return;
    }
    // Goes back through handleMessage() and not routeMessage(), so the whole reply gets the caller
    // lookup and backstop that its header and pieces were denied.
    handleMessage(*whole);
}

void WebSocketService::matchReply(const EngineFrame& frame)
{
    const std::optional<QString> id = frame.nonEmptyText("request_id");
    // An empty request_id counts as missing too.
    if (!id) {
        // A reply that names no request answers the one waiting longest.
        if (const PendingRequestTable::Completer oldest = _pending.takeOldest())
            oldest->complete(frame);
        return;
    }
    // Taking the entry makes a reply settle its request once; a second one with the same id falls
    // through to the checks below.
    if (const PendingRequestTable::Completer waiting = _pending.take(*id)) {
        waiting->complete(frame);
        return;
    }
    // With nobody waiting, a superseded reply is expected and does not raise the drop count.
    if (frame.text("status") == QStringLiteral("superseded")) {
        AppLog::d(kTag, QStringLiteral("gesture superseded (request_id=") + *id + QStringLiteral(") — newer gesture won"));
        return;
    }
    // routeMessage() has already passed this frame to noteWorkerUnavailable(), so it is only
    // logged and not counted as dropped.
    if (frame.text("code") == kWorkerUnavailable) {
        AppLog::i(kTag, QStringLiteral("worker_unavailable (request_id=") + *id
                            + QStringLiteral(") — engine worker still starting; surfaced via engineStartup"));
        return;
    }
    const qint64 count = countDropped();
    AppLog::w(kTag, QStringLiteral("reply for unknown/settled request_id=") + *id + countText(count));
}
