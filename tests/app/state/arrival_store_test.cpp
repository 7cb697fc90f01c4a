/*
 * Checks how ArrivalStore keeps the arrival role, a pending device approval and a resolved flag in
 * the preferences, and what it makes of them on the next load. Preferences live in memory and are
 * seeded or inspected directly, while a virtual clock supplies the time against which an
 * approval's age is measured. Each test begins with load() and then compares the store's own state
 * with its changed signals, the stored keys or the log. The two can differ on purpose: a join
 * secret stays in the store but leaves the preferences, and a role stays chosen when its write
 * fails.
 */
#include "state/arrival_store.h"

#include "models/guests/stored_device_approval.h"

#include "platform/virtual_clock.h"
#include "support/app_log_capture.h"
#include "support/memory_preference_store.h"
#include "support/task_runner.h"
#include "utils/utc_timestamp.h"

#include <QSignalSpy>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using TestSupport::run;

// This approval and the next differ in the join secret alone, so comparing with one or the other
// tells whether the secret was kept.
const DeviceApproval kApproval{QStringLiteral("ABCD-1234"), QStringLiteral("a1b2"), QStringLiteral("join-secret")};
const DeviceApproval kApprovalWithoutSecret{QStringLiteral("ABCD-1234"), QStringLiteral("a1b2"), std::nullopt};

// The members are public because the seeding functions of the restore table reach them through an
// ArrivalStoreTest reference.
class ArrivalStoreTest : public ::testing::Test {
public:
    // A pending-approval record stored `minutesAgo` before now.
    QString recordFrom(const OrderedJson& approval, double minutesAgo) const
    {
        // A minute is 60,000,000 microseconds, so 9 gives a time 540,000,000 before now. A
        // negative argument gives a time ahead of the clock: -30 lies half an hour in the future.
        const qint64 at = clock.wallUs() - qint64(minutesAgo * 60'000'000);
        return JsonWriter::compactText(OrderedJson{{"approval", approval}, {"at", JsonWriter::utf8(UtcTimestamp::format(at))}});
    }

    // Declared first, so it is built before the store and destroyed after it, and covers the
    // store's whole life.
    AppLogCapture log;
    VirtualClock clock;
    std::shared_ptr<MemoryPreferenceStore> preferences = std::make_shared<MemoryPreferenceStore>();
    // Built from the preferences and the clock above, so it has to stay declared after them.
    ArrivalStore store{preferences, clock};
};

// One seeded state of the preferences and what load() has to make of it. The seed also receives
// the fixture, because approval records are dated relative to its clock.
struct RestoreCase {
    const char* name;
    std::function<void(MemoryPreferenceStore&, const ArrivalStoreTest&)> seed;
    std::optional<ArrivalRole> role;
    std::optional<DeviceApproval> approval;
    // Compared with the complete list of written keys, so an empty list also demands that load()
    // wrote nothing at all.
    QStringList removedKeys;
    QString logLine;  // empty: nothing logged
};

