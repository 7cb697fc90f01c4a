/*
 * Checks the waiting play gesture against a simulated engine: the surplus is read from
 * get_mix_status, and transport_play goes out once that surplus is high enough. The fixture
 * connects the host before each test and builds one GestureRequests over the shared service. The
 * first test drives the public call through the fixture's clock, the second passes the static
 * implementation a clock of its own, and the last scripts single replies to see how each is
 * decoded or refused.
 */
#include "services/gestures/gesture_requests.h"

#include "support/engine_link_fixture.h"
#include "support/sent_frame.h"
#include "support/task_runner.h"

#include <memory>
#include <QCoroTask>
#include <nlohmann/json.hpp>

namespace {

using Frame = EngineSim::Frame;

using TestSupport::withoutIds;

class GestureRequestsTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        connectHost();
    }

    // Runs `task` to its end, moving the virtual clock to each timer it waits for.
    template <typename T>
    std::optional<T> driven(QCoro::Task<T> task)
    {
        // Shared with the callback, so the slot still exists if the task finishes after this
        // function has returned.
        auto answer = std::make_shared<std::optional<T>>();
        QCoro::connect(std::move(task), &service, [answer](T value) { *answer = std::move(value); });
        // EXPECT, not ASSERT, because ASSERT needs a function returning void. A task that never
        // ends yields nullopt, which the caller has to check before reading the result.
        EXPECT_TRUE(driveUntil([&] { return answer->has_value(); }, 1'000));
        return *answer;
    }

    GestureRequests requests{service};
};

TEST_F(GestureRequestsTest, PlayWhenTheMixIsReadySendsPlayAtOnceWhenTheSurplusIsEnough)
{
    sim.reply(QStringLiteral("get_mix_status"), {{"status", "success"}, {"generation", {{"surplus", 3}}}});
    sim.reply(QStringLiteral("transport_play"), {{"status", "success"}});
    const std::optional<EngineResult<void>> played = driven(requests.playWhenMixReady());
    ASSERT_TRUE(played);
    EXPECT_TRUE(played->ok());
    EXPECT_EQ(sim.receivedActions(QStringLiteral("get_mix_status")).size(), 1U);
    // Played means the frame went out; the engine reads it a moment later.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !sim.receivedActions(QStringLiteral("transport_play")).empty(); }));
    EXPECT_EQ(sim.receivedActions(QStringLiteral("transport_play")).size(), 1U);
}

TEST_F(GestureRequestsTest, PlayWhenTheMixIsReadyPollsEverySecondAndGivesUpAfterNinetySeconds)
{
    // One below the threshold of 3 passed further down, so no poll can ever start playback.
    sim.reply(QStringLiteral("get_mix_status"), {{"status", "success"}, {"generation", {{"surplus", 2}}}});
    VirtualClock waits;  // the polling's own time, apart from the link's
    WebSocketService* const link = &service;
    GestureRequests::SurplusFetcher fetch = [link] { return GestureRequests::fetchSurplus(link); };
    int plays = 0;
    // Counts its calls and reports success each time, since the count is above zero after the
    // increment.
    GestureRequests::Play play = [&plays] { return ++plays > 0; };
    auto answer = std::make_shared<std::optional<EngineResult<void>>>();
    QCoro::connect(GestureRequests::playWhenMixReadyImpl(fetch, 3, std::chrono::seconds(1), std::chrono::seconds(90), play, waits),
                   &service, [answer](EngineResult<void> played) { *answer = std::move(played); });

    const auto polls = [&] { return sim.receivedActions(QStringLiteral("get_mix_status")).size(); };
    // The first poll comes at 0 s without a wait, so after n seconds n + 1 polls have been
    // received.
    for (std::size_t second = 0; second <= 90; ++second) {
        ASSERT_TRUE(TestSupport::waitUntil([&] { return polls() == second + 1; })) << second;
        // The next timer must be pending before the clock moves; advancing earlier would pass over
        // a wait that has not been registered yet.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return answer->has_value() || waits.nextDueInUs() >= 0; }));
        EXPECT_FALSE(answer->has_value());
        waits.advanceMs(1'000);
    }
    ASSERT_TRUE(TestSupport::waitUntil([&] { return answer->has_value(); }));
    ASSERT_FALSE((*answer)->ok());
    EXPECT_EQ((*answer)->error().code(), EngineFailure::Code::timedOut);
    // Polls at 0 to 90 s make 91. The one at 90 s still leads to another wait, so one more arrives
    // at 91 s before the timeout is reported.
    EXPECT_EQ(polls(), 92U);
    EXPECT_EQ(plays, 0);
}

TEST_F(GestureRequestsTest, TheSurplusIsReadStrictlyFromASuccessfulStatus)
{
    struct Case {
        const char* name;
        Frame reply;
        // Empty together with an empty failure means a successful reply that carries no surplus,
        // which is not an error.
        std::optional<double> surplus;  // when read
        std::optional<EngineFailure::Code> failure;
    };
    // The refused row carries a surplus of 9 on purpose: the status must win over a readable
    // number.
    const Case cases[] = {
        {"a surplus", {{"status", "success"}, {"generation", {{"surplus", 2.5}}}}, 2.5, std::nullopt},
        {"no generation", {{"status", "success"}}, std::nullopt, std::nullopt},
        {"refused", {{"status", "error"}, {"generation", {{"surplus", 9}}}}, std::nullopt, EngineFailure::Code::refused},
        {"surplus of the wrong type", {{"status", "success"}, {"generation", {{"surplus", "many"}}}}, std::nullopt,
         EngineFailure::Code::malformed},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        sim.replyOnce(QStringLiteral("get_mix_status"), row.reply);
        const EngineResult<std::optional<double>> read = TestSupport::run(GestureRequests::fetchSurplus(&service));
        // This must be an ASSERT: once it holds, a failed read implies that row.failure has a
        // value, which the else branch dereferences.
        ASSERT_EQ(read.ok(), !row.failure);
        if (read.ok())
            EXPECT_EQ(*read, row.surplus);
        else
            EXPECT_EQ(read.error().code(), *row.failure);
    }
    // The same wrong type again, this time to check that the error detail names the path of the
    // bad field.
    sim.replyOnce(QStringLiteral("get_mix_status"), {{"status", "success"}, {"generation", {{"surplus", "many"}}}});
    const EngineResult<std::optional<double>> wrong = TestSupport::run(GestureRequests::fetchSurplus(&service));
    ASSERT_FALSE(wrong.ok());
    EXPECT_TRUE(wrong.error().detail().contains(QStringLiteral("generation.surplus")));
}

}  // namespace
