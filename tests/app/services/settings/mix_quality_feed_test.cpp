/*
 * Pushes a quality change from the engine and checks that the feed announces it exactly once, with
 * the quality as the signal's first argument.
 */
#include "services/settings/mix_quality_feed.h"

#include "support/push_feeds_fixture.h"

namespace {

class MixQualityFeedTest : public PushFeedsFixture {};

TEST_F(MixQualityFeedTest, TheBroadcastQualityIsAnnounced)
{
    QSignalSpy quality(&mixQuality, &MixQualityFeed::mixQualityBroadcast);
    push({{"event", "mix_quality_changed"}, {"mix_quality", "high"}});
    ASSERT_EQ(quality.count(), 1);
    EXPECT_EQ(quality.first().at(0).toString(), QStringLiteral("high"));
}

}  // namespace
