/*
 * Checks how install ids learned from host addresses are remembered, trusted, expired and stored.
 * Learning ties an id to an address; pointing at an address selects the target whose id hostIdFor
 * reports, with placeholder ids when no trusted one exists. A virtual clock drives the trust
 * period. With a preference store loaded, each learning is also written out, and a second identity
 * reading the same store stands for the next launch. A gated store holds writes back to test who
 * keeps the store alive.
 */
#include "services/discovery/host_identity.h"

#include "platform/virtual_clock.h"
#include "support/debug_console_capture.h"
#include "support/memory_preference_store.h"
#include "support/task_runner.h"
#include "utils/settle_once.h"

#include <QMap>

#include <gtest/gtest.h>

#include <memory>
#include <QCoroTask>

namespace {

// The ids are in lower case, which matters: the upper-case form of an id is refused both when
// learned and when loaded.
const QString kIdA = QStringLiteral("a1b2c3d4-0000-4000-8000-00000000000a");
const QString kIdB = QStringLiteral("b1b2c3d4-0000-4000-8000-00000000000b");
const QString kOwnId = QStringLiteral("a9999999-0000-4000-8000-000000000001");
const QString kAddress = QStringLiteral("192.168.1.5:6789");

QString address(int n)
{
    return QStringLiteral("10.0.0.%1:6789").arg(n);
}

// What became of the writes of a `GatedPreferenceStore`, kept apart from the store.
struct GatedWrites {
    SettleOnce<bool> gate;  // the writes land once it settles
    int landed = 0;
    // Counts writes that resumed after their store was destroyed. It lives outside the store so
    // that it can still be incremented and read then.
    int cameBackToADestroyedStore = 0;
};

// A store whose writes finish only when the test opens the gate, the way a
// file write finishes on a later turn of the event loop.
class GatedPreferenceStore final : public PreferenceStore {
public:
    explicit GatedPreferenceStore(std::shared_ptr<GatedWrites> writes) : _writes(std::move(writes)) {}
    // Tells writes still waiting at the gate that the store's members are gone.
    ~GatedPreferenceStore() override { *_alive = false; }

    [[nodiscard]] bool contains(const QString& key) const override { return _values.contains(key); }
    [[nodiscard]] std::optional<PreferenceValue> value(const QString& key) const override
    {
        return _values.contains(key) ? std::optional(_values.value(key)) : std::nullopt;
    }

