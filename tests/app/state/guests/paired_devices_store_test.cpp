/*
 * Drives the paired devices store through its requests to a simulated engine, with scripted
 * replies for `get_paired_devices` and `revoke_pairings`. A refresh replaces the list only if the
 * whole reply can be read; otherwise the old list stays and the store holds an error kind, a short
 * cause and the details. Forgetting all revokes first and reads the list again only after the
 * revoke succeeded, so its false result can come from either step and `forgetFailed` tells which.
 * While one request is open, the store turns further ones away.
 */
#include "guest_settings_fixture.h"
#include "state/guests/paired_devices_store.h"
#include "utils/engine_failure.h"
#include "utils/failure_copy.h"

#include <QDateTime>
#include <QTimeZone>

namespace {

using Frame = EngineSim::Frame;

// The entries differ on purpose. The first has a readable `created` but a `last_seen` that is no
// time; the second has an empty guid, a number for `created` and no `last_seen`. None of these
// makes the reply unreadable: the bad optional fields are read as none.
const Frame kTwoDevices = {{"status", "success"},
                           {"devices",
                            {{{"pairing_id", "p1"}, {"device_guid", "g1"}, {"stale", false},
                              {"created", "2026-01-02T03:04:05Z"}, {"last_seen", "yesterday"}},
                             {{"pairing_id", "p2"}, {"device_guid", ""}, {"stale", true}, {"created", 12}}}}};

class PairedDevicesStoreTest : public GuestSettingsFixture {
protected:
    // Built from the base fixture's `requests`, which exists before this member and outlives it.
    PairedDevicesStore store{requests};
};

TEST_F(PairedDevicesStoreTest, ReadsTheDevicesInTheEnginesOrder)
{
    answer("get_paired_devices", kTwoDevices);
    TestSupport::run(store.refresh());

    ASSERT_EQ(store.devices().size(), 2);
    const PairedDevice& first = store.devices()[0];
    EXPECT_EQ(first.pairingId, QStringLiteral("p1"));
    EXPECT_EQ(first.deviceGuid, QStringLiteral("g1"));
    EXPECT_FALSE(first.stale);
    ASSERT_TRUE(first.created);
    // Date-times compare by instant, so a local time equals the UTC one here whatever zone the
    // test runs in. That is why the next line checks the time spec separately.
    EXPECT_EQ(*first.created, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone::utc()));
    EXPECT_EQ(first.created->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(first.lastSeen, std::nullopt) << "a time that does not parse is none";
    const PairedDevice& second = store.devices()[1];
    EXPECT_EQ(second.deviceGuid, std::nullopt);
    EXPECT_TRUE(second.stale);
    EXPECT_EQ(second.created, std::nullopt);
    EXPECT_TRUE(store.loaded());
    EXPECT_FALSE(store.busy());
    EXPECT_EQ(store.errorKind(), std::nullopt);
}

TEST_F(PairedDevicesStoreTest, AnUnreadableReplyKeepsTheListAndNamesWhatWasWrong)
{
    // Fills the list first, so that each bad reply below has two devices it could wrongly wipe.
    answer("get_paired_devices", kTwoDevices);
    TestSupport::run(store.refresh());
    struct Case {
        const char* name;
        Frame reply;
        QString details;
    };
    // One bad entry rejects the whole reply. In "no stale flag" the entry p1 is fine and p3 is
    // not, yet the list stays at two devices instead of shrinking to p1 alone. The details name
    // the JSON type that was found, such as object for `{{"a", 1}}`, and "nothing" for a missing
    // key.
    const std::vector<Case> cases = {
        {"no list", {{"status", "success"}, {"devices", {{"a", 1}}}}, QStringLiteral("the reply carried no devices list (got object)")},
        {"absent list", {{"status", "success"}}, QStringLiteral("the reply carried no devices list (got nothing)")},
        {"entry not an object", {{"status", "success"}, {"devices", {"p9"}}}, QStringLiteral("a devices entry is string, not an object")},
        {"no pairing id", {{"status", "success"}, {"devices", {{{"pairing_id", ""}, {"stale", true}}}}},
         QStringLiteral("a devices entry has no pairing_id — the list could not name which record a row stands for")},
        {"no stale flag", {{"status", "success"}, {"devices", {{{"pairing_id", "p1"}, {"stale", false}}, {{"pairing_id", "p3"}}}}},
         QStringLiteral("devices entry p3 has no `stale` flag (got nothing)")},
        {"stale of another type", {{"status", "success"}, {"devices", {{{"pairing_id", "p3"}, {"stale", "yes"}}}}},
         QStringLiteral("devices entry p3 has no `stale` flag (got string)")},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.name);
        answer("get_paired_devices", bad.reply);
        TestSupport::run(store.refresh());
        EXPECT_EQ(store.devices().size(), 2) << "the list read before stays";
        EXPECT_EQ(store.errorKind(), PairedDevicesErrorKind::engine);
        // The cause is the same general advice for each case; only the details tell the cases
        // apart.
        EXPECT_EQ(store.errorCause(), QStringLiteral("Try again."));
        EXPECT_EQ(store.errorDetails(), bad.details);
        EXPECT_TRUE(log.contains(QStringLiteral("PairedDevicesWireException: ") + bad.details));
    }
}

