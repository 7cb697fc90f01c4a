/*
 * Checks how EligiblePoolStore treats overlapping refreshes, which sentence a failure becomes, and
 * how it explains a count it does not have. A refresh takes its delay and outcome from the
 * fixture's plan and then sleeps on the virtual clock, so replies come in when a test advances the
 * time and in the order the delays dictate. The chain built from the store then carries the
 * reasons for unknown counts.
 */
#include "state/eligible_pool_store.h"

#include "models/pool/pool_wire_exception.h"
#include "platform/virtual_clock.h"
#include "services/engine_link/request_timeout_exception.h"

#include <QSignalSpy>

#include <gtest/gtest.h>
#include <QCoroTask>

namespace {

enum class Outcome { success, timeout, malformed };

QCoro::Task<> statusLater(VirtualClock* clock, qint64 delayMs, Outcome outcome)
{
    co_await clock->sleep(delayMs);
    if (outcome == Outcome::timeout)
        throw RequestTimeoutException();
    if (outcome == Outcome::malformed)
        throw PoolWireException(QStringLiteral("eligible.resident_main: 2.5 is not a whole count"));
}

class EligiblePoolStoreTest : public ::testing::Test {
protected:
    // Each refresh takes the next planned delay and outcome.
    EligiblePoolStore::MixStatusRequest request()
    {
        // The plan is read when a refresh asks for the status, not when this function is made.
        // Tests can therefore fill it after the store has been built, with one entry for each
        // refresh.
        return [this] {
            const auto [delayMs, outcome] = plan.takeFirst();
            return statusLater(&clock, delayMs, outcome);
        };
    }

    VirtualClock clock;
    QList<std::pair<qint64, Outcome>> plan;
    EligiblePoolStore store{request(), [] { return true; }};
};

TEST_F(EligiblePoolStoreTest, AnOlderRefreshThatFailsLateLeavesTheNewerSuccessStanding)
{
    // The older refresh would fail at 200 ms and the newer one succeeds at 100 ms. Advancing by
    // 300 ms lets both finish, so the late timeout does arrive and has to be ignored.
    plan = {{200, Outcome::timeout}, {100, Outcome::success}};
    QSignalSpy changed(&store, &EligiblePoolStore::changed);
    QCoro::Task<> older = store.refresh();
    QCoro::Task<> newer = store.refresh();
    clock.advanceMs(300);
    EXPECT_EQ(store.errorText(), std::nullopt);
    // The generation counts refreshes started, whatever became of them.
    EXPECT_EQ(store.refreshGeneration(), 2);
    EXPECT_EQ(changed.count(), 3);  // two starts and the newer outcome
}

TEST_F(EligiblePoolStoreTest, AFailureBecomesTheSentenceOfItsKind)
{
    plan = {{10, Outcome::malformed}, {10, Outcome::timeout}};
    QCoro::Task<> malformed = store.refresh();
    clock.advanceMs(10);
    // The exception's own text about resident_main is not shown; a malformed reply gets a general
    // sentence.
    EXPECT_EQ(store.errorText(), QStringLiteral("Try again."));

    QCoro::Task<> timedOut = store.refresh();
    clock.advanceMs(10);
    EXPECT_EQ(store.errorText(), QStringLiteral("No reply from the host. Check whether it worked before you try again."));
    // The resident count is passed as unknown, so its stage explains itself with the last failure,
    // set behind a lead sentence.
    const EligiblePoolChain chain = store.chain(120, PoolCollectionStatus(), 80, EligibleResidency(),
                                                TierExclusionStages(), PoolCollectionStatus());
    EXPECT_EQ(chain.stage(PoolStageId::residentNow).unknownReason(),
              QStringLiteral("Couldn't get this from the host. No reply from the host. Check whether it worked before "
                             "you try again."));
}

TEST(EligiblePoolChainNotesTest, AnUnknownCountSaysWhyFromTheKeyAndTheLoadedPool)
{
    struct Case {
        const char* name;
        bool keyCarried;
        std::optional<bool> loaded;
        const char* note;
    };
    // No refresh runs in this test, so the store needs neither a request nor the second callback.
    const EligiblePoolStore store({}, {});
    // A count whose key was not carried asks for an update even though the pool is loaded, so the
    // key is judged before the loaded state.
    for (const Case& row : {Case{"carried_and_loaded", true, true, "Still counting. This fills in on the next update."},
                            Case{"carried_not_loaded", true, std::nullopt, "Nothing to count yet."},
                            Case{"not_carried", false, true, "Not available yet. Update Quorbel to see this."}}) {
        SCOPED_TRACE(row.name);
        PoolCollectionStatus main;
        main.hasClipCount = row.keyCarried;
        main.poolLoaded = row.loaded;
        const EligiblePoolChain chain =
            store.chain(std::nullopt, main, std::nullopt, EligibleResidency(), TierExclusionStages(), PoolCollectionStatus());
        EXPECT_EQ(chain.stage(PoolStageId::inActivePlaylists).unknownReason(), QString::fromUtf8(row.note));
    }
}

}  // namespace
