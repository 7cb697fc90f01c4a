#include "services/mix/regenerate_feed.h"

#include "state/regenerate_store.h"
#include "support/engine_link_fixture.h"

#include <memory>
#include <optional>

namespace {

using Frame = EngineSim::Frame;

class RegenerateFeedTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        connectPastColdOpen();
    }

    void pushError(const char* progressId)
    {
        push({{"event", "compseg_regenerate_progress"},
              {"progress_event_id", progressId},
              {"stage", "error"},
              {"error_message", "no seed"}});
    }
};

TEST_F(RegenerateFeedTest, ProgressLandsOnTheStoreOnlyWhileItsFeedLives)
{
    RegenerateStore store;
    auto feed = std::make_unique<RegenerateFeed>(service, store);
    store.startRegenerate(4);
    store.recordComputingReply(QStringLiteral("p1"));
    pushError("p1");
    EXPECT_EQ(store.regenerateErrorMessage(), QStringLiteral("no seed"));

    store.resetToIdle();
    store.startRegenerate(4);
    store.recordComputingReply(QStringLiteral("p2"));
    feed.reset();
    pushError("p2");
    EXPECT_TRUE(store.regenerating()) << "the feed is gone with its owner";
    EXPECT_EQ(store.regenerateErrorMessage(), std::nullopt);
    EXPECT_EQ(service.unhandledPushCount(), 1) << "no one took the push";
}

}  // namespace
