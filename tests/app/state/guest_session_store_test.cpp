/*
 * Drives GuestSessionStore through joins, registrations and the ways a session ends. One group of
 * tests runs over the link service against a simulated engine: a finished hand-shake is handed to
 * the store, which checks the engine's install id, registers and takes over the connection class
 * from the answer. Another group uses a link that merely records dialled addresses, for journeys
 * decided before a socket opens. A third adds an account, stored pairings and a fixed key pair.
 * Windows and pauses pass when a test advances the virtual clock, whereas replies over the socket
 * are waited for.
 */
#include "state/guest_session_store.h"

#include "constants/build_settings.h"
#include "models/engine/register_guest_result.h"
#include "pairing_sealer.h"
#include "services/accounts/auth_api_error.h"
#include "services/album_art/album_art_service.h"
#include "services/guests/guest_requests.h"
#include "services/guests/guest_session_link.h"
#include "services/guests/join_link.h"
#include "services/pairing/pairing_credential_store.h"
#include "services/pairing/x25519_pairing_crypto.h"
#include "support/engine_link_fixture.h"
#include "support/fake_secure_store.h"
#include "support/fake_service_browsers.h"
#include "support/memory_preference_store.h"
#include "support/recording_guest_link.h"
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
// On this error the link service calls the hook installed in SetUp and, if that reports success,
// sends the refused request once more.
const Frame kUnregistered = {{"status", "error"}, {"error", "unregistered_connection"}};
const QString kEngineState = QStringLiteral("get_engine_state");
const Frame kEngineStateAnswer = {{"status", "success"}, {"state", {{"is_playing", false}}}};

// The store wired to the link as start-up wires it, with the root gate's
// part played here: every finished hand-shake is handed to the store.
class GuestSessionStoreTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        mixStore.setNeedsLibraryOnboarding(false);
        answerHeartbeats();
        // The store registers with an engine that names the install id of the join and with no
        // other, so the simulator has to carry the id that startJoin passes.
        sim.setHostInstallId(kHostInstallId);
        sim.reply(kEngineState, kEngineStateAnswer);
        QObject::connect(&service, &WebSocketService::socketClosed, &session, &GuestSessionStore::handleSocketClosed);
        // The handler returns a task. It is started here and left to run, because a slot cannot
        // wait for it.
        QObject::connect(&service, &WebSocketService::handshakeFinished, &session,
                         [this] { TestSupport::start(session.handleSocketConnected()); });
        service.setOnUnregisteredRefusal([this] { return session.handleUnregisteredRefusal(); });
    }

    // Called while session is being constructed, so it may use nothing but the base fixture's
    // members and those declared before session.
    GuestSessionStore::Wiring wiring()
    {
        GuestSessionStore::Wiring wiring;
        // An identity with a guid and no account makes the store register as a plain guest,
        // without pairing or host proof.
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
        // The join has already begun when this returns, so a test can look at the connecting phase
        // before the hand-shake is through.
        return TestSupport::start(session.joinDirect(QStringLiteral("127.0.0.1"), QStringLiteral("s3cret"), sim.port(),
                                         kHostInstallId));
    }

    // The assertions leave this helper and not the calling test, which goes on after a failed
    // join. The reply stays in force, so later registrations get the same answer unless a test
    // sets another.
    void joinAsGuest()
    {
        sim.reply(kRegister, kGuestClass);
        const auto joining = startJoin();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return joining->done; }));
        ASSERT_EQ(session.phase(), GuestJoinPhase::joined);
    }

    // Counts what the engine has received since the start of the test, the join's own registration
    // included.
    [[nodiscard]] std::size_t registrations() const { return sim.receivedActions(kRegister).size(); }

    // Has to stand before session, whose construction calls wiring() and passes on this object's
    // address.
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
    // The art address takes its host from the join but has port 6790, not the port the simulator
    // listens on.
    EXPECT_EQ(art.baseUrl(), QStringLiteral("http://127.0.0.1:6790"));

    ASSERT_TRUE(TestSupport::waitUntil([&] { return joining->done; }));
    EXPECT_EQ(session.phase(), GuestJoinPhase::joined);
    // The join leaves the engine's address recorded under the install id it named. A later lookup
    // uses such a record to prefer a known host over a newcomer.
    EXPECT_EQ(hostIdentity.lastLearnedIdFor(session.host()->addressAndPort()), kHostInstallId);
    EXPECT_TRUE(service.guestMode());
    EXPECT_EQ(session.connectionClass(), ConnectionClass::guest);
    EXPECT_EQ(mixStore.connectionClass(), ConnectionClass::guest);
    ASSERT_EQ(registrations(), 1U);
    // Compares the whole frame apart from its ids, so an extra field, such as one about an
    // account, would fail the test too.
    EXPECT_EQ(withoutIds(sim.receivedActions(kRegister).front()),
              (Frame{{"action", "register_guest"}, {"join_secret", "s3cret"}, {"guid", "guest-1"}}));

    session.leave();
    EXPECT_EQ(session.phase(), GuestJoinPhase::idle);
    EXPECT_FALSE(service.guestMode());
    EXPECT_FALSE(session.payload().has_value());
    EXPECT_TRUE(art.baseUrl().isEmpty()) << "no album art once the session is torn down";
}

