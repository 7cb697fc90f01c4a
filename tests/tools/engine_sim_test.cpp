/*
 * Tests the engine simulator, and the demo engine built on it, over real loopback sockets. The
 * fixture starts the simulator and one client; a test then scripts replies, sends request frames
 * and compares what arrives with what the simulator recorded. Frames reach the client through the
 * Qt event loop, so the tests wait for a count or a condition before they read them. Many checks
 * compare dumped text, which fixes the order of the keys as well as their values. The demo engine
 * tests find replies by request id, because its pushes arrive in between.
 */
#include "demo_engine.h"
#include "engine_sim.h"
#include "support/task_runner.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Frame = EngineSim::Frame;

// A plain WebSocket client on loopback that keeps every frame it receives.
class LoopbackClient final {
public:
    explicit LoopbackClient(const QUrl& url)
    {
        // The handler is connected before the socket opens, so no early frame is missed. It holds
        // this, so a client has to stay at one address; the fixture hands clients out behind
        // unique_ptr.
        QObject::connect(&_socket, &QWebSocket::textMessageReceived, &_socket,
                         [this](const QString& text) { _frames.push_back(Frame::parse(text.toStdString())); });
        _socket.open(url);
    }

    [[nodiscard]] bool waitConnected()
    {
        return TestSupport::waitUntil([this] { return _socket.state() == QAbstractSocket::ConnectedState; });
    }
    // This also returns for a socket that never got through, since a failed attempt ends in the
    // unconnected state as well.
    [[nodiscard]] bool waitClosed()
    {
        return TestSupport::waitUntil([this] { return _socket.state() == QAbstractSocket::UnconnectedState; });
    }
    [[nodiscard]] bool waitForFrames(std::size_t count)
    {
        return TestSupport::waitUntil([this, count] { return _frames.size() >= count; });
    }
    void send(const Frame& frame) { _socket.sendTextMessage(QString::fromStdString(frame.dump())); }
    // The reply to request `requestId`, waited for among pushes; null when none came.
    [[nodiscard]] Frame replyTo(const std::string& requestId)
    {
        const auto find = [&]() -> const Frame* {
            // Pushes without a request_id read as an empty string and do not match. The first
            // match wins, so ids looked up this way must be unique within a test.
            for (const Frame& frame : _frames)
                if (frame.value("request_id", std::string()) == requestId)
                    return &frame;
            return nullptr;
        };
        // Frames that arrive during the wait can make the vector reallocate, so each poll searches
        // afresh and the caller gets a copy instead of a pointer into it.
        if (!TestSupport::waitUntil([&] { return find() != nullptr; }))
            return nullptr;
        return *find();
    }

    [[nodiscard]] const std::vector<Frame>& frames() const { return _frames; }
    [[nodiscard]] QWebSocket& socket() { return _socket; }

private:
    QWebSocket _socket;
    std::vector<Frame> _frames;
};

Frame request(const char* action, const char* requestId, int clientSeq)
{
    return {{"action", action}, {"request_id", requestId}, {"client_seq", clientSeq}};
}

class EngineSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on a
        // listening simulator.
        ASSERT_TRUE(sim.listen());
        client = connectClient();
    }

    std::unique_ptr<LoopbackClient> connectClient()
    {
        // Taken before the client opens, so that the later comparison can only be met by a
        // connection made after this point.
        const int before = sim.connectionCount();
        auto connected = std::make_unique<LoopbackClient>(sim.url());
        EXPECT_TRUE(connected->waitConnected());
        // The client can see itself connected before the simulator has handled the connection.
        // Without this second wait, lastClient() could still name an earlier client or none.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return sim.connectionCount() > before; }));
        return connected;
    }

    // Members are destroyed in reverse order, so the client goes before the simulator it is
    // connected to.
    EngineSim sim;
    std::unique_ptr<LoopbackClient> client;
};

