/*
 * Follows single requests through the link: how they are numbered, matched to replies, resent and
 * failed. Each test starts on a connected link whose cold-open frames are already through, scripts
 * the engine's answers per action, and reads both the caller's outcome and the frames that reached
 * the engine. Time passes on the virtual clock, so waits and timeouts can be checked to the
 * millisecond, while replies still cross a real socket and have to be waited for.
 */
#include "services/engine_link/busy_reject_exception.h"
#include "services/engine_link/request_timeout_exception.h"
#include "services/engine_link/web_socket_disconnected_exception.h"
#include "services/engine_link/web_socket_not_connected_exception.h"
#include "support/engine_link_fixture.h"
#include "support/task_runner.h"

#include <QSignalSpy>
#include <nlohmann/json.hpp>
#include <QCoroTask>

namespace {

using Frame = EngineSim::Frame;
using TestSupport::startRequest;

const QString kProbe = QStringLiteral("get_readiness");
// Shorter than a heartbeat interval, so only the busy waits move the clock.
constexpr qint64 kBusyStepMs = EngineHeartbeat::kIntervalMs / 2;

// A plain request without gesture_seq, so a resend after a busy reply takes a new id.
OrderedJson probe()
{
    return OrderedJson{{"action", "get_readiness"}, {"scope", "all"}};
}

EngineSim::Frames framesOf(const EngineSim& sim, const QString& action)
{
    return sim.receivedActions(action);
}

class EngineRequestTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        connectPastColdOpen();
    }
};

TEST_F(EngineRequestTest, IdsKeepCountingWhileClientSeqRestartsOnEverySocket)
{
    sim.reply(kProbe, {{"status", "success"}});
    const auto first = startRequest(service.sendRequest(probe()));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return first->done; }));
    ASSERT_TRUE(first->reply);

    service.connect(QStringLiteral("127.0.0.1"), sim.port());
    // Eleven frames are five cold-open ones, the probe, and five more for the second socket.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return mixStore.isConnected() && sim.received().size() >= 11; }));

    std::vector<std::pair<int, Frame>> frames;
    for (const EngineSim::ReceivedFrame& entry : sim.received())
        frames.emplace_back(entry.client, entry.frame);
    const int firstSocket = frames.front().first;
    std::vector<std::string> ids;
    std::vector<qint64> seqs;
    for (const auto& [client, frame] : frames) {
        ids.push_back(frame["request_id"].get<std::string>());
        seqs.push_back(frame["client_seq"].get<qint64>());
        // The frames keep the order in which keys were written: action first, then the request's
        // own fields, then request_id and client_seq. A sorted JSON type would put client_seq
        // second and break these checks.
        EXPECT_EQ(frame.items().begin().key(), "action");
        EXPECT_EQ(std::prev(frame.end()).key(), "client_seq");
    }
    // Both id prefixes draw on one counter that outlives the socket: the probe is c5 after f0 to
    // f4, and the new socket goes on with f6. client_seq counts per socket, so the same frames
    // carry 0 to 5 and then 0 to 4.
    EXPECT_EQ(ids, (std::vector<std::string>{"f0", "f1", "f2", "f3", "f4", "c5", "f6", "f7", "f8", "f9", "f10"}));
    EXPECT_EQ(seqs, (std::vector<qint64>{0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4}));
    EXPECT_EQ(frames[5].second.dump(), R"({"action":"get_readiness","scope":"all","request_id":"c5","client_seq":5})");
    EXPECT_NE(frames[6].first, firstSocket);
    EXPECT_EQ(service.lastClientSeq(), 4);
}

struct BusyCase {
    const char* name;
    // Held as JSON so that a row can give a number or a text.
    Frame hint;
    std::size_t framesSent;
    qint64 virtualMsTaken;
};