// The ways a journey can end here. Each value has its own branch in the test, which brings the
// link to that point before the common checks run.
enum class Ending { refused, windowClosed, revoked, leftParty };

struct GuestModeCase {
    const char* name;
    Ending ending;
    GuestJoinPhase phase;
    // Empty when the journey ended without a failure, as it does when the guest leaves the party.
    std::optional<GuestJoinFailure> failure;
};

// The base is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class GuestModeEnds : public GuestSessionStoreTest, public ::testing::WithParamInterface<GuestModeCase> {};

TEST_P(GuestModeEnds, WhenTheJourneyEndsIsRefusedOrIsTornDown)
{
    const GuestModeCase& row = GetParam();
    switch (row.ending) {
    case Ending::refused: {
        // The code selects the failure, and the message is kept word for word as the diagnostic.
        sim.reply(kRegister, {{"status", "error"}, {"code", "guests_not_allowed"}, {"message", "Guests are off"}});
        const auto joining = startJoin();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return joining->done; }));
        EXPECT_EQ(session.diagnostic(), QStringLiteral("Guests are off"));
        break;
    }
    case Ending::windowClosed: {
        // With the engine stopped no hand-shake can arrive, which leaves the window as the one
        // thing that can end the join.
        sim.stop();
        const auto joining = startJoin();
        ASSERT_TRUE(service.guestMode());
        // Advancing by exactly the length of the window is enough to close it.
        clock.advanceMs(GuestSessionStore::kHandshakeWindowMs);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return joining->done; }));
        EXPECT_EQ(session.endedJourney(), session.journey());
        EXPECT_TRUE(log.contains(QStringLiteral("the handshake window closed with no registration")));
        break;
    }
    case Ending::revoked: {
        joinAsGuest();
        // Created before the close so that the signal cannot be missed. The store's slot was
        // connected earlier, in SetUp, and so has run by the time the spy counts.
        QSignalSpy closed(&service, &WebSocketService::socketClosed);
        // A policy violation is close code 1008, which the store reads as the host taking guest
        // access back.
        ASSERT_TRUE(sim.closeClient(sim.lastClient(), QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("off")));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return closed.count() > 0; }));
        break;
    }
    // Leaving the party returns to the entry phase without a failure, whereas leave() goes back to
    // idle.
    case Ending::leftParty:
        joinAsGuest();
        session.leaveParty();
        break;
    }
    EXPECT_EQ(session.phase(), row.phase);
    EXPECT_EQ(session.failure(), row.failure);
    // Common to all four endings: guest mode must not outlive the journey that switched it on.
    EXPECT_FALSE(service.guestMode());
}

// A refused registration and a later revocation end in the same failure, guestsOff, while a window
// that closes without an answer is put down to the network.
INSTANTIATE_TEST_SUITE_P(
    Guests, GuestModeEnds,
    ::testing::Values(GuestModeCase{"refused", Ending::refused, GuestJoinPhase::failed, GuestJoinFailure::guestsOff},
                      GuestModeCase{"window_closed", Ending::windowClosed, GuestJoinPhase::failed, GuestJoinFailure::network},
                      GuestModeCase{"revoked", Ending::revoked, GuestJoinPhase::failed, GuestJoinFailure::guestsOff},
                      GuestModeCase{"left_party", Ending::leftParty, GuestJoinPhase::entry, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// One way the engine closes the socket and the phase the store must be in afterwards.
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
        // beginJoin goes no further than the entry phase and does not dial, so guest mode is
        // switched on by hand.
        session.beginJoin();
        service.setGuestMode(true);
    }
    // The number tells journeys apart. It has to stay the same after a close that does not matter
    // and grow after one that ends the journey.
    const qint64 journeyBefore = session.journey();
    QSignalSpy closed(&service, &WebSocketService::socketClosed);
    ASSERT_TRUE(sim.closeClient(sim.lastClient(), row.code, QStringLiteral("guests are off")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return closed.count() > 0; }));

    EXPECT_EQ(session.phase(), row.phase);
    // For the closes that end nothing, an unchanged journey number completes the checks. What
    // follows applies to a revocation alone.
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

// It takes both a journey and close code 1008 to fail: a normal close leaves the entry phase
// standing, and a revocation while idle leaves the store idle.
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
    // Both starting and leaving take a new number: 1 after beginJoin, 2 after leave.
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
    // Single replies are used up in order, so the first request is refused and its resend gets the
    // clip ids.
    sim.replyOnce(QStringLiteral("get_requests"), kUnregistered);
    sim.replyOnce(QStringLiteral("get_requests"), {{"status", "success"}, {"clip_ids", Frame::array({"c1"})}});
    GuestRequests requests(service);

    // The caller waits through the refusal, the new registration and the resend, and sees nothing
    // but the final answer.
    const QStringList ids = TestSupport::run(requests.getRequests(QStringLiteral("main")));

    EXPECT_EQ(ids, QStringList{QStringLiteral("c1")});
    EXPECT_EQ(registrations(), 2U) << "the join and one re-registration";
    EXPECT_EQ(sim.receivedActions(QStringLiteral("get_requests")).size(), 2U) << "the refused request went out once more";
    EXPECT_EQ(session.phase(), GuestJoinPhase::joined);
    EXPECT_TRUE(log.contains(QStringLiteral("re-registered after an unregistered_connection refusal")));
}

