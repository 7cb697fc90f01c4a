#include "state/guest_session_store.h"

#include "services/album_art/album_art_service.h"
#include "services/guests/guest_requests.h"
#include "services/guests/guest_session_link.h"
#include "support/engine_link_fixture.h"
#include "support/sent_frame.h"
#include "support/task_runner.h"

#include <QSignalSpy>

#include <memory>
#include <vector>

namespace {

using Frame = EngineSim::Frame;
using TestSupport::withoutIds;

const QString kRegister = QStringLiteral("register_guest");
const QString kHostInstallId = QStringLiteral("0f3c2a7e-5b1d-4c8e-9a6f-2d4b8e1c7a90");
const Frame kGuestClass = {{"status", "success"}, {"connection_class", "guest"}};
const Frame kUnregistered = {{"status", "error"}, {"error", "unregistered_connection"}};

// The store wired to the link as start-up wires it, with the root gate's
// part played here: every finished hand-shake is handed to the store.
class GuestSessionStoreTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        mixStore.setNeedsLibraryOnboarding(false);
        answerHeartbeats();
        QObject::connect(&service, &WebSocketService::socketClosed, &session, &GuestSessionStore::handleSocketClosed);
        QObject::connect(&service, &WebSocketService::handshakeFinished, &session,
                         [this] { TestSupport::start(session.handleSocketConnected()); });
        service.setOnUnregisteredRefusal([this] { return session.handleUnregisteredRefusal(); });
    }

    GuestSessionStore::Wiring wiring()
    {
        GuestSessionStore::Wiring wiring;
        wiring.identity = [] { return GuestIdentity{QStringLiteral("guest-1"), std::nullopt}; };
        wiring.mix = &mixStore;
        wiring.setGuestMode = [this](bool on) { service.setGuestMode(on); };
        wiring.hostIdentity = &hostIdentity;
        wiring.albumArt = &art;
        return wiring;
    }

    // Starts a direct join of the engine; the outcome ends with the journey's dial.
    std::shared_ptr<TestSupport::Started<void>> startJoin()
    {
        return TestSupport::start(session.joinDirect(QStringLiteral("127.0.0.1"), QStringLiteral("s3cret"), sim.port(),
                                         kHostInstallId));
    }

    void joinAsGuest()
    {
        sim.reply(kRegister, kGuestClass);
        const auto joining = startJoin();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return joining->done; }));
        ASSERT_EQ(session.phase(), GuestJoinPhase::joined);
    }

    [[nodiscard]] std::size_t registrations() const { return sim.receivedActions(kRegister).size(); }

    AlbumArtService art;
    GuestSessionStore session{wiring(), guestSessionLinkOf(service), clock};
};

TEST_F(GuestSessionStoreTest, ADirectJoinDialsInGuestModeRegistersAndLeavesOffTheLink)
{
    sim.reply(kRegister, kGuestClass);
    EXPECT_FALSE(service.guestMode());
    const auto joining = startJoin();
    EXPECT_EQ(session.phase(), GuestJoinPhase::connecting);
    EXPECT_TRUE(service.guestMode()) << "on from the moment the store dials";
    EXPECT_EQ(session.host()->addressAndPort(), QStringLiteral("127.0.0.1:") + QString::number(sim.port()));
    EXPECT_EQ(hostIdentity.lastLearnedIdFor(session.host()->addressAndPort()), kHostInstallId);
    EXPECT_EQ(art.baseUrl(), QStringLiteral("http://127.0.0.1:6790"));

    ASSERT_TRUE(TestSupport::waitUntil([&] { return joining->done; }));
    EXPECT_EQ(session.phase(), GuestJoinPhase::joined);
    EXPECT_TRUE(service.guestMode());
    EXPECT_EQ(session.connectionClass(), ConnectionClass::guest);
    EXPECT_EQ(mixStore.connectionClass(), ConnectionClass::guest);
    ASSERT_EQ(registrations(), 1U);
    EXPECT_EQ(withoutIds(sim.receivedActions(kRegister).front()),
              (Frame{{"action", "register_guest"}, {"join_secret", "s3cret"}, {"guid", "guest-1"}}));

    session.leave();
    EXPECT_EQ(session.phase(), GuestJoinPhase::idle);
    EXPECT_FALSE(service.guestMode());
    EXPECT_FALSE(session.payload().has_value());
    EXPECT_TRUE(art.baseUrl().isEmpty()) << "no album art once the session is torn down";
}

enum class Ending { refused, windowClosed, revoked, leftParty };

