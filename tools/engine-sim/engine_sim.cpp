/*
 * Plays the engine's side of a WebSocket conversation from scripts. Each incoming text is parsed,
 * recorded, announced by frameReceived and then, if it is an object with an action, handed to
 * dispatch(), which tries a one-time reply, then the action's script, then the fallback. Replies
 * pass through echoRequestId(), are stamped for their client and leave by write(). Clients are
 * known by number in `_clients`; an entry lives from acceptPending() until its socket disconnects,
 * and sending to a number that is gone returns false.
 */
#include "engine_sim.h"

#include <QWebSocket>

#include <algorithm>
#include <utility>

namespace {

using Frame = EngineSim::Frame;

// The reply with the request's `request_id` put first, unless the reply
// already names one itself.
Frame echoRequestId(const Frame& request, Frame reply)
{
    const auto id = request.find("request_id");
    // A reply that is not an object has nowhere to put the id and goes out unchanged.
    if (id == request.end() || !reply.is_object() || reply.contains("request_id"))
        return reply;
    Frame echoed = Frame::object();
    echoed["request_id"] = *id;
    for (auto& [key, value] : reply.items())
        echoed[key] = std::move(value);
    return echoed;
}

// Cuts UTF-8 text into `pieces` parts of nearly equal size, never inside a
// character, so each part is valid text on its own.
std::vector<std::string> splitText(const std::string& text, int pieces)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (int i = 1; i <= pieces; ++i) {
        // Measured from the whole length each time, so rounding does not add up and the last cut
        // falls at the end: 10 bytes in 3 pieces are cut at 3, 6 and 10.
        std::size_t end = text.size() * static_cast<std::size_t>(i) / static_cast<std::size_t>(pieces);
        // Bytes of the form 10xxxxxx continue a character, so the cut moves on past them.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        end = std::max(end, start);
        // Short text gives empty parts, but there are always `pieces` of them, which
        // sendChunkedText() relies on to index.
        parts.push_back(text.substr(start, end - start));
        start = end;
    }
    return parts;
}

std::vector<int> ascendingOrder(int count)
{
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        order[static_cast<std::size_t>(i)] = i;
    return order;
}

}  // namespace

EngineSim::EngineSim(QObject* parent)
    : QObject(parent)
    , _server(QStringLiteral("engine_sim"), QWebSocketServer::NonSecureMode)
    , _health(&_server)
{
    connect(&_server, &QWebSocketServer::newConnection, this, &EngineSim::acceptPending);
}

EngineSim::~EngineSim()
{
    // Disconnected first, so that a `disconnected` signal during deletion cannot erase from the
    // map being walked.
    for (auto& [id, client] : _clients) {
        if (client.socket) {
            client.socket->disconnect(this);
            delete client.socket;
        }
    }
}

bool EngineSim::listen(quint16 port)
{
    if (!_health.listen(port))
        return false;
    // Read back from the listener, so url() names the port really in use.
    _port = _health.port();
    return true;
}

void EngineSim::stop()
{
    // Listening ends first so no new client joins while the others are closed.
    _health.close();
    for (const int id : clients())
        closeClient(id, QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("engine stopping"));
}

bool EngineSim::isListening() const
{
    return _health.isListening();
}

QUrl EngineSim::url() const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(_port));
}

void EngineSim::reply(const QString& action, Frame reply)
{
    handle(action, [this, reply = std::move(reply)](int client, const Frame& request) {
        sendReply(client, request, reply);
    });
}

void EngineSim::replyChunked(const QString& action, Frame reply, int chunks, std::vector<int> order)
{
    // Echoed here already, so an id that is not a string keeps its own form in the body;
    // sendChunked() then leaves it alone.
    handle(action, [this, reply = std::move(reply), chunks, order = std::move(order)](int client, const Frame& request) {
        sendChunked(client, requestIdOf(request), echoRequestId(request, reply), chunks, order);
    });
}

void EngineSim::handle(const QString& action, Handler handler)
{
    _scripts[action] = std::move(handler);
}

void EngineSim::withhold(const QString& action)
{
    // An empty handler is still found by dispatch(), so the request gets no answer and the
    // fallback is not tried either.
    _scripts[action] = Handler();
}

void EngineSim::replyOnce(const QString& action, Frame reply)
{
    // Queued in order, one per request, and used ahead of any script for the action.
    _onceReplies[action].push_back(std::move(reply));
}

void EngineSim::holdReplies(const QString& action)
{
    _scripts[action] = [this, action](int client, const Frame& request) { _held[action].push_back({client, request}); };
}

int EngineSim::releaseHeld(const QString& action, const Frame& reply)
{
    // Taken out before sending, so each request is answered once. The holding script stays, and
    // later requests are held again.
    const std::vector<ReceivedFrame> held = std::exchange(_held[action], {});
    for (const ReceivedFrame& request : held)
        sendReply(request.client, request.frame, reply);
    return static_cast<int>(held.size());
}