// One series of refusals handed to the store, with what each call must return and how many
// registrations the engine may receive.
struct ReregistrationCase {
    const char* name;
    bool joined;
    bool concurrent;               // all calls start at once, while the registration is unanswered
    bool firstAnswerBroken;        // the first re-registration's answer cannot be read
    std::vector<qint64> callsAtMs; // when each call starts, after the first
    // The return value for each call, in the order of callsAtMs, so both lists need the same
    // length. True means the connection is registered again.
    std::vector<bool> answers;
    // Counted from after the join, so the join's own registration is not included.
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
        // The link is open and a journey has begun, but nothing was registered yet, so there is no
        // registration to repeat.
        connectToSim();
        session.beginJoin();
    }
    const std::size_t before = registrations();
    // "Host" with a capital is no known connection class, which makes the answer unreadable. It is
    // used once; later registrations get the guest answer that joinAsGuest left in place.
    if (row.firstAnswerBroken)
        sim.replyOnce(kRegister, {{"status", "success"}, {"connection_class", "Host"}});
    std::vector<bool> answers;
    if (row.concurrent) {
        // Holding the reply keeps the first registration unanswered, so the second call meets it
        // in flight.
        sim.holdReplies(kRegister);
        std::vector<std::shared_ptr<TestSupport::Started<bool>>> calls;
        for (std::size_t call = 0; call < row.callsAtMs.size(); ++call)
            calls.push_back(TestSupport::start(session.handleUnregisteredRefusal()));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return registrations() > before; }));
        // Gives a second registration the chance to arrive if one was sent, since the count below
        // must show just one.
        EngineLinkFixture::settle();
        // A single answer completes both calls with true, because they share one registration.
        sim.releaseHeld(kRegister, kGuestClass);
        for (const auto& call : calls) {
            ASSERT_TRUE(TestSupport::waitUntil([&] { return call->done; }));
            answers.push_back(call->result.value_or(false));
        }
    } else {
        const qint64 startMs = clock.monotonicMs();
        for (const qint64 atMs : row.callsAtMs) {
            // Moves to a time measured from the start of the series, not from the previous call.
            // For 0, 1000 and 3000 the steps are 0, 1000 and 2000 ms when the calls themselves
            // take no virtual time.
            clock.advanceMs(startMs + atMs - clock.monotonicMs());
            answers.push_back(TestSupport::run(session.handleUnregisteredRefusal()));
        }
    }
    EXPECT_EQ(answers, row.answers);
    EXPECT_EQ(registrations() - before, row.reregistrations);
    EXPECT_EQ(log.contains(QStringLiteral("re-registration suppressed — one was attempted moments ago")), row.suppressed);
}