class EngineBusyRetryTest : public EngineRequestTest, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(EngineBusyRetryTest, GivesUpBusyAfterTheAllowedResends)
{
    const BusyCase& row = GetParam();
    sim.handle(kProbe, [this, &row](int client, const Frame& request) {
        sim.sendReply(client, request, EngineSim::busy(row.hint, QStringLiteral("library scan")));
    });
    const qint64 start = clock.monotonicMs();

    const auto outcome = startRequest(service.sendRequest(probe()));
    ASSERT_TRUE(driveUntil([&] { return outcome->done; }, kBusyStepMs));

    ASSERT_TRUE(outcome->failedWith<BusyRejectException>());
    try {
        // The stored exception is thrown again because its holder can be read only from the typed
        // object.
        std::rethrow_exception(outcome->error);
    } catch (const BusyRejectException& busy) {
        EXPECT_EQ(busy.heldBy(), QStringLiteral("library scan"));
    }
    const auto sent = framesOf(sim, kProbe);
    EXPECT_EQ(sent.size(), row.framesSent);
    std::set<std::string> ids;
    for (const Frame& frame : sent)
        ids.insert(frame["request_id"].get<std::string>());
    EXPECT_EQ(ids.size(), sent.size()) << "a plain request takes a new id for every attempt";
    EXPECT_EQ(clock.monotonicMs() - start, row.virtualMsTaken);
}

// A hint of 100 gives three sends with two waits between them, 2 x 100 = 200 ms, and the third
// busy reply ends the request. A wait of 5000 ms does not fit the retry window, so the first reply
// is final and no time passes. A text hint counts as no wait, yet the limit of three sends still
// holds.
INSTANTIATE_TEST_SUITE_P(Hints, EngineBusyRetryTest,
                         ::testing::Values(BusyCase{"hint_100_three_times", 100, 3, 200},
                                           BusyCase{"hint_5000_past_the_window", 5000, 1, 0},
                                           BusyCase{"hint_text_waits_nothing", "soon", 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineRequestTest, GestureKeepsItsIdAcrossBusyResends)
{
    int answers = 0;
    sim.handle(QStringLiteral("seek"), [this, &answers](int client, const Frame& request) {
        // The first two answers are busy and the third succeeds, which makes three sends. Unlike
        // the plain probe, a request with gesture_seq must carry the same id in all of them.
        sim.sendReply(client, request, ++answers < 3 ? EngineSim::busy(50) : Frame{{"status", "success"}});
    });

    const auto outcome = startRequest(service.sendRequest(OrderedJson{{"action", "seek"}, {"gesture_seq", 1}}));
    ASSERT_TRUE(driveUntil([&] { return outcome->done; }, kBusyStepMs));

    ASSERT_TRUE(outcome->reply);
    const auto sent = framesOf(sim, QStringLiteral("seek"));
    ASSERT_EQ(sent.size(), 3U);
    EXPECT_EQ(sent[0]["request_id"], sent[1]["request_id"]);
    EXPECT_EQ(sent[1]["request_id"], sent[2]["request_id"]);
}

TEST_F(EngineRequestTest, UnansweredRequestTimesOutAndItsLateReplyIsDropped)
{
    Frame held;
    // Zero means that nothing has arrived yet. The handler keeps the request without answering, so
    // its id can be used for the late reply.
    int heldClient = 0;
    sim.handle(kProbe, [&](int client, const Frame& request) {
        heldClient = client;
        held = request;
    });
    // Longer than the link's silence limit, and ending between two beats, so
    // the silence check has not run again when the late reply arrives.
    const auto outcome = startRequest(service.sendRequest(probe(), std::chrono::seconds(29)));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return heldClient != 0; }));
    // With 29 s allowed, the request counts as long and holds off the dead-link check. Otherwise
    // the link would be dropped at 16 s and the request would fail as disconnected, not as timed
    // out.
    EXPECT_EQ(service.longRequestsInFlight(), 1);

    clock.advanceMs(28'999);
    EXPECT_FALSE(outcome->done);
    clock.advanceMs(1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return outcome->done; }));
    EXPECT_TRUE(outcome->failedWith<RequestTimeoutException>());
    EXPECT_EQ(service.longRequestsInFlight(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("request timed out — a late reply will be dropped by the reply router")));

    sim.sendReply(heldClient, held, {{"status", "success"}});
    ASSERT_TRUE(TestSupport::waitUntil([this] { return service.droppedMessageCount() == 1; }));
    EXPECT_TRUE(log.contains(QStringLiteral("reply for unknown/settled request_id=") + EngineSim::requestIdOf(held)));
}

