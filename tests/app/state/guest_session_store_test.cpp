#include "state/guest_session_store.h"

#include "support/engine_link_fixture.h"
#include "support/task_runner.h"

#include <QSignalSpy>

namespace {

class GuestSessionStoreTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        mixStore.setNeedsLibraryOnboarding(false);
        answerHeartbeats();
        QObject::connect(&service, &WebSocketService::socketClosed, &session, &GuestSessionStore::handleSocketClosed);
        connectToSim();
    }

    GuestSessionStore session{[] { return GuestIdentity{QStringLiteral("guest-1"), std::nullopt}; }, &mixStore, service, clock};
};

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

TEST_F(GuestSessionStoreTest, AnUnregisteredRefusalOutsideAJoinedSessionSendsNothing)
{
    session.beginJoin();
    EXPECT_FALSE(TestSupport::run(session.handleUnregisteredRefusal()));
    EXPECT_TRUE(sim.receivedActions(QStringLiteral("register_guest")).empty());
}

}  // namespace