// The pause also follows a failed attempt. In the last row the call at 0 sends a registration and
// fails, the one at 1000 is suppressed without sending, and the one at 3000 sends again and
// succeeds, which makes two. Exactly 3000 ms is already late enough.
INSTANTIATE_TEST_SUITE_P(
    Guests, GuestReregistration,
    ::testing::Values(
        ReregistrationCase{"not_joined", false, false, false, {0}, {false}, 0, false},
        ReregistrationCase{"two_at_once", true, true, false, {0, 0}, {true, true}, 1, false},
        ReregistrationCase{"again_within_three_seconds", true, false, false, {0, 1000}, {true, false}, 1, true},
        ReregistrationCase{"again_after_three_seconds", true, false, false, {0, 3000}, {true, true}, 2, false},
        ReregistrationCase{"failed_then_after_three_seconds", true, false, true, {0, 1000, 3000}, {false, false, true}, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Journeys that end before a socket opens: the link only records the dial.
class GuestJourneyStartTest : public ::testing::Test {
protected:
    // Runs while session is being constructed, so the members it uses have to stay declared above
    // session.
    GuestSessionStore::Wiring wiring()
    {
        GuestSessionStore::Wiring wiring;
        // Read at each call and not copied into the wiring, so a test can change the identity
        // after the store has been built.
        wiring.identity = [this] { return identity; };
        wiring.browsers = browsers.factory();
        wiring.hostIdentity = &hostIdentity;
        wiring.lanHostProof = [this](QString, QString) -> QCoro::Task<QString> {
            // Counted before the error is thrown, so a request that fails counts as well.
            ++proofsAsked;
            if (proofError)
                std::rethrow_exception(proofError);
            co_return QStringLiteral("proof");
        };
        return wiring;
    }


    AppLogCapture log;
    VirtualClock clock;
    HostIdentity hostIdentity{clock};
    FakeServiceBrowsers browsers;
    GuestIdentity identity{QStringLiteral("guest-1"), std::nullopt};
    // Null lets the proof succeed; otherwise this very exception comes out of the request.
    std::exception_ptr proofError;
    int proofsAsked = 0;
    QStringList dialled;
    // The recording link writes into dialled, which therefore has to be declared before session.
    GuestSessionStore session{wiring(), TestSupport::recordingGuestLink(dialled), clock};
    // The phases the store notified, in order.
    QList<GuestJoinPhase> phaseAtChange;
    // Records the phase at the moment of each signal, so a phase passed through briefly is caught
    // even if the final phase does not show it.
    QMetaObject::Connection phaseTap =
        QObject::connect(&session, &GuestSessionStore::changed, [this] { phaseAtChange.append(session.phase()); });
    const QString link = buildJoinPayload(kHostInstallId, QStringLiteral("s3cret"));
};

struct TypedJoinCase {
    const char* name;
    const char* link;  // null: a valid join link
    // Null submits the link without an address, which would start a browse if the link were valid.
    const char* address;
    std::optional<GuestJoinFailure> failure;
    std::optional<QString> message;
    QStringList dialled;
};

class GuestTypedJoin : public GuestJourneyStartTest, public ::testing::WithParamInterface<TypedJoinCase> {};

TEST_P(GuestTypedJoin, ParsesTheLinkAndTheAddressBeforeItDialsWithoutABrowse)
{
    const TypedJoinCase& row = GetParam();
    const QString typedLink = row.link ? QString::fromUtf8(row.link) : link;
    const auto joining = row.address ? TestSupport::start(session.submitCodeAtAddress(typedLink, QString::fromUtf8(row.address)))
                                     : TestSupport::start(session.submitCode(typedLink));
    // Checked without waiting: the parsing and the dial, or the failure, are done before the join
    // first has to wait.
    EXPECT_EQ(session.failure(), row.failure);
    EXPECT_EQ(session.failureMessage(), row.message);
    EXPECT_EQ(dialled, row.dialled);
    EXPECT_EQ(browsers.made(), 0) << "a typed address and a bad link never browse";
    EXPECT_FALSE(phaseAtChange.contains(GuestJoinPhase::discovering));
    if (row.failure) {
        EXPECT_EQ(session.phase(), GuestJoinPhase::failed);
    }
}

// A bad link is reported as badCode whether or not an address came with it. An IPv6 address has a
// sentence of its own, and an address without a port gets 6789.
INSTANTIATE_TEST_SUITE_P(
    Guests, GuestTypedJoin,
    ::testing::Values(
        TypedJoinCase{"not_a_link", "hello", nullptr, GuestJoinFailure::badCode, QStringLiteral("That isn't a link."), {}},
        TypedJoinCase{"not_a_link_at_an_address", "hello", "192.168.1.20", GuestJoinFailure::badCode,
                      QStringLiteral("That isn't a link."), {}},
        TypedJoinCase{"ipv6_address", nullptr, "[fe80::1]:6789", GuestJoinFailure::badHostAddress,
                      GuestSessionStore::kIpv6AddressSentence, {}},
        TypedJoinCase{"address_without_port", nullptr, "192.168.1.20", std::nullopt, std::nullopt,
                      {QStringLiteral("192.168.1.20:6789")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuestJourneyStartTest, AHostFoundAfterRetryIsIgnored)
{
    // Prepares what the service resolves to. The store hears nothing of it until the service is
    // announced below.
    browsers.resolutions[QStringLiteral("Studio")] = FakeServiceBrowsers::resolved(
        QStringLiteral("Studio"), {QStringLiteral("192.168.1.9")}, 6789, {{"install_id", kHostInstallId}, {"mix_mgr_port", "6789"}});
    const auto joining = TestSupport::start(session.submitCode(link));
    ASSERT_EQ(session.phase(), GuestJoinPhase::discovering);
    // The browser may appear a little after the join has started, and the announcement further
    // down needs it.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return browsers.latest() != nullptr; }));
    // Abandons the lookup and drops the link's payload, while the task of the join is still
    // running.
    session.retry();
    EXPECT_EQ(session.phase(), GuestJoinPhase::entry);
    EXPECT_FALSE(session.payload().has_value());

    browsers.latest()->announce(QStringLiteral("Studio"));
    // Lets the window pass in which the lookup listens for rival claims, so that the abandoned
    // task can finish. Its result must change neither the phase nor the host.
    clock.advanceMs(HostDiscoveryService::kRivalWindowMs);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return joining->done; }));
    EXPECT_EQ(session.phase(), GuestJoinPhase::entry);
    EXPECT_FALSE(session.host().has_value());
    EXPECT_TRUE(dialled.isEmpty());
}

TEST_F(GuestJourneyStartTest, ALinkWhoseHostNeverAnswersFailsWithHostNotFound)
{
    const auto joining = TestSupport::start(session.submitCode(link));
    // No service is announced, so the lookup time runs out with nothing found.
    clock.advanceMs(GuestSessionStore::kJoinLookupMs);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return joining->done; }));
    EXPECT_EQ(session.failure(), GuestJoinFailure::hostNotFound);
    EXPECT_TRUE(dialled.isEmpty());
}

// A set of services on the local network that all claim the link's install id, and what the store
// must do about them.
struct LanClaimCase {
    const char* name;
    QStringList claimants;  // "address:port" of each service advertising the link's install id, in order
    std::optional<QString> answeredBefore;  // the address that already answered with the id
    QStringList dialled;
    std::optional<QString> message;
};

class GuestLanClaims : public GuestJourneyStartTest, public ::testing::WithParamInterface<LanClaimCase> {};