TEST_F(EngineSimTest, ScriptedReplyEchoesRequestIdAndRecordsTheRequest)
{
    sim.setHostInstallId(QStringLiteral("engine-42"));
    sim.reply(QStringLiteral("get_update_check"), {{"status", "success"}, {"verdict", "up_to_date"}});
    QSignalSpy received(&sim, &EngineSim::frameReceived);

    client->send(request("get_update_check", "c7", 0));

    ASSERT_TRUE(client->waitForFrames(1));
    // The exact text shows that request_id is put ahead of the scripted keys and host_install_id
    // after them.
    EXPECT_EQ(client->frames()[0].dump(),
              R"({"request_id":"c7","status":"success","verdict":"up_to_date","host_install_id":"engine-42"})");
    ASSERT_EQ(received.count(), 1);
    // The signal's first argument is the id of the client that sent the frame.
    EXPECT_EQ(received.at(0).at(0).toInt(), sim.lastClient());
    ASSERT_EQ(sim.received().size(), 1U);
    EXPECT_EQ(sim.received()[0].frame.dump(), R"({"action":"get_update_check","request_id":"c7","client_seq":0})");
}

TEST_F(EngineSimTest, ChunkedReplyArrivesAsTheChunksInTheOrderAsked)
{
    // The accent and the star are multi-byte in UTF-8, so the joined text also shows that such
    // characters survive the split.
    const Frame reply = {{"status", "success"}, {"mix_content", {{"mix_name", "Café ★ nights"}, {"segments", Frame::array()}}}};
    // The reply is cut into 3 chunks, and the list gives the order of sending, with chunk 2 sent
    // twice. One header and four chunks make the five frames awaited below.
    sim.replyChunked(QStringLiteral("get_mix_overview"), reply, 3, {2, 0, 2, 1});

    client->send(request("get_mix_overview", "c3", 0));

    ASSERT_TRUE(client->waitForFrames(5));
    const std::vector<Frame>& frames = client->frames();
    EXPECT_EQ(frames[0].dump(), R"({"chunked":true,"request_id":"c3","total_chunks":3})");
    std::vector<std::string> parts(3);
    std::vector<int> seqs;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i]["chunk_of"], "c3");
        const int seq = frames[i]["seq"].get<int>();
        seqs.push_back(seq);
        // Storing by seq puts the chunks back in order, and the repeated chunk 2 just overwrites
        // its own slot.
        parts[static_cast<std::size_t>(seq)] = frames[i]["data"].get<std::string>();
    }
    EXPECT_EQ(seqs, (std::vector<int>{2, 0, 2, 1}));
    const Frame whole = Frame::parse(parts[0] + parts[1] + parts[2]);
    // Dropping the opening brace of the reply lets request_id be spliced in as the first key,
    // which is where the simulator puts it.
    EXPECT_EQ(whole.dump(), R"({"request_id":"c3",)" + reply.dump().substr(1));
}

// A responder may work for seconds after it answers; by then a client's
// socket gives up on a frame it holds only half of.
TEST_F(EngineSimTest, ASentFrameIsWithTheSystemBeforeTheEngineTurnsAgain)
{
    const Frame reply = {{"status", "success"}, {"filler", std::string(24 * 1024, 'x')}};
    ASSERT_TRUE(sim.sendChunked(sim.lastClient(), QStringLiteral("c4"), reply, 2));

    // Nothing between the send and this line runs the event loop, so a count of 0 means that the
    // send itself handed the bytes over.
    EXPECT_EQ(sim.unwrittenBytes(sim.lastClient()), 0);
    // A header and two chunks make three frames.
    ASSERT_TRUE(client->waitForFrames(3));
}

