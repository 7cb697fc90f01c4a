#include "services/mix/queued_drops_feed.h"

#include "support/push_feeds_fixture.h"

namespace {

class QueuedDropsFeedTest : public PushFeedsFixture {};

TEST_F(QueuedDropsFeedTest, AStateChangeReloadsTheDropsAndAnEventIsRecordedTwice)
{
    push({{"event", "queued_drops_state_changed"}});
    EXPECT_TRUE(waitForSent("get_queued_drops"));

    push({{"event", "queued_drop_event"}, {"event_type", "skipped"}, {"drop_id", "d7"}, {"reason", "late"}});
    EXPECT_TRUE(queuedDrops.latestEvents().contains(QStringLiteral("d7")));
    ASSERT_EQ(eventLog.events().size(), 1);
    EXPECT_EQ(eventLog.events().first().kind(), EngineEventKind::queuedDropSkipped);
    EXPECT_EQ(service.droppedMessageCount(), 0);
    EXPECT_EQ(service.unhandledPushCount(), 0);
}

}  // namespace