TEST_P(GuestLanClaims, DialOnlyTheHostTheLinkNamesWithoutDoubt)
{
    const LanClaimCase& row = GetParam();
    // Marks one address as having answered with the link's id before, which sets it apart from
    // mere claimants.
    if (row.answeredBefore)
        hostIdentity.learn(*row.answeredBefore, kHostInstallId);
    for (int i = 0; i < row.claimants.size(); ++i) {
        const QStringList addressAndPort = row.claimants[i].split(u':');
        // The names differ by index, so two services at the same address still count as two
        // announcements.
        const QString name = QStringLiteral("Engine %1").arg(i);
        browsers.resolutions[name] = FakeServiceBrowsers::resolved(
            name, {addressAndPort[0]}, addressAndPort[1].toInt(), {{"install_id", kHostInstallId}});
    }
    const auto joining = TestSupport::start(session.submitCode(link));
    // Announcements go to the browser in use, so the browse has to have started first.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return browsers.starts() == 1; }));
    for (int i = 0; i < row.claimants.size(); ++i)
        browsers.latest()->announce(QStringLiteral("Engine %1").arg(i));
    clock.advanceMs(GuestSessionStore::kJoinLookupMs);
    // Waits for a dial or a failure instead of the end of the task, because the recording link
    // opens no socket and so gives a dialled journey no hand-shake.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !dialled.isEmpty() || session.phase() == GuestJoinPhase::failed; }));

    EXPECT_EQ(dialled, row.dialled);
    EXPECT_EQ(session.failureMessage(), row.message);
    if (row.message) {
        EXPECT_EQ(session.failure(), GuestJoinFailure::hostNotFound);
    }
}