    // Key and value are taken by value because the coroutine suspends, and references to the
    // caller's arguments could dangle by the time it resumes.
    QCoro::Task<PreferenceWriteResult> write(QString key, std::optional<PreferenceValue> value) override
    {
        // Both pointers are copied into the coroutine's own frame before it suspends. After the
        // wait the store may be destroyed, so no member may be read until the flag has been
        // checked.
        const std::shared_ptr<bool> alive = _alive;
        const std::shared_ptr<GatedWrites> writes = _writes;
        co_await writes->gate.wait();
        if (!*alive) {
            ++writes->cameBackToADestroyedStore;
            co_return PreferenceWriteResult::failure(QStringLiteral("the store is gone"));
        }
        _values.insert(key, *value);
        ++writes->landed;
        co_return PreferenceWriteResult::success();
    }

private:
    std::shared_ptr<GatedWrites> _writes;
    // Shared with every waiting write, so the flag outlives the store that clears it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    QMap<QString, PreferenceValue> _values;
};

class HostIdentityTest : public ::testing::Test {
protected:
    // Declared before the identity that is built on it, so it is also destroyed after it.
    VirtualClock clock;
    std::shared_ptr<MemoryPreferenceStore> preferences = std::make_shared<MemoryPreferenceStore>();
    HostIdentity identity{clock};
};

TEST_F(HostIdentityTest, TrustsALearnedIdForFourteenDaysToTheMicrosecond)
{
    identity.learn(kAddress, kIdA);
    // The URL form and the plain address learned above lead to the same entry, since the address
    // is normalized.
    identity.pointAt(QStringLiteral("ws://192.168.1.5:6789/"));

    // An age of exactly the trust period still counts as trusted; one microsecond more does not,
    // for either query.
    clock.advanceUs(HostIdentity::kTrustUs);
    EXPECT_EQ(identity.hostIdFor(QStringLiteral("real"), kOwnId), kIdA);
    EXPECT_EQ(identity.lastLearnedIdFor(kAddress), kIdA);

    clock.advanceUs(1);
    EXPECT_EQ(identity.hostIdFor(QStringLiteral("real"), kOwnId), QStringLiteral("a0000000-0000-0000-0000-000000000000"));
    EXPECT_EQ(identity.lastLearnedIdFor(kAddress), std::nullopt);

    // A learning time in the future (the clock was set back) stays trusted.
    identity.learn(kAddress, kIdA);
    // The learning time now lies three trust periods ahead of the clock, which makes its age
    // negative.
    clock.setWallUs(clock.wallUs() - HostIdentity::kTrustUs * 3);
    EXPECT_EQ(identity.hostIdFor(QStringLiteral("real"), kOwnId), kIdA);
}

TEST_F(HostIdentityTest, ForgetsTheLeastRecentlyLearnedNinthAddress)
{
    // Fills all eight places in the order 1 to 8. Learning address 1 again gives 2 to 8 and then
    // 1, so the ninth address pushes out 2 and not 1.
    for (int n = 1; n <= 8; ++n)
        identity.learn(address(n), kIdA);
    identity.learn(address(1), kIdA);  // re-learning moves it to the newest place
    // Capture starts just before the ninth learning, the one that has to announce what it forgets.
    DebugConsoleCapture console;
    identity.learn(address(9), kIdB);

    const QStringList expected{address(3), address(4), address(5), address(6), address(7),
                               address(8), address(1), address(9)};
    EXPECT_EQ(identity.learnedAddresses(), expected);
    EXPECT_TRUE(console.contains(QStringLiteral("HostIdentity: remembering at most 8 hosts — forgetting 10.0.0.2:6789")));
    EXPECT_EQ(identity.lastLearnedIdFor(address(2)), std::nullopt);
}

TEST_F(HostIdentityTest, AFailedAttemptWithdrawsTrustUntilTheAddressIsLearnedAgain)
{
    identity.learn(kAddress, kIdA);
    identity.pointAt(kAddress);
    identity.noteAttemptFailed(kAddress);

    // After a failed attempt hostIdFor falls back to a placeholder, which depends on the mode:
    // "synthetic" gives the one starting with b, "real" the one starting with a.
    EXPECT_EQ(identity.hostIdFor(QStringLiteral("synthetic"), kOwnId),
              QStringLiteral("b0000000-0000-0000-0000-000000000000"));
    // Only trust is withdrawn; the id itself is still remembered for this address.
    EXPECT_EQ(identity.lastLearnedIdFor(kAddress), kIdA);

    // Learning the very same id again is enough to restore trust.
    identity.learn(kAddress, kIdA);
    EXPECT_EQ(identity.hostIdFor(QStringLiteral("synthetic"), kOwnId), kIdA);

    identity.noteAttemptFailed(QStringLiteral("10.9.9.9:1"));  // never learned: nothing changes
    // The failure noted beforehand left no mark, so this first learning is trusted at once.
    identity.learn(QStringLiteral("10.9.9.9:1"), kIdB);
    identity.pointAt(QStringLiteral("10.9.9.9:1"));
    EXPECT_EQ(identity.hostIdFor(QStringLiteral("real"), kOwnId), kIdB);
}

TEST_F(HostIdentityTest, WithoutALearnedTargetNamesTheEngineByTheInstallation)
{
    identity.pointAt(kAddress);
    // The answer for an unknown target depends on the mode and on whether the target is this
    // device. The installation's own id is given only when it is, as naming another machine by it
    // would be wrong.
    EXPECT_EQ(identity.hostIdFor(QStringLiteral("unpersisted"), kOwnId), QStringLiteral("host-id-indeterminate"));
    EXPECT_EQ(identity.hostIdFor(QStringLiteral("real"), kOwnId), QStringLiteral("a0000000-0000-0000-0000-000000000000"));
    identity.setTargetIsThisDevice(true);
    EXPECT_EQ(identity.hostIdFor(QStringLiteral("real"), kOwnId), kOwnId);
    // Clearing the target also resets the this-device flag, so the own id is no longer given out.
    identity.clearTarget();
    EXPECT_FALSE(identity.targetIsThisDevice());
    EXPECT_EQ(identity.hostIdFor(QStringLiteral("real"), kOwnId), QStringLiteral("a0000000-0000-0000-0000-000000000000"));
}

TEST_F(HostIdentityTest, NeverLearnsWhatIsNotAnIdAndReportsEachOnce)
{
    identity.learn(kAddress, kIdA);
    DebugConsoleCapture console;
    // Of the six calls below, only three produce a line. The repeated upper-case id is reported
    // once, and "host-id-unavailable" and the missing id are passed over silently. None of them
    // replaces the id already learned.
    const QString rejected[] = {kIdB.toUpper(), QString(), QStringLiteral("b0000000-0000-0000-0000-000000000000"),
                                QStringLiteral("host-id-unavailable"), kIdB.toUpper()};
    for (const QString& id : rejected)
        identity.learn(kAddress, id);
    identity.learn(kAddress, std::nullopt);

    EXPECT_EQ(identity.lastLearnedIdFor(kAddress), kIdA);
    const QStringList expected{
        QStringLiteral("HostIdentity: 192.168.1.5:6789 answered with \"%1\", which is not an id — keeping %2")
            .arg(kIdB.toUpper(), kIdA),
        QStringLiteral("HostIdentity: 192.168.1.5:6789 answered with \"\", which is not an id — keeping %1").arg(kIdA),
        QStringLiteral("HostIdentity: 192.168.1.5:6789 answered with \"b0000000-0000-0000-0000-000000000000\", which "
                       "is not an id — keeping %1")
            .arg(kIdA)};
    EXPECT_EQ(console.lines(), expected);
}

TEST_F(HostIdentityTest, RemembersAcrossLaunchesInLearningOrder)
{
    // Loading comes first because it also hands over the store that later learnings are written
    // to.
    identity.load(preferences);
    identity.learn(QStringLiteral("[fe80::1]:6789"), kIdB);
    // Sets the two learnings 123,456 microseconds apart, which the stored time and the expiry
    // check below both rely on.
    clock.advanceUs(123'456);
    identity.learn(kAddress, kIdA);

    const QString stored = *preferences->getString(QStringLiteral("quorbel_host_install_ids"));
    // The IPv6 key must come first although "[" sorts after "1": the stored text follows learning
    // order, which an object with sorted keys would lose.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("{\"[fe80::1]:6789\":{\"id\":\"%1\",\"at\":\"").arg(kIdB)))
        << stored.toStdString();
    EXPECT_TRUE(stored.endsWith(QStringLiteral("T22:13:20.123456Z\"}}"))) << stored.toStdString();

    HostIdentity nextLaunch(clock);
    nextLaunch.load(preferences);
    EXPECT_EQ(nextLaunch.learnedAddresses(), (QStringList{QStringLiteral("[fe80::1]:6789"), kAddress}));

    // The learning time survives to the microsecond.
    clock.advanceUs(HostIdentity::kTrustUs);
    EXPECT_EQ(nextLaunch.lastLearnedIdFor(kAddress), kIdA);
    EXPECT_EQ(nextLaunch.lastLearnedIdFor(QStringLiteral("[fe80::1]:6789")), std::nullopt);
}

TEST_F(HostIdentityTest, AWriteInFlightLandsAfterStartUpLetsGoOfTheStore)
{
    const auto writes = std::make_shared<GatedWrites>();
    auto store = std::make_shared<GatedPreferenceStore>(writes);
    // Watches the store without keeping it alive, so it shows whether the identity does.
    const std::weak_ptr<GatedPreferenceStore> kept = store;
    identity.load(store);
    identity.learn(kAddress, kIdA);  // its write is still on the way
    store.reset();                   // start-up lets go of the store first

    // The gate stays open once settled, so the later write passes without being released again.
    writes->gate.settle(true);
    // Waits for either ending, so that a write returning to a destroyed store fails the next check
    // with a clear count and not by running out of time.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return writes->landed + writes->cameBackToADestroyedStore == 1; }));
    EXPECT_EQ(writes->cameBackToADestroyedStore, 0);
    EXPECT_EQ(writes->landed, 1);

    // Later learning still reaches the store the identity keeps.
    identity.learn(address(1), kIdB);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return writes->landed == 2; }));
    ASSERT_FALSE(kept.expired());
    EXPECT_TRUE(kept.lock()->getString(HostIdentity::kPreferenceKey)->contains(address(1)));
}