struct GuestModeCase {
    const char* name;
    Ending ending;
    GuestJoinPhase phase;
    std::optional<GuestJoinFailure> failure;
};

class GuestModeEnds : public GuestSessionStoreTest, public ::testing::WithParamInterface<GuestModeCase> {};

TEST_P(GuestModeEnds, WhenTheJourneyEndsIsRefusedOrIsTornDown)
{
    const GuestModeCase& row = GetParam();
    switch (row.ending) {
    case Ending::refused: {
        sim.reply(kRegister, {{"status", "error"}, {"code", "guests_not_allowed"}, {"message", "Guests are off"}});
        const auto joining = startJoin();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return joining->done; }));
        EXPECT_EQ(session.diagnostic(), QStringLiteral("Guests are off"));
        break;
    }
    case Ending::windowClosed: {
        sim.stop();
        const auto joining = startJoin();
        ASSERT_TRUE(service.guestMode());
        clock.advanceMs(GuestSessionStore::kHandshakeWindowMs);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return joining->done; }));
        EXPECT_EQ(session.endedJourney(), session.journey());
        EXPECT_TRUE(log.contains(QStringLiteral("the handshake window closed with no registration")));
        break;
    }
    case Ending::revoked: {
        joinAsGuest();
        QSignalSpy closed(&service, &WebSocketService::socketClosed);
        ASSERT_TRUE(sim.closeClient(sim.lastClient(), QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("off")));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return closed.count() > 0; }));
        break;
    }
    case Ending::leftParty:
        joinAsGuest();
        session.leaveParty();
        break;
    }
    EXPECT_EQ(session.phase(), row.phase);
    EXPECT_EQ(session.failure(), row.failure);
    EXPECT_FALSE(service.guestMode());
}