// Claims are told apart by address and not by name, so one address under two names is dialled
// once. Two unknown addresses are not dialled at all, and the message lists them in the order of
// announcement. An address that answered before wins even when a newcomer is announced first.
INSTANTIATE_TEST_SUITE_P(
    Guests, GuestLanClaims,
    ::testing::Values(
        LanClaimCase{"one_newcomer", {QStringLiteral("192.168.1.9:6789")}, std::nullopt, {QStringLiteral("192.168.1.9:6789")},
                     std::nullopt},
        LanClaimCase{"one_host_under_two_names",
                     {QStringLiteral("192.168.1.9:6789"), QStringLiteral("192.168.1.9:6789")},
                     std::nullopt,
                     {QStringLiteral("192.168.1.9:6789")},
                     std::nullopt},
        LanClaimCase{"two_newcomers",
                     {QStringLiteral("192.168.1.9:6789"), QStringLiteral("192.168.1.23:6789")},
                     std::nullopt,
                     {},
                     QStringLiteral("More than one computer on this network says it's this host (192.168.1.9:6789, "
                                    "192.168.1.23:6789). Ask the host for its address and type it in.")},
        LanClaimCase{"the_host_that_answered_before_after_a_newcomer",
                     {QStringLiteral("192.168.1.23:6789"), QStringLiteral("192.168.1.9:6789")},
                     QStringLiteral("192.168.1.9:6789"),
                     {QStringLiteral("192.168.1.9:6789")},
                     std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// An error from the proof request and how the store has to report it; the diagnostic is empty
// where the failure says enough.
struct ProofCase {
    const char* name;
    std::exception_ptr error;
    GuestJoinFailure failure;
    std::optional<QString> diagnostic;
};

class GuestHostProofFailure : public GuestJourneyStartTest, public ::testing::WithParamInterface<ProofCase> {};

TEST_P(GuestHostProofFailure, StopsBeforeTheDialAndOffersAGuestJoin)
{
    const ProofCase& row = GetParam();
    // An account without a guid makes the store ask for a host proof. The wiring reads the
    // identity on each call, so setting it here still takes effect.
    identity = GuestIdentity{std::nullopt, QStringLiteral("acct-1")};
    proofError = row.error;
    // Can be run to its end, because the failing proof stops the journey before it would wait for
    // a connection.
    TestSupport::run(session.joinDirect(QStringLiteral("192.168.1.20"), QStringLiteral("s3cret"), 6789, kHostInstallId));

    EXPECT_EQ(session.failure(), row.failure);
    EXPECT_EQ(session.diagnostic(), row.diagnostic);
    EXPECT_TRUE(dialled.isEmpty()) << "not dialled";
    EXPECT_TRUE(session.canJoinAsGuest());

    // Takes no address: the host of the failed journey is kept and dialled as it was.
    const auto joining = TestSupport::start(session.joinAsGuest());
    EXPECT_EQ(session.phase(), GuestJoinPhase::connecting);
    EXPECT_TRUE(session.continuedAsGuest());
    EXPECT_FALSE(session.canJoinAsGuest());
    EXPECT_EQ(dialled, QStringList{QStringLiteral("192.168.1.20:6789")});
    // The one request is that of the failed attempt; the guest join adds none.
    EXPECT_EQ(proofsAsked, 1) << "a guest join asks for no proof";
}

// The network error gets a failure of its own. Other errors end as hostProofUnavailable, with
// their text as the diagnostic.
INSTANTIATE_TEST_SUITE_P(
    Guests, GuestHostProofFailure,
    ::testing::Values(ProofCase{"no_internet", std::make_exception_ptr(AuthApiError(QStringLiteral("network"))),
                                GuestJoinFailure::needsInternetToPair, std::nullopt},
                      ProofCase{"signed_out_on_the_service", std::make_exception_ptr(AuthApiError::unauthorized()),
                                GuestJoinFailure::hostProofUnavailable,
                                QStringLiteral("You've been signed out. Sign in again.")},
                      ProofCase{"unexpected", std::make_exception_ptr(std::runtime_error("boom")),
                                GuestJoinFailure::hostProofUnavailable, QStringLiteral("boom")}),
    [](const auto& info) { return std::string(info.param.name); });

// A device signed in to an account, with its pairing store and a fixed key
// pair, so that the engine's sealed pairing can be made for it here.
class GuestHostRemoteTest : public GuestSessionStoreTest {
protected:
    static inline const QString kAccount = QStringLiteral("acct-1");
    static inline const DevicePairing kStoredPairing{QStringLiteral("p-1"), QStringLiteral("pair-s3cret"), kAccount};

    void SetUp() override
    {
        GuestSessionStoreTest::SetUp();
        // A stored pairing is presented as an HMAC over this nonce, so the tests can compute the
        // expected value themselves.
        sim.reply(QStringLiteral("get_pair_challenge"), {{"status", "success"}, {"nonce", "n-1"}});
    }

    // Starts from the guest wiring and replaces the identity, then adds the pairing store, the key
    // pair and the proof. It runs during the construction of remote, whose dependencies therefore
    // stand above it.
    GuestSessionStore::Wiring remoteWiring()
    {
        GuestSessionStore::Wiring wiring = GuestSessionStoreTest::wiring();
        wiring.identity = [this] { return identity; };
        wiring.pairing = &pairings;
        // The key is the same on each call and equals the one in publicKey(), which is how the
        // expected public key and the sealed pairing can be made outside the store.
        wiring.newKeyPair = [] {
            return std::shared_ptr<PairingKeyPair>(X25519PairingCrypto::keyPairFromPrivateKey(QByteArray(32, '\x07')));
        };
        wiring.lanHostProof = [this](QString, QString pubkey) -> QCoro::Task<QString> {
            // Keeps the public key each proof was asked for and numbers the proofs, so "proof-1"
            // in a registration belongs to the first request.
            proofKeys.append(pubkey);
            co_return QStringLiteral("proof-") + QString::number(proofKeys.size());
        };
        return wiring;
    }

    [[nodiscard]] static QString publicKey()
    {
        return X25519PairingCrypto::keyPairFromPrivateKey(QByteArray(32, '\x07'))->publicKeyBase64();
    }

    // Seals content to this device's public key as the engine would. The store can open it only
    // with the matching private key and the same label.
    [[nodiscard]] static Frame sealedFor(const char* content)
    {
        return PairingSealer::seal(QByteArray::fromBase64(publicKey().toLatin1()), QByteArray(content),
                                   QByteArray(BuildSettings::kPairingLabel));
    }

    // Waits for the whole journey to finish, including a second registration if the first one is
    // refused.
    void join()
    {
        const auto joining = TestSupport::start(
            remote.joinDirect(QStringLiteral("127.0.0.1"), QStringLiteral("s3cret"), sim.port(), kHostInstallId));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return joining->done; }));
    }

    [[nodiscard]] Frame registration(std::size_t index) const { return withoutIds(sim.receivedActions(kRegister).at(index)); }

    GuestIdentity identity{std::nullopt, kAccount};
    MemoryPreferenceStore preferences;
    FakeSecureStore secrets;
    PairingCredentialStore pairings{preferences, secrets};
    QStringList proofKeys;
    // A second store on the same link service. The session of the base fixture stays connected as
    // well but begins no journey here, so the registrations counted are those of remote.
    GuestSessionStore remote{remoteWiring(), guestSessionLinkOf(service), clock};
};

TEST_F(GuestHostRemoteTest, AStoredPairingIsPresentedWithoutSecretOrProof)
{
    ASSERT_TRUE(TestSupport::run(pairings.save(kStoredPairing)).ok());
    // Without this connection remote would dial but not learn of the hand-shake, and so would not
    // register.
    QObject::connect(&service, &WebSocketService::handshakeFinished, &remote,
                     [this] { TestSupport::start(remote.handleSocketConnected()); });
    sim.reply(kRegister, {{"status", "success"}, {"connection_class", "host"}, {"host_match", "paired"}});
    join();

    EXPECT_EQ(remote.phase(), GuestJoinPhase::joined);
    EXPECT_TRUE(proofKeys.isEmpty()) << "no cloud proof with a pairing";
    // The join secret goes out empty, since the HMAC takes its place. Comparing the whole frame
    // also shows that no account or proof is sent along.
    EXPECT_EQ(registration(0),
              (Frame{{"action", "register_guest"},
                     {"join_secret", ""},
                     {"pairing_id", "p-1"},
                     {"pairing_hmac", X25519PairingCrypto::hmacHex(QStringLiteral("n-1"), kStoredPairing.pairingSecret)
                                          .toStdString()}}));
    EXPECT_EQ(remote.provenanceLabel(), QStringLiteral("Host remote (paired)"));
    // Neither the pairing secret nor the HMAC made from it may reach the log.
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("pair-s3cret")));
        EXPECT_FALSE(line.contains(X25519PairingCrypto::hmacHex(QStringLiteral("n-1"), kStoredPairing.pairingSecret)));
    }
}