void EngineSim::setFallback(Handler handler)
{
    _fallback = std::move(handler);
}

void EngineSim::clearScripts()
{
    // Held requests are dropped unanswered; clients and received frames stay.
    _scripts.clear();
    _onceReplies.clear();
    _held.clear();
    _fallback = Handler();
}

EngineSim::Frame EngineSim::busy(Frame retryHint, const std::optional<QString>& heldBy)
{
    Frame frame = {{"status", "processing"}, {"retry_hint", std::move(retryHint)}};
    if (heldBy)
        frame["held_by"] = heldBy->toStdString();
    return frame;
}

bool EngineSim::send(int client, Frame frame)
{
    return sendStamped(client, std::move(frame), nullptr);
}

bool EngineSim::send(int client, Frame frame, const PreparedMember& member)
{
    return sendStamped(client, std::move(frame), &member);
}

bool EngineSim::sendStamped(int client, Frame frame, const PreparedMember* member)
{
    const auto it = _clients.find(client);
    if (it == _clients.end() || !it->second.socket)
        return false;
    // Stamped per client, as the receive marks differ; the prepared member is then spliced into
    // the finished text instead of passing through the frame.
    std::string written = stamped(it->second, std::move(frame)).dump();
    if (member)
        written = member->spliceInto(std::move(written));
    write(it->second, QString::fromStdString(written));
    return true;
}

void EngineSim::broadcast(const Frame& frame)
{
    // clients() returns a copy of the ids, so the map may lose an entry during the loop.
    for (const int id : clients())
        send(id, frame);
}

void EngineSim::broadcast(const Frame& frame, const PreparedMember& member)
{
    for (const int id : clients())
        send(id, frame, member);
}

bool EngineSim::sendText(int client, const QString& text)
{
    const auto it = _clients.find(client);
    if (it == _clients.end() || !it->second.socket)
        return false;
    // Goes out exactly as given, with no stamp, so text that is not a valid frame can be sent too.
    write(it->second, text);
    return true;
}

void EngineSim::write(Client& client, const QString& text)
{
    client.socket->sendTextMessage(text);
    // Handed to the kernel now rather than a block per later turn: a responder
    // that then works for seconds must not leave the client holding half a
    // frame, which the client's socket gives up on after a few seconds.
    client.socket->flush();
    // Counts each message, so a chunked reply in 3 parts adds 4 with its header.
    ++client.sent;
    if (_sentTap)
        _sentTap(text);
}

std::size_t EngineSim::sentCount(int client) const
{
    const auto it = _clients.find(client);
    // The count goes with the client: once it has disconnected this is 0.
    return it == _clients.end() ? 0 : it->second.sent;
}

qint64 EngineSim::unwrittenBytes(int client) const
{
    const auto it = _clients.find(client);
    return it == _clients.end() || !it->second.socket ? 0 : it->second.socket->bytesToWrite();
}

std::size_t EngineSim::receivedCount(int client) const
{
    const auto it = _clients.find(client);
    return it == _clients.end() ? 0 : it->second.received;
}

bool EngineSim::sendReply(int client, const Frame& request, Frame reply)
{
    return send(client, echoRequestId(request, std::move(reply)));
}

bool EngineSim::sendReply(int client, const Frame& request, Frame reply, const PreparedMember& member)
{
    return send(client, echoRequestId(request, std::move(reply)), member);
}

bool EngineSim::sendChunked(int client, const QString& requestId, const Frame& reply, int chunks, std::vector<int> order)
{
    const Frame whole = echoRequestId(Frame{{"request_id", requestId.toStdString()}}, reply);
    return sendChunkedText(client, requestId, whole.dump(), chunks, std::move(order));
}

bool EngineSim::sendChunked(int client, const QString& requestId, const Frame& reply, int chunks, const PreparedMember& member)
{
    const Frame whole = echoRequestId(Frame{{"request_id", requestId.toStdString()}}, reply);
    return sendChunkedText(client, requestId, member.spliceInto(whole.dump()), chunks, {});
}

bool EngineSim::sendChunkedText(int client, const QString& requestId, const std::string& whole, int chunks, std::vector<int> order)
{
    if (chunks < 1)
        return false;
    if (order.empty())
        order = ascendingOrder(chunks);
    // Checked before the header is sent, so a bad order sends nothing. Sequence numbers may repeat
    // or be left out: with 3 chunks, {2, 0} and {1, 1, 0} both pass.
    if (std::any_of(order.begin(), order.end(), [chunks](int seq) { return seq < 0 || seq >= chunks; }))
        return false;
    const std::vector<std::string> parts = splitText(whole, chunks);
    if (!sendChunkHeader(client, requestId, chunks))
        return false;
    for (const int seq : order)
        sendChunk(client, requestId, seq, QString::fromStdString(parts[static_cast<std::size_t>(seq)]));
    return true;
}