TEST_F(ArrivalStoreTest, RestoresWhatWasSavedAndDropsWhatCannotBeUsed)
{
    // A number in the field of the secret does not spoil the approval: it loads as one without a
    // secret, unlike a missing h or an empty u.
    const OrderedJson withoutSecret{{"u", "ABCD-1234"}, {"h", "a1b2"}, {"s", 42}};
    // The age limit lies between nine and eleven minutes, and a time in the future does not count
    // as expired. Values that cannot be used are removed with one log line, at info level for an
    // expired approval and at warn level for unreadable ones and for an unknown role. Approvals
    // that survive are seeded without a secret on purpose: one with a secret would be rewritten
    // during the load and its key would show up among the written ones.
    const std::vector<RestoreCase> cases{
        {"nothing_saved", [](MemoryPreferenceStore&, const ArrivalStoreTest&) {}, std::nullopt, std::nullopt, {}, {}},
        {"waiting_role_is_restored",
         [](MemoryPreferenceStore& p, const ArrivalStoreTest&) { p.seed(ArrivalStore::kRoleKey, QStringLiteral("waiting")); },
         ArrivalRole::waiting, std::nullopt, {}, {}},
        {"role_in_the_wrong_case",
         [](MemoryPreferenceStore& p, const ArrivalStoreTest&) { p.seed(ArrivalStore::kRoleKey, QStringLiteral("Host")); },
         std::nullopt, std::nullopt, {ArrivalStore::kRoleKey},
         QStringLiteral("[warn] [arrival] unknown persisted arrival role — asking again Host")},
        {"approval_nine_minutes_old",
         [](MemoryPreferenceStore& p, const ArrivalStoreTest& t) {
             p.seed(ArrivalStore::kPendingApprovalKey, t.recordFrom(kApprovalWithoutSecret.toJson(), 9));
         },
         std::nullopt, kApprovalWithoutSecret, {}, {}},
        {"approval_eleven_minutes_old",
         [](MemoryPreferenceStore& p, const ArrivalStoreTest& t) {
             p.seed(ArrivalStore::kPendingApprovalKey, t.recordFrom(kApproval.toJson(), 11));
         },
         std::nullopt, std::nullopt, {ArrivalStore::kPendingApprovalKey},
         QStringLiteral("[info] [arrival] pending device approval expired — dropped")},
        {"approval_stored_in_the_future",
         [](MemoryPreferenceStore& p, const ArrivalStoreTest& t) {
             p.seed(ArrivalStore::kPendingApprovalKey, t.recordFrom(kApprovalWithoutSecret.toJson(), -30));
         },
         std::nullopt, kApprovalWithoutSecret, {}, {}},
        {"secret_that_is_no_text",
         [withoutSecret](MemoryPreferenceStore& p, const ArrivalStoreTest& t) {
             p.seed(ArrivalStore::kPendingApprovalKey, t.recordFrom(withoutSecret, 1));
         },
         std::nullopt, DeviceApproval{QStringLiteral("ABCD-1234"), QStringLiteral("a1b2"), std::nullopt}, {}, {}},
        {"approval_without_host",
         [](MemoryPreferenceStore& p, const ArrivalStoreTest& t) {
             p.seed(ArrivalStore::kPendingApprovalKey, t.recordFrom(OrderedJson{{"u", "ABCD-1234"}}, 1));
         },
         std::nullopt, std::nullopt, {ArrivalStore::kPendingApprovalKey},
         QStringLiteral("[warn] [arrival] unreadable pending device approval — dropped")},
        {"approval_with_empty_code",
         [](MemoryPreferenceStore& p, const ArrivalStoreTest& t) {
             p.seed(ArrivalStore::kPendingApprovalKey, t.recordFrom(OrderedJson{{"u", ""}, {"h", "a1b2"}}, 1));
         },
         std::nullopt, std::nullopt, {ArrivalStore::kPendingApprovalKey},
         QStringLiteral("[warn] [arrival] unreadable pending device approval — dropped")},
        {"approval_time_not_a_date",
         [](MemoryPreferenceStore& p, const ArrivalStoreTest&) {
             p.seed(ArrivalStore::kPendingApprovalKey,
                    QStringLiteral(R"({"approval":{"u":"ABCD-1234","h":"a1b2"},"at":"yesterday"})"));
         },
         std::nullopt, std::nullopt, {ArrivalStore::kPendingApprovalKey},
         QStringLiteral("[warn] [arrival] unreadable pending device approval — dropped")},
        {"approval_not_json",
         [](MemoryPreferenceStore& p, const ArrivalStoreTest&) {
             p.seed(ArrivalStore::kPendingApprovalKey, QStringLiteral("{not json"));
         },
         std::nullopt, std::nullopt, {ArrivalStore::kPendingApprovalKey},
         QStringLiteral("[warn] [arrival] unreadable pending device approval — dropped")},
    };
    for (const RestoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps the lines of earlier cases out of the comparison
        // below.
        AppLogCapture caseLog;
        // Each case gets its own preferences and store, because written keys and loaded state
        // would otherwise carry over. From the fixture only the clock is shared.
        auto seeded = std::make_shared<MemoryPreferenceStore>();
        c.seed(*seeded, *this);
        ArrivalStore restored(seeded, clock);
        // Attached before the load, so the signal that load() sends is counted.
        QSignalSpy changes(&restored, &ArrivalStore::changed);

        run(restored.load());

        EXPECT_TRUE(restored.loaded());
        // The load notifies once as a whole, whether it restored something, dropped something or
        // found nothing.
        EXPECT_EQ(changes.count(), 1);
        EXPECT_EQ(restored.role(), c.role);
        EXPECT_EQ(restored.pendingApproval(), c.approval);
        EXPECT_EQ(seeded->writtenKeys(), c.removedKeys);
        for (const QString& key : c.removedKeys)
            EXPECT_FALSE(seeded->contains(key));
        EXPECT_EQ(caseLog.lines(), c.logLine.isEmpty() ? QStringList{} : QStringList{c.logLine});
    }
}