TEST_F(GuestHostRemoteTest, ARefusedPairingIsClearedAndTheSameJourneyPairsAgainByFirstContact)
{
    ASSERT_TRUE(TestSupport::run(pairings.save(kStoredPairing)).ok());
    QObject::connect(&service, &WebSocketService::handshakeFinished, &remote,
                     [this] { TestSupport::start(remote.handleSocketConnected()); });
    // The first registration presents the stored pairing and is refused; the second must fall back
    // to first contact. A single join() covers both, so the caller does not have to start again.
    sim.replyOnce(kRegister, {{"status", "error"}, {"code", "bad_pairing"}, {"message", "unknown pairing"}});
    sim.replyOnce(kRegister, {{"status", "success"},
                              {"connection_class", "host"},
                              {"host_match", "matched"},
                              {"pairing", sealedFor(R"({"pairing_id":"p-2","pairing_secret":"fresh"})")}});
    join();

    ASSERT_EQ(remote.phase(), GuestJoinPhase::joined);
    ASSERT_EQ(registrations(), 2U);
    // After the refusal the join secret goes out after all, with the account, its proof and the
    // public key to which the engine seals the new pairing.
    EXPECT_EQ(registration(1), (Frame{{"action", "register_guest"},
                                      {"join_secret", "s3cret"},
                                      {"account_sub", "acct-1"},
                                      {"host_proof", "proof-1"},
                                      {"pairing_pubkey", publicKey().toStdString()}}));
    EXPECT_EQ(proofKeys, QStringList{publicKey()});
    // The pairing opened from the sealed answer has taken the place of p-1 for this account.
    EXPECT_EQ(TestSupport::run(pairings.load(kAccount)), (DevicePairing{QStringLiteral("p-2"), QStringLiteral("fresh"), kAccount}));
    EXPECT_EQ(remote.consumePairedNotice(), GuestSessionStore::kPairedNotice);
    EXPECT_EQ(remote.provenanceLabel(), QStringLiteral("Host remote (same account)"));
    EXPECT_TRUE(log.contains(QStringLiteral("the host no longer recognises this device's pairing")));
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("proof-1"))) << line.toStdString();
        // The search includes the quotes, so that it finds the secret as a JSON value and not the
        // ordinary word in some log line.
        EXPECT_FALSE(line.contains(QStringLiteral("\"fresh\""))) << line.toStdString();
    }
}

TEST_F(GuestHostRemoteTest, AMatchWithoutAConfirmedKeyAsksForAnUpdate)
{
    QObject::connect(&service, &WebSocketService::handshakeFinished, &remote,
                     [this] { TestSupport::start(remote.handleSocketConnected()); });
    // The account matches but no sealed pairing comes with the answer. The join still succeeds,
    // and the status turns the notice into advice to update.
    sim.reply(kRegister, {{"status", "success"},
                          {"connection_class", "host"},
                          {"host_match", "matched"},
                          {"pairing_status", "pairing_key_unconfirmed"}});
    join();

    ASSERT_EQ(remote.phase(), GuestJoinPhase::joined);
    EXPECT_EQ(remote.consumePairedNotice(),
              QStringLiteral("Update Quorbel and join again so this device can rejoin without internet."));
    EXPECT_EQ(remote.consumePairedNotice(), std::nullopt) << "shown once";
}

TEST_F(GuestHostRemoteTest, SigningOutOfAPairedSessionRegistersOnceAsThisDeviceAndItsRefusalEndsIt)
{
    ASSERT_TRUE(TestSupport::run(pairings.save(kStoredPairing)).ok());
    QObject::connect(&service, &WebSocketService::handshakeFinished, &remote,
                     [this] { TestSupport::start(remote.handleSocketConnected()); });
    sim.replyOnce(kRegister, {{"status", "success"}, {"connection_class", "host"}, {"host_match", "paired"}});
    join();
    ASSERT_EQ(remote.phase(), GuestJoinPhase::joined);

    // Set before the identity changes, so that the registration this change triggers is the one
    // refused.
    sim.replyOnce(kRegister, {{"status", "error"}, {"code", "bad_join_secret"}, {"message", "no such secret"}});
    identity = GuestIdentity{QStringLiteral("guest-1"), std::nullopt};
    EXPECT_FALSE(TestSupport::run(remote.handleAccountIdentityChanged()));

    ASSERT_EQ(registrations(), 2U) << "one re-registration";
    // The paired registration sent an empty join secret, but the store still holds the one from
    // the join and uses it here together with the guid.
    EXPECT_EQ(registration(1), (Frame{{"action", "register_guest"}, {"join_secret", "s3cret"}, {"guid", "guest-1"}}));
    EXPECT_EQ(remote.phase(), GuestJoinPhase::failed);
    // The refusal follows a sign-out, so it is reported as the account being gone and not as a
    // wrong secret.
    EXPECT_EQ(remote.failure(), GuestJoinFailure::accountRemoved);
    EXPECT_EQ(remote.diagnostic(), QStringLiteral("no such secret"));
    EXPECT_FALSE(TestSupport::run(remote.handleAccountIdentityChanged())) << "nothing more once the session ended";
    EXPECT_EQ(registrations(), 2U);
}