INSTANTIATE_TEST_SUITE_P(
    Guests, GuestModeEnds,
    ::testing::Values(GuestModeCase{"refused", Ending::refused, GuestJoinPhase::failed, GuestJoinFailure::guestsOff},
                      GuestModeCase{"window_closed", Ending::windowClosed, GuestJoinPhase::failed, GuestJoinFailure::network},
                      GuestModeCase{"revoked", Ending::revoked, GuestJoinPhase::failed, GuestJoinFailure::guestsOff},
                      GuestModeCase{"left_party", Ending::leftParty, GuestJoinPhase::entry, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct CloseCase {
    const char* name;
    bool joining;
    QWebSocketProtocol::CloseCode code;
    GuestJoinPhase phase;
};

class GuestSocketClose : public GuestSessionStoreTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(GuestSocketClose, OnlyARevokedAccessDuringAJourneyEndsIt)
{
    const CloseCase& row = GetParam();
    connectToSim();
    if (row.joining) {
        session.beginJoin();
        service.setGuestMode(true);
    }
    const qint64 journeyBefore = session.journey();
    QSignalSpy closed(&service, &WebSocketService::socketClosed);
    ASSERT_TRUE(sim.closeClient(sim.lastClient(), row.code, QStringLiteral("guests are off")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return closed.count() > 0; }));

    EXPECT_EQ(session.phase(), row.phase);
    if (row.phase != GuestJoinPhase::failed) {
        EXPECT_EQ(session.journey(), journeyBefore);
        return;
    }
    EXPECT_EQ(session.failure(), GuestJoinFailure::guestsOff);
    EXPECT_EQ(session.diagnostic(), QStringLiteral("guests are off"));
    EXPECT_EQ(session.endedJourney(), session.journey()) << "the journey was stated as over";
    EXPECT_GT(session.journey(), journeyBefore);
    EXPECT_FALSE(service.guestMode());
    EXPECT_TRUE(log.contains(QStringLiteral("host revoked guest access (close 1008) guests are off")));
    EXPECT_TRUE(log.contains(QStringLiteral("join failed: guestsOff")));
}

INSTANTIATE_TEST_SUITE_P(
    Guests, GuestSocketClose,
    ::testing::Values(CloseCase{"normal_close_while_joining", true, QWebSocketProtocol::CloseCodeNormal, GuestJoinPhase::entry},
                      CloseCase{"revoked_while_idle", false, QWebSocketProtocol::CloseCodePolicyViolated, GuestJoinPhase::idle},
                      CloseCase{"revoked_while_joining", true, QWebSocketProtocol::CloseCodePolicyViolated,
                                GuestJoinPhase::failed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuestSessionStoreTest, BeginJoinStartsAJourneyAndLeaveEndsItOffTheLink)
{
    connectToSim();
    QSignalSpy changed(&session, &GuestSessionStore::changed);
    session.beginJoin();
    EXPECT_EQ(session.phase(), GuestJoinPhase::entry);
    EXPECT_EQ(session.journey(), 1);
    EXPECT_EQ(changed.count(), 1);

    service.setGuestMode(true);
    session.leave();
    EXPECT_EQ(session.phase(), GuestJoinPhase::idle);
    EXPECT_EQ(session.journey(), 2);
    EXPECT_FALSE(service.guestMode());
    EXPECT_FALSE(session.consumePairedNotice().has_value());
}

TEST_F(GuestSessionStoreTest, ARefusedGuestRequestReRegistersOnceAndIsAnsweredOnItsResend)
{
    joinAsGuest();
    sim.replyOnce(QStringLiteral("get_requests"), kUnregistered);
    sim.replyOnce(QStringLiteral("get_requests"), {{"status", "success"}, {"clip_ids", Frame::array({"c1"})}});
    GuestRequests requests(service);

    const QStringList ids = TestSupport::run(requests.getRequests(QStringLiteral("main")));

    EXPECT_EQ(ids, QStringList{QStringLiteral("c1")});
    EXPECT_EQ(registrations(), 2U) << "the join and one re-registration";
    EXPECT_EQ(sim.receivedActions(QStringLiteral("get_requests")).size(), 2U) << "the refused request went out once more";
    EXPECT_EQ(session.phase(), GuestJoinPhase::joined);
    EXPECT_TRUE(log.contains(QStringLiteral("re-registered after an unregistered_connection refusal")));
}

struct ReregistrationCase {
    const char* name;
    bool joined;
    bool concurrent;               // all calls start at once, while the registration is unanswered
    bool firstAnswerBroken;        // the first re-registration's answer cannot be read
    std::vector<qint64> callsAtMs; // when each call starts, after the first
    std::vector<bool> answers;
    std::size_t reregistrations;
    bool suppressed;               // the suppression warning was logged
};

class GuestReregistration : public GuestSessionStoreTest, public ::testing::WithParamInterface<ReregistrationCase> {};

TEST_P(GuestReregistration, IsSharedWhileInFlightAndPausedForThreeSeconds)
{
    const ReregistrationCase& row = GetParam();
    if (row.joined) {
        joinAsGuest();
    } else {
        connectToSim();
        session.beginJoin();
    }
    const std::size_t before = registrations();
    if (row.firstAnswerBroken)
        sim.replyOnce(kRegister, {{"status", "success"}, {"connection_class", "Host"}});
    std::vector<bool> answers;
    if (row.concurrent) {
        sim.holdReplies(kRegister);
        std::vector<std::shared_ptr<TestSupport::Started<bool>>> calls;
        for (std::size_t call = 0; call < row.callsAtMs.size(); ++call)
            calls.push_back(TestSupport::start(session.handleUnregisteredRefusal()));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return registrations() > before; }));
        EngineLinkFixture::settle();
        sim.releaseHeld(kRegister, kGuestClass);
        for (const auto& call : calls) {
            ASSERT_TRUE(TestSupport::waitUntil([&] { return call->done; }));
            answers.push_back(call->result.value_or(false));
        }
    } else {
        const qint64 startMs = clock.monotonicMs();
        for (const qint64 atMs : row.callsAtMs) {
            clock.advanceMs(startMs + atMs - clock.monotonicMs());
            answers.push_back(TestSupport::run(session.handleUnregisteredRefusal()));
        }
    }
    EXPECT_EQ(answers, row.answers);
    EXPECT_EQ(registrations() - before, row.reregistrations);
    EXPECT_EQ(log.contains(QStringLiteral("re-registration suppressed — one was attempted moments ago")), row.suppressed);
}

INSTANTIATE_TEST_SUITE_P(
    Guests, GuestReregistration,
    ::testing::Values(
        ReregistrationCase{"not_joined", false, false, false, {0}, {false}, 0, false},
        ReregistrationCase{"two_at_once", true, true, false, {0, 0}, {true, true}, 1, false},
        ReregistrationCase{"again_within_three_seconds", true, false, false, {0, 1000}, {true, false}, 1, true},
        ReregistrationCase{"again_after_three_seconds", true, false, false, {0, 3000}, {true, true}, 2, false},
        ReregistrationCase{"failed_then_after_three_seconds", true, false, true, {0, 1000, 3000}, {false, false, true}, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