TEST_F(EngineSimTest, BusyAnswersComeBeforeTheStandingReply)
{
    // One-time replies are used up in the order they were added, and only then does the standing
    // reply answer. The hint may be a number or a string, and held_by appears only when a host is
    // given.
    sim.replyOnce(QStringLiteral("get_mix_status"), EngineSim::busy(100, QStringLiteral("other-host")));
    sim.replyOnce(QStringLiteral("get_mix_status"), EngineSim::busy("soon"));
    sim.reply(QStringLiteral("get_mix_status"), {{"status", "success"}});

    for (int attempt = 0; attempt < 3; ++attempt)
        client->send(request("get_mix_status", ("c" + std::to_string(attempt)).c_str(), attempt));

    ASSERT_TRUE(client->waitForFrames(3));
    EXPECT_EQ(client->frames()[0].dump(),
              R"({"request_id":"c0","status":"processing","retry_hint":100,"held_by":"other-host"})");
    EXPECT_EQ(client->frames()[1].dump(), R"({"request_id":"c1","status":"processing","retry_hint":"soon"})");
    EXPECT_EQ(client->frames()[2].dump(), R"({"request_id":"c2","status":"success"})");
}

TEST_F(EngineSimTest, WithheldActionGetsNoAnswerEvenWithAFallback)
{
    // The fallback answers any action without a script, so c2 gets a reply; withholding must win
    // over it for c1.
    sim.setFallback([this](int id, const Frame& frame) { sim.sendReply(id, frame, {{"status", "error"}}); });
    sim.withhold(QStringLiteral("get_boot_state"));

    client->send(request("get_boot_state", "c1", 0));
    client->send(request("get_readiness", "c2", 1));

    // Replies go out in request order, so a reply to c1 would have come first.
    ASSERT_TRUE(client->waitForFrames(1));
    ASSERT_EQ(client->frames().size(), 1U);
    EXPECT_EQ(client->frames()[0]["request_id"], "c2");
    // A withheld request is still recorded, although it is not answered.
    EXPECT_EQ(sim.receivedActions(QStringLiteral("get_boot_state")).size(), 1U);
}

TEST_F(EngineSimTest, ReceiveMarksReportHighestAndGaplessSeq)
{
    sim.setReceiveMarks(true);
    sim.reply(QStringLiteral("note_presence"), {{"status", "success"}});
    struct Step {
        int clientSeq;
        int recvSeq;
        int recvContiguousSeq;
    };
    // After 0 both marks are 0. Then 2 raises the highest to 2, but 1 is missing, so the gapless
    // mark stays at 0. When 1 arrives it closes the gap and the gapless mark jumps to 2.
    const Step steps[] = {{0, 0, 0}, {2, 2, 0}, {1, 2, 2}};

    // The steps share one request id, so the replies are matched to them by position.
    for (const Step& step : steps)
        client->send(request("note_presence", "f", step.clientSeq));

    ASSERT_TRUE(client->waitForFrames(std::size(steps)));
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(client->frames()[i]["recv_seq"], steps[i].recvSeq);
        EXPECT_EQ(client->frames()[i]["recv_contiguous_seq"], steps[i].recvContiguousSeq);
    }
}

TEST_F(EngineSimTest, PushesReachAllClientsOrTheOneNamed)
{
    auto second = connectClient();
    // Read straight after the second client joins, while it is still the latest one.
    const int secondId = sim.lastClient();

    sim.broadcast({{"event", "pool_changed"}, {"collection", "main"}});
    sim.send(secondId, {{"event", "stt_progress"}});

    // The second client gets the broadcast and then its own push, so the named event is its frame
    // 1, while the first client has just the broadcast.
    ASSERT_TRUE(second->waitForFrames(2));
    ASSERT_TRUE(client->waitForFrames(1));
    EXPECT_EQ(client->frames().size(), 1U);
    EXPECT_EQ(second->frames()[1]["event"], "stt_progress");
}

TEST_F(EngineSimTest, CloseClientSendsCodeAndReason)
{
    // Set up before the close, so the disconnect signal is counted whenever it comes.
    QSignalSpy left(&sim, &EngineSim::clientDisconnected);

    ASSERT_TRUE(sim.closeClient(sim.lastClient(), QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("guest access revoked")));

    ASSERT_TRUE(client->waitClosed());
    EXPECT_EQ(client->socket().closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    EXPECT_EQ(client->socket().closeReason(), QStringLiteral("guest access revoked"));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return left.count() == 1; }));
    EXPECT_TRUE(sim.clients().empty());
}