TEST_F(PairedDevicesStoreTest, ARefusalIsSortedByItsCode)
{
    struct Case {
        const char* name;
        Frame reply;
        PairedDevicesErrorKind kind;
        QString details;
    };
    // The code is taken from `error` before `code`, so the third case gives
    // `no_connection_registry` and not `other`. A message, if there is one, follows the code on a
    // second line of the details. The last case shows that a status other than "error" is a
    // refusal too, and that an unlisted code falls back to the general engine kind.
    const std::vector<Case> cases = {
        {"guest", {{"status", "error"}, {"error", "guest_forbidden"}, {"message", "Hosts only."}},
         PairedDevicesErrorKind::guestForbidden, QStringLiteral("code: guest_forbidden\nHosts only.")},
        {"unregistered", {{"status", "error"}, {"code", "unregistered_connection"}}, PairedDevicesErrorKind::unregistered,
         QStringLiteral("code: unregistered_connection")},
        {"error before code", {{"status", "error"}, {"error", "no_connection_registry"}, {"code", "other"}},
         PairedDevicesErrorKind::noConnectionRegistry, QStringLiteral("code: no_connection_registry")},
        {"other", {{"status", "busy"}, {"code", "odd"}}, PairedDevicesErrorKind::engine, QStringLiteral("code: odd")},
    };
    for (const Case& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        answer("get_paired_devices", refusal.reply);
        TestSupport::run(store.refresh());
        EXPECT_EQ(store.errorKind(), refusal.kind);
        EXPECT_EQ(store.errorCause(), QStringLiteral("Try again."));
        EXPECT_EQ(store.errorDetails(), refusal.details);
        // The flag belongs to forgetting; a refused read must not set it.
        EXPECT_FALSE(store.forgetFailed());
    }
    // This line comes from the last case, which has no message, so the log has a placeholder where
    // the message would be.
    EXPECT_TRUE(log.contains(QStringLiteral("odd: (no message)")));
}

TEST_F(PairedDevicesStoreTest, ForgettingAllRevokesThenReadsTheListAgain)
{
    answer("revoke_pairings", {{"status", "success"}, {"revoked", 3}});
    answer("get_paired_devices", kTwoDevices);
    EXPECT_TRUE(TestSupport::run(store.forgetAll()));
    EXPECT_EQ(store.revoked(), 3);
    EXPECT_EQ(store.devices().size(), 2);
    // The simulator's count runs on through the test: one read here, two after the second attempt,
    // and still two after the refused revoke.
    EXPECT_EQ(sim.receivedActions(QStringLiteral("get_paired_devices")).size(), 1u);

    // A number in place of the list makes the second step fail while the revoke still succeeds.
    answer("get_paired_devices", {{"status", "success"}, {"devices", 5}});
    EXPECT_FALSE(TestSupport::run(store.forgetAll())) << "a read that fails after the revoke";
    EXPECT_FALSE(store.forgetFailed());
    EXPECT_EQ(store.errorKind(), PairedDevicesErrorKind::engine);

    answer("revoke_pairings", {{"status", "error"}, {"error", "no_connection_registry"}});
    EXPECT_FALSE(TestSupport::run(store.forgetAll()));
    EXPECT_TRUE(store.forgetFailed());
    EXPECT_EQ(store.errorKind(), PairedDevicesErrorKind::noConnectionRegistry);
    // The 3 from the first attempt is gone, so an old count is not shown beside a new failure.
    EXPECT_EQ(store.revoked(), std::nullopt);
    EXPECT_EQ(sim.receivedActions(QStringLiteral("get_paired_devices")).size(), 2u) << "no read after a refused revoke";
}

TEST_F(PairedDevicesStoreTest, OneRequestAtATime)
{
    sim.handle(QStringLiteral("revoke_pairings"), [](int, const Frame&) {});  // never answered
    // Started without waiting for its end, since no answer will come; the store is busy as soon as
    // the call returns.
    auto forgetting = TestSupport::start(store.forgetAll());
    EXPECT_TRUE(store.busy());
    auto second = TestSupport::start(store.forgetAll());
    // The second call ends at once with false. It does not queue behind the first, which would
    // leave it waiting here.
    ASSERT_TRUE(second->done);
    EXPECT_EQ(second->result, false);
    auto refreshing = TestSupport::start(store.refresh());
    EXPECT_TRUE(refreshing->done);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sim.receivedActions(QStringLiteral("revoke_pairings")).empty(); }));
    // Gives a wrongly sent second request time to arrive; without this the counts below could pass
    // too early.
    settle();
    EXPECT_EQ(sim.receivedActions(QStringLiteral("revoke_pairings")).size(), 1u);
    EXPECT_TRUE(sim.receivedActions(QStringLiteral("get_paired_devices")).empty());
}

TEST_F(PairedDevicesStoreTest, AFailedRequestIsATransportFailureWithTheReasonForItsCause)
{
    // The link is cut before the call, so the failure comes from the connection and not from an
    // engine reply. It gets the transport kind, and its cause is a reason for the failure in place
    // of the general "Try again."
    service.disconnect();
    EXPECT_FALSE(TestSupport::run(store.forgetAll()));
    EXPECT_EQ(store.errorKind(), PairedDevicesErrorKind::transport);
    EXPECT_EQ(store.errorCause(), FailureCopy::failureReasonFor(EngineFailure::notConnected(), false));
    EXPECT_TRUE(store.forgetFailed());
    EXPECT_TRUE(log.contains(QStringLiteral("revoke_pairings failed")));
}

}  // namespace
