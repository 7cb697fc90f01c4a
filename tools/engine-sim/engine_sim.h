#pragma once

#include "captured_frames.h"
#include "health_endpoint.h"
#include "prepared_member.h"
#include "receive_marks.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWebSocketProtocol>
#include <QWebSocketServer>

#include <nlohmann/json.hpp>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QWebSocket;

// A stand-in engine for tests and `make run`: a WebSocket server on 127.0.0.1
// that speaks the engine's side of the link. Tests script what each action
// answers, push frames, and read back every frame the client sent.
//
// Every outbound frame goes through one stamping step: the engine's install id
// (when set) and the receive marks (when enabled) are appended unless the frame
// already carries them. Unscripted actions get no answer.
class EngineSim final : public QObject {
    Q_OBJECT

public:
    using Frame = nlohmann::ordered_json;
    using Frames = CapturedFrames<Frame>;
    // A scripted answer: called with the client's id and its request; it
    // answers with zero or more calls of send, sendReply, sendChunked, ….
    using Handler = std::function<void(int client, const Frame& request)>;

    struct ReceivedFrame {
        int client = 0;
        Frame frame;  // discarded (`is_discarded()`) when the text was not JSON
    };

    explicit EngineSim(QObject* parent = nullptr);
    ~EngineSim() override;

    // Listening. `listen(0)` takes any free port; `stop()` closes every client
    // (close code 1001) and the listening socket; `listen(port())` restarts on
    // the same port.
    bool listen(quint16 port = 0);
    void stop();
    [[nodiscard]] bool isListening() const;
    [[nodiscard]] quint16 port() const { return _port; }
    [[nodiscard]] QUrl url() const;

    // Scripts, tested in this order for each request with a text `action`:
    // the action's queued one-shot answers, its standing script, the fallback.
    void reply(const QString& action, Frame reply);
    void replyChunked(const QString& action, Frame reply, int chunks, std::vector<int> order = {});
    void handle(const QString& action, Handler handler);
    void withhold(const QString& action);
    void replyOnce(const QString& action, Frame reply);
    // Keeps each request of `action` unanswered until `releaseHeld`, which
    // answers every one held so far with `reply`: a late acknowledgement.
    void holdReplies(const QString& action);
    // Answers the held requests of `action`, oldest first; answers how many.
    int releaseHeld(const QString& action, const Frame& reply);
    void setFallback(Handler handler);
    void clearScripts();

    // {"status": "processing", "retry_hint": hint, "held_by": heldBy when given}.
    [[nodiscard]] static Frame busy(Frame retryHint, const std::optional<QString>& heldBy = std::nullopt);

    // Sending. Each answers false when the client is not connected.
    bool send(int client, Frame frame);
    void broadcast(const Frame& frame);
    bool sendText(int client, const QString& text);  // unstamped, e.g. a malformed frame
    bool sendReply(int client, const Frame& request, Frame reply);
    bool sendChunked(int client, const QString& requestId, const Frame& reply, int chunks, std::vector<int> order = {});
    // The same, with one member written ahead of time in place of its placeholder.
    bool send(int client, Frame frame, const PreparedMember& member);
    void broadcast(const Frame& frame, const PreparedMember& member);
    bool sendReply(int client, const Frame& request, Frame reply, const PreparedMember& member);
    bool sendChunked(int client, const QString& requestId, const Frame& reply, int chunks, const PreparedMember& member);
    bool sendChunkHeader(int client, const QString& requestId, int totalChunks);
    bool sendChunk(int client, const QString& requestId, int seq, const QString& data);
    bool closeClient(int client, QWebSocketProtocol::CloseCode code, const QString& reason);

    // Stamping.
    void setHostInstallId(std::optional<QString> id) { _hostInstallId = std::move(id); }
    void setReceiveMarks(bool enabled) { _receiveMarks = enabled; }
    void setHealth(Frame health) { _health.setBody(std::move(health)); }
    void setHealthSilent(bool silent) { _health.setSilent(silent); }
    // GET /healthz answers `answer` until the next `setHealth`.
    void setHealthAnswer(HealthEndpoint::Answer answer) { _health.setAnswer(std::move(answer)); }

    // Observation.
    // Reading a frame past those that arrived throws `std::out_of_range`.
    [[nodiscard]] const CapturedFrames<ReceivedFrame>& received() const { return _received; }
    [[nodiscard]] Frames receivedActions(const QString& action) const;
    void clearReceived() { _received.clear(); }
    [[nodiscard]] int connectionCount() const { return _connectionCount; }
    [[nodiscard]] std::vector<int> clients() const;
    [[nodiscard]] int lastClient() const;  // newest open client, 0 for none
    // The frames sent to and received from `client` so far.
    [[nodiscard]] std::size_t sentCount(int client) const;
    [[nodiscard]] std::size_t receivedCount(int client) const;
    // Bytes of sent frames still in the client socket's buffer, not yet with the system.
    [[nodiscard]] qint64 unwrittenBytes(int client) const;
    // Called with the text of every frame sent to any client.
    void setSentTap(std::function<void(const QString& text)> tap) { _sentTap = std::move(tap); }

    // `request_id` of the request when it is text, "" otherwise.
    [[nodiscard]] static QString requestIdOf(const Frame& request);

signals:
    void clientConnected(int client);
    void clientDisconnected(int client);
    // Emitted for every text frame, before its scripted answer goes out.
    void frameReceived(int client, int index);  // index into received()

private:
    struct Client {
        QPointer<QWebSocket> socket;
        ReceiveMarks marks;
        std::size_t sent = 0;
        std::size_t received = 0;
    };

    void acceptPending();
    void onText(int client, const QString& text);
    void dispatch(int client, const Frame& request);
    Frame stamped(const Client& client, Frame frame) const;
    bool sendStamped(int client, Frame frame, const PreparedMember* member);
    void write(Client& client, const QString& text);
    bool sendChunkedText(int client, const QString& requestId, const std::string& whole, int chunks, std::vector<int> order);

    QWebSocketServer _server;
    HealthEndpoint _health;
    quint16 _port = 0;
    std::map<int, Client> _clients;
    int _nextClientId = 1;
    int _connectionCount = 0;
    CapturedFrames<ReceivedFrame> _received{"the frames the engine received"};
    std::map<QString, Handler> _scripts;
    std::function<void(const QString& text)> _sentTap;
    std::map<QString, std::deque<Frame>> _onceReplies;
    std::map<QString, std::vector<ReceivedFrame>> _held;
    Handler _fallback;
    std::optional<QString> _hostInstallId;
    bool _receiveMarks = false;
};