TEST_F(EngineSimTest, RestartsListeningOnTheSamePort)
{
    // Kept from before the stop, because the restart has to ask for this very port.
    const quint16 port = sim.port();

    sim.stop();
    ASSERT_TRUE(client->waitClosed());
    EXPECT_EQ(client->socket().closeCode(), QWebSocketProtocol::CloseCodeGoingAway);
    // Tried while the simulator is down: the attempt must be refused, which shows that the port
    // was really given up.
    LoopbackClient refused(sim.url());
    EXPECT_TRUE(refused.waitClosed());
    EXPECT_EQ(refused.socket().error(), QAbstractSocket::ConnectionRefusedError);

    ASSERT_TRUE(sim.listen(port));
    EXPECT_EQ(sim.port(), port);
    auto again = connectClient();
    // The count is not reset by the stop: one connection from SetUp and one made now. The refused
    // attempt does not count.
    EXPECT_EQ(sim.connectionCount(), 2);
}

TEST_F(EngineSimTest, HealthEndpointAnswersOnTheWebSocketPort)
{
    struct Case {
        const char* name;
        std::optional<HealthEndpoint::Answer> answer;  // none: the health body
        const char* path;
        int status;
        QByteArray contentType;
        QByteArray body;  // empty: the health body's role is read
        QByteArray location;
    };
    const std::vector<Case> cases{
        {"health", std::nullopt, "/healthz", 200, "application/json", {}, {}},
        {"other_path", std::nullopt, "/other", 404, "application/json", R"({"error":"not_found"})", {}},
        {"scripted_status", HealthEndpoint::Answer::withStatus(503, R"({"role":"appserver"})"), "/healthz", 503,
         "application/json", R"({"role":"appserver"})", {}},
        {"html", HealthEndpoint::Answer::html("<html>hello</html>"), "/healthz", 200, "text/html; charset=utf-8",
         "<html>hello</html>", {}},
        {"redirect", HealthEndpoint::Answer::redirect("http://127.0.0.1:9/healthz"), "/healthz", 302, "text/plain", {},
         "http://127.0.0.1:9/healthz"},
        {"scripted_answer_only_for_health", HealthEndpoint::Answer::html("<p/>"), "/other", 404, "application/json",
         R"({"error":"not_found"})", {}},
    };
    QNetworkAccessManager http;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.setHealth({{"role", "appserver"}});
        if (c.answer)
            sim.setHealthAnswer(*c.answer);
        QUrl url(QStringLiteral("http://127.0.0.1/"));
        url.setPort(sim.port());
        url.setPath(QString::fromLatin1(c.path));
        QNetworkRequest request(url);
        // With manual handling the 302 and its Location header stay visible; a followed redirect
        // would report on the target instead.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        std::unique_ptr<QNetworkReply> reply(http.get(request));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return reply->isFinished(); }));
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), c.status);
        EXPECT_EQ(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), c.contentType);
        EXPECT_EQ(reply->rawHeader("Location"), c.location);
        const QByteArray body = reply->readAll();
        // An empty expected body stands for the default health body only when there is no
        // location. The redirect case has a location, so its body must really be empty.
        if (c.body.isEmpty() && c.location.isEmpty()) {
            EXPECT_EQ(Frame::parse(body.toStdString())["role"], "appserver");
        } else {
            EXPECT_EQ(body, c.body);
        }
    }
}

TEST_F(EngineSimTest, HeldRepliesGoOutLateWhenReleased)
{
    sim.holdReplies(QStringLiteral("set_theme"));
    client->send(request("set_theme", "a1", 0));
    client->send(request("set_theme", "a2", 1));
    client->send(request("get_readiness", "c3", 2));
    // Waiting for all three requests to be recorded gives the empty frame list below its meaning:
    // the simulator has read them and still sent nothing. No reply is scripted for get_readiness,
    // so c3 adds no frame.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sim.received().size() == 3; }));
    EXPECT_TRUE(client->frames().empty());

    // One release answers both held requests, oldest first, each with its own request id.
    EXPECT_EQ(sim.releaseHeld(QStringLiteral("set_theme"), {{"status", "success"}}), 2);
    ASSERT_TRUE(client->waitForFrames(2));
    EXPECT_EQ(client->frames()[0]["request_id"], "a1");
    EXPECT_EQ(client->frames()[1]["request_id"], "a2");
    // The first release emptied the queue, so a second one finds nothing to answer.
    EXPECT_EQ(sim.releaseHeld(QStringLiteral("set_theme"), {{"status", "success"}}), 0);
}

