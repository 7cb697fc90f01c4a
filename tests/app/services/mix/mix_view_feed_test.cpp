#include "services/mix/mix_view_feed.h"

#include "services/mix/overview_refetch.h"
#include "support/push_feeds_fixture.h"

namespace {

class MixViewFeedTest : public PushFeedsFixture {};

TEST_F(MixViewFeedTest, NewMixNameClearsTheOverviewAndReloadsMixesStatusAndOverview)
{
    QSignalSpy switched(&mixView, &MixViewFeed::mixSwitched);
    QSignalSpy overviewChanged(&overview, &MixOverviewStore::changed);
    sim.reply(QStringLiteral("get_mix_overview"), {{"status", "success"}});
    push({{"event", "mix_view_updated"}, {"mix_content", {{"mix_name", "Friday"}}}});

    ASSERT_TRUE(waitForSent("get_mix_overview") && waitForSent("list_mixes") && waitForSent("get_mix_status"));
    EXPECT_EQ(switched.count(), 1);
    EXPECT_GE(overviewChanged.count(), 1);
    EXPECT_EQ(mixView.lastMixName(), QStringLiteral("Friday"));

    // The same mix a second later: the overview is asked again once its
    // first reload ended, the status and saved mixes are not.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !mixView.overviewRefetch().running(); }));
    clock.advanceMs(1'000);
    push({{"event", "mix_view_updated"}, {"mix_content", {{"mix_name", "Friday"}}}});
    ASSERT_TRUE(waitForSent("get_mix_overview", 2));
    settle();
    EXPECT_EQ(switched.count(), 1);
    EXPECT_EQ(sentCount("list_mixes"), 1);
    EXPECT_EQ(sentCount("get_mix_status"), 1);

    // A name that is not text is no switch and keeps the last name.
    push({{"event", "mix_view_updated"}, {"mix_content", {{"mix_name", 7}}}});
    settle();
    EXPECT_EQ(switched.count(), 1);
    EXPECT_EQ(mixView.lastMixName(), QStringLiteral("Friday"));
}

TEST_F(MixViewFeedTest, TenViewsDuringAnOverviewReloadCauseOneMore)
{
    sim.withhold(QStringLiteral("get_mix_overview"));
    push({{"event", "mix_view_updated"}, {"mix_content", {{"mix_name", "A"}}}});
    ASSERT_TRUE(waitForSent("get_mix_overview"));
    for (int i = 0; i < 10; ++i)
        push({{"event", "mix_view_updated"}, {"mix_content", {{"mix_name", "A"}}}});
    settle();
    EXPECT_EQ(sentCount("get_mix_overview"), 1);

    sim.clearScripts();
    sim.reply(QStringLiteral("get_mix_overview"), {{"status", "success"}});
    const std::string firstId = [&] {
        for (const EngineSim::ReceivedFrame& entry : sim.received()) {
            if (entry.frame.value("action", std::string()) == "get_mix_overview")
                return entry.frame.value("request_id", std::string());
        }
        return std::string();
    }();
    sim.send(sim.lastClient(), {{"request_id", firstId}, {"status", "success"}});

    ASSERT_TRUE(TestSupport::waitUntil([&] { return !mixView.overviewRefetch().running() && sentCount("get_mix_overview") == 2; }));
    settle();
    EXPECT_EQ(sentCount("get_mix_overview"), 2);
}

}  // namespace