TEST_F(EngineRequestTest, ReplyWithoutRequestIdAnswersTheOldestWaitingRequest)
{
    sim.withhold(kProbe);
    const auto older = startRequest(service.sendRequest(probe()));
    const auto newer = startRequest(service.sendRequest(probe()));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return framesOf(sim, kProbe).size() == 2; }));

    // Both requests are at the engine by now, so it is their order alone that decides which one
    // this reply settles.
    sim.send(sim.lastClient(), {{"status", "success"}, {"answer", "anonymous"}});

    ASSERT_TRUE(TestSupport::waitUntil([&] { return older->done; }));
    ASSERT_TRUE(older->reply);
    EXPECT_EQ(older->reply->text("answer"), QStringLiteral("anonymous"));
    EXPECT_FALSE(newer->done);
    // Frames on one socket arrive in the order sent, so index 1 is the newer request, which must
    // still be waiting.
    EXPECT_TRUE(service.hasPendingCompleter(EngineSim::requestIdOf(framesOf(sim, kProbe)[1])));
}

TEST_F(EngineRequestTest, UnregisteredRefusalReRegistersOnceAndResends)
{
    int hookCalls = 0;
    service.setOnUnregisteredRefusal([&hookCalls]() -> QCoro::Task<bool> {
        ++hookCalls;
        co_return true;
    });
    const Frame refusal = {{"status", "error"}, {"error", "unregistered_connection"}};
    sim.replyOnce(QStringLiteral("request_song"), refusal);
    sim.replyOnce(QStringLiteral("request_song"), {{"status", "success"}});
    // Registration is refused every time. That refusal has to go straight to its caller, because
    // calling the hook for it would have registration trigger itself; the single hook call counted
    // below belongs to request_song.
    sim.reply(QStringLiteral("register_guest"), refusal);

    const auto song = startRequest(service.sendRequest(OrderedJson{{"action", "request_song"}}));
    const auto registration = startRequest(service.sendRequest(OrderedJson{{"action", "register_guest"}}));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return song->done && registration->done; }));

    ASSERT_TRUE(song->reply);
    EXPECT_EQ(song->reply->text("status"), QStringLiteral("success"));
    EXPECT_EQ(framesOf(sim, QStringLiteral("request_song")).size(), 2U);
    ASSERT_TRUE(registration->reply);
    EXPECT_EQ(registration->reply->text("error"), QStringLiteral("unregistered_connection"));
    EXPECT_EQ(hookCalls, 1);
}

TEST_F(EngineRequestTest, DropFailsWaitingRequestsAndNoSocketFailsAtOnce)
{
    sim.withhold(kProbe);
    const auto waiting = startRequest(service.sendRequest(probe()));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return framesOf(sim, kProbe).size() == 1; }));

    sim.stop();

    ASSERT_TRUE(TestSupport::waitUntil([&] { return waiting->done; }));
    EXPECT_TRUE(waiting->failedWith<WebSocketDisconnectedException>());
    // The clock has not moved since the drop, so no retry has run and there is still no socket for
    // the next two calls. send() reports this by returning false, sendRequest() by throwing.
    EXPECT_EQ(mixStore.wsStatus(), MixStore::kStatusReconnecting);
    EXPECT_FALSE(service.send(probe()));
    EXPECT_THROW(TestSupport::run(service.sendRequest(probe())), WebSocketNotConnectedException);
}

}  // namespace