TEST_F(ArrivalStoreTest, UnreadablePreferencesFailTheLoadAndLeaveItUnloaded)
{
    // A valid role is stored, so the empty role after the failed load comes from the failure and
    // not from missing data.
    preferences->seed(ArrivalStore::kRoleKey, QStringLiteral("host"));
    preferences->setOpenError(QStringLiteral("prefs.json is not valid JSON"));
    EXPECT_ANY_THROW(run(store.load()));
    EXPECT_FALSE(store.loaded());
    EXPECT_EQ(store.role(), std::nullopt);

    // This is the way on after a failed load: the store counts as loaded, but the role that was
    // seeded is not picked up and nothing is resolved.
    store.startWithoutSavedState();
    EXPECT_TRUE(store.loaded());
    EXPECT_EQ(store.role(), std::nullopt);
    EXPECT_FALSE(store.resolved());
}

TEST_F(ArrivalStoreTest, ChangesNotifyBeforeTheirWritesAndResolvingHappensOnce)
{
    run(store.load());
    // The spy starts after the load, so the load's own signal is not part of the counts below.
    QSignalSpy changes(&store, &ArrivalStore::changed);

    run(store.choose(ArrivalRole::remote));
    run(store.choose(ArrivalRole::remote));
    EXPECT_EQ(changes.count(), 2) << "choosing the same role again still notifies and writes";
    EXPECT_EQ(preferences->getString(ArrivalStore::kRoleKey), QStringLiteral("remote"));

    // The first call raises the signal count from 2 to 3 and writes the key. The second finds the
    // flag set and neither notifies nor writes.
    run(store.markResolved());
    run(store.markResolved());
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(preferences->writtenKeys().count(ArrivalStore::kResolvedKey), 1);
    EXPECT_EQ(preferences->getBool(ArrivalStore::kResolvedKey), true);

    // Starting over forgets the role in the store and in the preferences, but leaves the resolved
    // flag alone.
    run(store.startOver());
    EXPECT_EQ(store.role(), std::nullopt);
    EXPECT_TRUE(store.resolved()) << "starting over keeps the resolution";
    EXPECT_FALSE(preferences->contains(ArrivalStore::kRoleKey));

    // The state changes before the write is tried. The caller therefore receives the error while
    // the store already shows the new role, which is not rolled back.
    preferences->failWritesTo(ArrivalStore::kRoleKey);
    EXPECT_ANY_THROW(run(store.choose(ArrivalRole::host)));
    EXPECT_EQ(store.role(), ArrivalRole::host) << "the page follows the choice even when its write fails";
}

TEST_F(ArrivalStoreTest, AStoredJoinSecretStaysForTheRunAndLeavesThePreferences)
{
    // Two minutes old, so the record is within the age limit and is kept.
    const QString stored = recordFrom(kApproval.toJson(), 2);
    preferences->seed(ArrivalStore::kPendingApprovalKey, stored);

    run(store.load());

    // The approval in memory still has its secret, although the stored record is rewritten without
    // it during the same load.
    EXPECT_EQ(store.pendingApproval(), kApproval);
    const Expected<StoredDeviceApproval, DecodeError> rewritten =
        StoredDeviceApproval::fromText(*preferences->getString(ArrivalStore::kPendingApprovalKey));
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(rewritten->approval, kApprovalWithoutSecret);
    // The rewrite keeps the original time. A new time would start the age limit afresh on every
    // load that removes a secret.
    EXPECT_EQ(rewritten->storedAtUs, StoredDeviceApproval::fromText(stored)->storedAtUs);
    // Searches the raw text as well, because decoding would not reveal a secret left in some other
    // field.
    EXPECT_FALSE(preferences->getString(ArrivalStore::kPendingApprovalKey)->contains(QStringLiteral("join-secret")));
}

TEST_F(ArrivalStoreTest, OnlyTheSamePendingApprovalIsCleared)
{
    preferences->seed(ArrivalStore::kPendingApprovalKey, recordFrom(kApproval.toJson(), 1));
    run(store.load());
    ASSERT_EQ(store.pendingApproval(), kApproval);
    QSignalSpy changes(&store, &ArrivalStore::changed);

    // Differs from the pending approval in the secret alone, so the store has to compare the
    // secret too. It can, since it compares with its copy in memory and not with the stored
    // record, which has lost the secret.
    DeviceApproval otherSecret = kApproval;
    otherSecret.secret = QStringLiteral("another");
    run(store.clearPendingApproval(otherSecret));
    EXPECT_EQ(store.pendingApproval(), kApproval);
    EXPECT_EQ(changes.count(), 0);

    run(store.clearPendingApproval(kApproval));
    EXPECT_EQ(store.pendingApproval(), std::nullopt);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(preferences->contains(ArrivalStore::kPendingApprovalKey));
    // The text form names the code and the host but replaces the secret, so an approval can be
    // printed without giving it away.
    EXPECT_EQ(kApproval.toString(),
              QStringLiteral("DeviceApproval(userCode: ABCD-1234, hostInstallId: a1b2, secret: <redacted>)"));
}

}  // namespace
