/*
 * Runs the guest journey pairer against a scripted journey on a virtual clock, so retries spread
 * over seconds are tested without waiting. A test fills in the outcomes, calls the pair helper,
 * then inspects the links and attempt times the journey recorded. The helper alternates between
 * processing events and advancing the clock until the pairer finishes.
 */
#include "platform/virtual_clock.h"
#include "services/guests/join_link.h"
#include "state/guests/guest_journey_pairer.h"
#include "support/app_log_capture.h"
#include "support/task_runner.h"

#include <QCoroTask>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace {

// The message is fixed because the retry test looks for it at the end of the logged line.
GuestJourneyOutcome failedWith(GuestJoinFailure failure)
{
    return GuestJourneyOutcome{GuestJoinPhase::failed, std::nullopt, failure, QStringLiteral("the host said no")};
}

GuestJourneyOutcome joinedAs(ConnectionClass connectionClass)
{
    return GuestJourneyOutcome{GuestJoinPhase::joined, connectionClass, std::nullopt, std::nullopt};
}

// A guest journey that answers each join at once with the next scripted
// outcome (the last one repeats), noting the link and the clock's time.
struct ScriptedJourney {
    // Not owned, and read on each join, so it must be set before the first one.
    VirtualClock* clock = nullptr;
    // Must hold at least one outcome before a join, since the front is read without a check.
    std::deque<GuestJourneyOutcome> outcomes;
    QStringList links;
    QList<qint64> attemptsAtMs;

    // Both parameters are taken by value, so the coroutine keeps its own share of the journey and
    // its own link.
    static QCoro::Task<GuestJourneyOutcome> answer(std::shared_ptr<ScriptedJourney> journey, QString link)
    {
        journey->links.append(link);
        journey->attemptsAtMs.append(journey->clock->monotonicMs());
        // Copied before the pop below, which destroys the front element.
        GuestJourneyOutcome next = journey->outcomes.front();
        if (journey->outcomes.size() > 1)
            journey->outcomes.pop_front();
        co_return next;
    }
};

class GuestJourneyPairerTest : public ::testing::Test {
protected:
    void SetUp() override { journey->clock = &clock; }

    // Runs the pairer, moving the clock to each retry as it comes due.
    bool pair(const JoinPayload& payload)
    {
        // The lambda captures the journey current at this moment, so a test that swaps the journey
        // must do so before calling this helper.
        JoinPairer pairer = guestJourneyPairer(
            [journey = journey](QString link) { return ScriptedJourney::answer(journey, std::move(link)); }, clock);
        const auto outcome = TestSupport::start(pairer(payload));
        const qint64 startMs = clock.monotonicMs();
        // The limit is virtual time: a pairer that never finishes ends the loop after 120 steps of
        // 500 ms. Four steps make exactly 2000 ms, so a two-second retry is met without
        // overshooting.
        while (!outcome->done && clock.monotonicMs() - startMs < 60'000) {
            QCoreApplication::processEvents();
            if (!outcome->done)
                clock.advanceMs(500);
        }
        EXPECT_TRUE(outcome->done);
        return outcome->done && outcome->result.value_or(false);
    }

    [[nodiscard]] QList<qint64> attemptSeconds() const
    {
        QList<qint64> seconds;
        // Times count from the first attempt, because the clock need not start at zero. The
        // division drops fractions: 2500 ms after the first attempt gives 2.
        for (const qint64 at : journey->attemptsAtMs)
            seconds.append((at - journey->attemptsAtMs.front()) / 1000);
        return seconds;
    }

    VirtualClock clock;
    AppLogCapture log;
    std::shared_ptr<ScriptedJourney> journey = std::make_shared<ScriptedJourney>();
    // The secret comes first and the host id second.
    const JoinPayload payload{QStringLiteral("join-secret"), QStringLiteral("host-7")};
};

TEST_F(GuestJourneyPairerTest, AHostNotSignedInYetIsAskedAgainEveryTwoSecondsForTenSeconds)
{
    journey->outcomes = {failedWith(GuestJoinFailure::hostNotSignedIn)};

    EXPECT_FALSE(pair(payload));

    // One attempt at once plus five retries, the last at the ten-second mark, after which the
    // pairer gives up.
    EXPECT_EQ(attemptSeconds(), (QList<qint64>{0, 2, 4, 6, 8, 10}));
    EXPECT_TRUE(log.contains(QStringLiteral("same-gesture pairing did not complete GuestJoinFailure.hostNotSignedIn the host said no")));
    EXPECT_FALSE(log.contains(QStringLiteral("join-secret")));
}

TEST_F(GuestJourneyPairerTest, AnswersWhetherTheJoinMadeThisDeviceTheHostsRemote)
{
    const struct {
        const char* name;
        std::deque<GuestJourneyOutcome> outcomes;
        bool paired;
        int attempts;
    } cases[] = {
        {"host remote at once", {joinedAs(ConnectionClass::host)}, true, 1},
        {"a guest is no remote", {joinedAs(ConnectionClass::guest)}, false, 1},
        {"host signed in by the second try",
         {failedWith(GuestJoinFailure::hostNotSignedIn), joinedAs(ConnectionClass::host)}, true, 2},
        {"a bad secret stops at once", {failedWith(GuestJoinFailure::badSecret)}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journey = std::make_shared<ScriptedJourney>();
        // SetUp gave the clock only to the journey it found, so each replacement needs it again.
        // The new journey also starts the attempt count from zero.
        journey->clock = &clock;
        journey->outcomes = c.outcomes;
        EXPECT_EQ(pair(payload), c.paired);
        EXPECT_EQ(journey->links.size(), c.attempts);
    }
}

TEST_F(GuestJourneyPairerTest, TheJoinLinkKeepsASecretWithABlankWhole)
{
    journey->outcomes = {joinedAs(ConnectionClass::host)};

    ASSERT_TRUE(pair(JoinPayload{QStringLiteral("a b"), QStringLiteral("host-7")}));

    ASSERT_EQ(journey->links.size(), 1);
    // Reading the link back shows that the blank survives the round trip, without fixing how the
    // link encodes it.
    const JoinPayloadResult parsed = parseJoinPayload(journey->links.front());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->secret, QStringLiteral("a b"));
    EXPECT_EQ(parsed->hostInstallId, QStringLiteral("host-7"));
}

}  // namespace
