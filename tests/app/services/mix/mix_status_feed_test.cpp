#include "services/mix/mix_status_feed.h"

#include "support/push_feeds_fixture.h"

namespace {

class MixStatusFeedTest : public PushFeedsFixture {};

TEST_F(MixStatusFeedTest, AnActivationAndAPoolChangeReachTheStatusAndTheEligiblePool)
{
    push({{"event", "activation_changed"}, {"phase", "activating"}, {"activation_id", "a1"}});
    EXPECT_TRUE(mixStatus.activation().has_value());

    push({{"event", "pool_changed"}, {"collection", "vocals"}});
    EXPECT_TRUE(waitForSent("get_mix_status")) << "the eligible pool is refreshed";
    EXPECT_EQ(service.droppedMessageCount(), 0);
    EXPECT_EQ(service.unhandledPushCount(), 0);
}

TEST_F(MixStatusFeedTest, PoolChangeOfAnUnknownCollectionIsDroppedAndCounted)
{
    QSignalSpy statusChanged(&mixStatus, &MixStatusStore::changed);
    push({{"event", "pool_changed"}, {"collection", "karaoke"}});
    settle();

    EXPECT_EQ(service.droppedMessageCount(), 1);
    EXPECT_EQ(log.lines().filter(QStringLiteral("pool_changed for unknown collection=karaoke — dropped (droppedMessageCount=1)")).size(), 1);
    EXPECT_EQ(statusChanged.count(), 0);
    EXPECT_EQ(sentCount("get_mix_status"), 0);
}

}  // namespace