bool EngineSim::sendChunkHeader(int client, const QString& requestId, int totalChunks)
{
    return send(client, {{"chunked", true}, {"request_id", requestId.toStdString()}, {"total_chunks", totalChunks}});
}

bool EngineSim::sendChunk(int client, const QString& requestId, int seq, const QString& data)
{
    return send(client, {{"chunk_of", requestId.toStdString()}, {"seq", seq}, {"data", data.toStdString()}});
}

bool EngineSim::closeClient(int client, QWebSocketProtocol::CloseCode code, const QString& reason)
{
    const auto it = _clients.find(client);
    if (it == _clients.end() || !it->second.socket)
        return false;
    // The entry stays in `_clients` until the socket reports `disconnected`.
    it->second.socket->close(code, reason);
    return true;
}

EngineSim::Frames EngineSim::receivedActions(const QString& action) const
{
    const std::string name = action.toStdString();
    Frames frames("the '" + name + "' frames the engine received");
    for (const ReceivedFrame& entry : _received) {
        // Text that did not parse is in the record too, so each entry is checked for being an
        // object first.
        const auto it = entry.frame.is_object() ? entry.frame.find("action") : entry.frame.end();
        if (it != entry.frame.end() && *it == name)
            frames.append(entry.frame);
    }
    return frames;
}

std::vector<int> EngineSim::clients() const
{
    std::vector<int> ids;
    for (const auto& [id, client] : _clients)
        ids.push_back(id);
    return ids;
}

int EngineSim::lastClient() const
{
    // The highest number is the newest client still connected; 0 means none.
    return _clients.empty() ? 0 : _clients.rbegin()->first;
}

QString EngineSim::requestIdOf(const Frame& request)
{
    const auto id = request.is_object() ? request.find("request_id") : request.end();
    return id != request.end() && id->is_string() ? QString::fromStdString(id->get<std::string>()) : QString();
}

void EngineSim::acceptPending()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QWebSocket* socket = _server.nextPendingConnection()) {
        const int id = _nextClientId++;
        ++_connectionCount;
        // Reparented so that the socket belongs to this object rather than the server.
        socket->setParent(this);
        _clients[id] = Client{socket, {}};
        connect(socket, &QWebSocket::textMessageReceived, this, [this, id](const QString& text) { onText(id, text); });
        connect(socket, &QWebSocket::disconnected, this, [this, id] {
            const auto it = _clients.find(id);
            if (it == _clients.end())
                return;
            // Deleted later because this runs inside the socket's own signal. The entry is erased
            // before clientDisconnected goes out, so listeners find the client gone.
            if (it->second.socket)
                it->second.socket->deleteLater();
            _clients.erase(it);
            emit clientDisconnected(id);
        });
        emit clientConnected(id);
    }
}

void EngineSim::onText(int client, const QString& text)
{
    // Parsing without exceptions gives a discarded value for bad text, which is recorded but not
    // dispatched.
    const Frame frame = Frame::parse(text.toStdString(), nullptr, false);
    const auto it = _clients.find(client);
    if (it != _clients.end())
        ++it->second.received;
    // Noted before dispatching, so the reply's marks already include this request.
    if (it != _clients.end() && frame.is_object()) {
        const auto seq = frame.find("client_seq");
        if (seq != frame.end() && seq->is_number_integer())
            it->second.marks.note(seq->get<std::int64_t>());
    }
    _received.append({client, frame});
    emit frameReceived(client, static_cast<int>(_received.size()) - 1);
    if (frame.is_object())
        dispatch(client, frame);
}

void EngineSim::dispatch(int client, const Frame& request)
{
    const auto action = request.find("action");
    if (action == request.end() || !action->is_string())
        return;
    const QString name = QString::fromStdString(action->get<std::string>());
    if (const auto once = _onceReplies.find(name); once != _onceReplies.end() && !once->second.empty()) {
        Frame reply = std::move(once->second.front());
        once->second.pop_front();
        sendReply(client, request, std::move(reply));
        return;
    }
    // Copied: a handler may change the scripts while it runs.
    const auto script = _scripts.find(name);
    const Handler handler = script != _scripts.end() ? script->second : _fallback;
    if (handler)
        handler(client, request);
}

EngineSim::Frame EngineSim::stamped(const Client& client, Frame frame) const
{
    if (!frame.is_object())
        return frame;
    // A key the frame already has is left alone, so a script can send its own value.
    if (_hostInstallId && !frame.contains("host_install_id"))
        frame["host_install_id"] = _hostInstallId->toStdString();
    if (_receiveMarks) {
        if (!frame.contains("recv_seq"))
            frame["recv_seq"] = client.marks.highest();
        if (!frame.contains("recv_contiguous_seq"))
            frame["recv_contiguous_seq"] = client.marks.contiguous();
    }
    return frame;
}