TEST_F(GuestHostRemoteTest, SwitchingAccountsEndsAMatchedSessionAndRejoinPresentsTheNewAccount)
{
    QObject::connect(&service, &WebSocketService::handshakeFinished, &remote,
                     [this] { TestSupport::start(remote.handleSocketConnected()); });
    sim.reply(kRegister, {{"status", "success"}, {"connection_class", "host"}, {"host_match", "matched"}});
    join();
    ASSERT_EQ(remote.phase(), GuestJoinPhase::joined);

    // A different account, not a sign-out. This ends the session instead of registering it again
    // under the new account.
    identity = GuestIdentity{std::nullopt, QStringLiteral("acct-2")};
    EXPECT_FALSE(TestSupport::run(remote.handleAccountIdentityChanged()));
    EXPECT_EQ(remote.failure(), GuestJoinFailure::accountSwitched);
    EXPECT_FALSE(service.guestMode());

    // Takes no arguments, so host and join secret come from the ended session while the identity
    // is read anew.
    const auto rejoining = TestSupport::start(remote.rejoin());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rejoining->done; }));
    EXPECT_EQ(remote.phase(), GuestJoinPhase::joined);
    // Looks at the latest registration. A missing field yields an empty string here and fails the
    // comparison instead of throwing.
    EXPECT_EQ(registration(registrations() - 1).value("account_sub", std::string()), "acct-2");
}

// What the engine reveals of its install id, and whether that is enough for the store to register
// with it.
struct EngineIdCase {
    const char* name;
    std::optional<QString> engineInstallId;  // what the engine stamps on its frames
    Frame stateAnswer;                       // how it answers the read of its state
    bool registers;
};

class GuestEngineIdentity : public GuestHostRemoteTest, public ::testing::WithParamInterface<EngineIdCase> {};

TEST_P(GuestEngineIdentity, OnlyTheLinksHostReceivesTheRegistrationAndTheAccountProof)
{
    const EngineIdCase& row = GetParam();
    // Replaces the id that SetUp gave the simulator; an empty optional makes it name none.
    sim.setHostInstallId(row.engineInstallId);
    sim.reply(kEngineState, row.stateAnswer);
    QObject::connect(&service, &WebSocketService::handshakeFinished, &remote,
                     [this] { TestSupport::start(remote.handleSocketConnected()); });
    sim.reply(kRegister, {{"status", "success"}, {"connection_class", "host"}, {"host_match", "matched"}});
    join();
    const QString address = QStringLiteral("127.0.0.1:") + QString::number(sim.port());

    if (row.registers) {
        EXPECT_EQ(remote.phase(), GuestJoinPhase::joined);
        ASSERT_EQ(registrations(), 1U);
        EXPECT_EQ(registration(0).value("host_proof", std::string()), "proof-1");
        EXPECT_EQ(hostIdentity.lastLearnedIdFor(address), kHostInstallId);
        return;
    }
    EXPECT_EQ(remote.phase(), GuestJoinPhase::failed);
    EXPECT_EQ(remote.failure(), GuestJoinFailure::hostNotFound);
    EXPECT_EQ(remote.failureMessage(), QStringLiteral("The computer at ") + address
                                           + QStringLiteral(" didn't confirm it's the host this link is for, so nothing "
                                                            "was sent to it."));
    EXPECT_EQ(registrations(), 0U) << "neither the join secret nor the account proof went out";
    EXPECT_FALSE(service.guestMode());
    // The close takes a moment to reach the simulator, so this waits instead of checking once.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return sim.clients().empty(); })) << "the socket is dropped";
    // Compares for inequality and not for absence, because the address may well have been recorded
    // under the other host's own id.
    EXPECT_NE(hostIdentity.lastLearnedIdFor(address), kHostInstallId) << "the address is not taken for the link's host";
}

// A refused state read still confirms the host when the refusal carries the right id, as the
// second row shows. The last row gets the same refusal without an id and must not register.
INSTANTIATE_TEST_SUITE_P(
    Guests, GuestEngineIdentity,
    ::testing::Values(
        EngineIdCase{"the_links_host", kHostInstallId, kEngineStateAnswer, true},
        EngineIdCase{"the_links_host_refusing_an_unregistered_read", kHostInstallId, kUnregistered, true},
        EngineIdCase{"another_host", QStringLiteral("5a1d9e30-7c2b-4f8a-b6e4-0d3c9f2a1b87"), kEngineStateAnswer, false},
        EngineIdCase{"an_engine_that_names_no_host", std::nullopt, kUnregistered, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuestSessionStoreTest, ASignedOutDeviceIsLabelledAGuest)
{
    joinAsGuest();
    EXPECT_EQ(session.provenanceLabel(), QStringLiteral("Joined as a guest"));
    // The session already is a guest one, so there is nothing to fall back to.
    EXPECT_FALSE(session.canJoinAsGuest());
}

}  // namespace