struct MixReplyOrderCase {
    const char* name;
    bool deferred;
    std::vector<std::string> replyOrder;  // request ids
};

class DemoEngineReplyOrderTest : public EngineSimTest, public ::testing::WithParamInterface<MixReplyOrderCase> {};

// Like an engine, the demo engine answers in the order it is asked, a long mix
// included; deferred, the mix reply follows the answers asked with it.
TEST_P(DemoEngineReplyOrderTest, TheMixReplyTakesItsTurn)
{
    DemoEngine demo(sim);
    // Deferring is switched on before the requests go out, so it already applies to the first mix
    // request.
    if (GetParam().deferred)
        demo.deferMixReplies();
    std::vector<std::string> replies;
    // The tap notes texts as the simulator sends them, so the order is the engine's own and not
    // that of the client's reads.
    sim.setSentTap([&replies](const QString& text) {
        const Frame frame = Frame::parse(text.toStdString());
        // Frames with an event key are pushes and are left out, so the list holds reply ids only.
        if (frame.contains("request_id") && !frame.contains("event"))
            replies.push_back(frame["request_id"].get<std::string>());
    });

    client->send(request("get_mix_content", "c1", 0));
    client->send(request("get_engine_capabilities", "c2", 1));

    ASSERT_TRUE(TestSupport::waitUntil([&] { return replies.size() >= 2; }));
    EXPECT_EQ(replies, GetParam().replyOrder);
}

INSTANTIATE_TEST_SUITE_P(MixReply, DemoEngineReplyOrderTest,
                         ::testing::Values(MixReplyOrderCase{"in_order", false, {"c1", "c2"}},
                                           MixReplyOrderCase{"deferred", true, {"c2", "c1"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineSimTest, TheDemoEngineAcknowledgesGesturesAndMovesItsPlayhead)
{
    // The demo engine also pushes reports as it plays, so replies are found by their request id.
    const DemoEngine demo(sim);
    const auto playback = [&](const char* id, int seq) {
        client->send(request("get_playback_state", id, seq));
        return client->replyTo(id)["playback"];
    };

    client->send(request("transport_pause", "a1", 0));
    EXPECT_EQ(client->replyTo("a1")["status"], "success");
    Frame seek = request("transport_seek_downbeat", "a2", 1);
    // The engine is paused at this point, so the position read back must still be exactly 40; a
    // running playhead would have moved past it.
    seek["downbeat"] = 40.0;
    seek["gesture_seq"] = 1;
    client->send(seek);
    EXPECT_EQ(client->replyTo("a2")["status"], "success");
    const Frame paused = playback("c3", 2);
    EXPECT_EQ(paused["is_playing"], false);
    EXPECT_DOUBLE_EQ(paused["current_downbeat"].get<double>(), 40.0);

    // An undo with nothing to undo is refused; after an edit it names the edit.
    client->send(request("undo_last_edit", "c4", 3));
    // The pause and the seek before this are not edits, so there is still nothing to undo.
    EXPECT_EQ(client->replyTo("c4")["code"], "nothing_to_undo");
    client->send(request("dismiss_vocal_rect", "c5", 4));
    // The reply to c5 is not awaited: requests are answered in order, so the edit is in place when
    // the undo is handled.
    client->send(request("undo_last_edit", "c6", 5));
    EXPECT_EQ(client->replyTo("c6")["undone"]["kind"], "dismiss");

    client->send(request("transport_play", "a7", 6));
    EXPECT_EQ(client->replyTo("a7")["status"], "success");
    EXPECT_EQ(playback("c8", 7)["is_playing"], true);
}

}  // namespace