TEST_F(HostIdentityTest, AdoptsOlderAndDamagedStoredFormsEntryByEntry)
{
    // The first two keys are the same address once normalized. The first carries an id learned in
    // 2000, far past the trust period, and the second, a bare id, replaces it. The number, the
    // upper-case id and the empty key are each skipped with their own message, and the good
    // entries around them survive.
    preferences->seed(QStringLiteral("quorbel_host_install_ids"),
                     QStringLiteral(R"({"WS://Host:1":{"id":"%1","at":"2000-01-01T00:00:00.000Z"},)"
                                    R"("host:1":"%2",)"
                                    R"("plain:2":{"id":"%1","at":"yesterday"},)"
                                    R"("number:3":7,)"
                                    R"("upper:4":{"id":"%3"},)"
                                    R"("":{"id":"%1"}})")
                         .arg(kIdA, kIdB, kIdA.toUpper()));
    DebugConsoleCapture console;
    identity.load(preferences);

    EXPECT_EQ(identity.learnedAddresses(), (QStringList{QStringLiteral("host:1"), QStringLiteral("plain:2")}));
    // The plain-text form and an unreadable time are both adopted as learned now.
    EXPECT_EQ(identity.lastLearnedIdFor(QStringLiteral("host:1")), kIdB);
    EXPECT_EQ(identity.lastLearnedIdFor(QStringLiteral("plain:2")), kIdA);
    EXPECT_TRUE(console.contains(
        QStringLiteral("HostIdentity: skipping the remembered host for number:3 — a integer is not an entry")));
    EXPECT_TRUE(console.contains(QStringLiteral("HostIdentity: skipping remembered host id \"%1\" for upper:4").arg(kIdA.toUpper())));
    EXPECT_TRUE(console.contains(QStringLiteral("HostIdentity: skipping a remembered host under a malformed address key ()")));

    // Valid JSON whose outermost value isn't a map gives nothing to salvage, so the identity
    // simply starts empty.
    HostIdentity damaged(clock);
    const auto notJson = std::make_shared<MemoryPreferenceStore>();
    notJson->seed(QStringLiteral("quorbel_host_install_ids"), QStringLiteral("[1,2]"));
    damaged.load(notJson);
    EXPECT_TRUE(damaged.learnedAddresses().isEmpty());
    EXPECT_TRUE(console.contains(QStringLiteral("HostIdentity: the remembered host ids are a array, not a map — discarding them")));
}

}  // namespace
