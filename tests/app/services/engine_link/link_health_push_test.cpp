/*
 * Feeds event pushes to an already connected link and checks whether each one moves a counter, the
 * ACS windows or the log, with totals that run on from push to push and so depend on their order.
 */
#include "support/engine_link_fixture.h"

namespace {

class LinkHealthPushTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        connectPastColdOpen();
        // Connecting makes the link send its opening frames, so the engine's list is emptied only
        // afterwards.
        sim.clearReceived();
    }
};

TEST_F(LinkHealthPushTest, WorkerHealthAndAudioWindowsReachTheLinksHealth)
{
    push({{"event", "worker_health_changed"}, {"worker", "mix_manager"}, {"worker_health", 4}});
    EXPECT_EQ(service.droppedMessageCount(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "worker_health_changed for mix_manager carried a non-string worker_health=4 — dropped (droppedMessageCount=1)")));

    // A string health is readable, so this push counts as unhandled and leaves the dropped count
    // at 1.
    push({{"event", "worker_health_changed"}, {"worker", "indexer"}, {"worker_health", "ok"}});
    EXPECT_EQ(service.unhandledPushCount(), 1);

    push({{"event", "acs_degraded"}, {"context", "main"}, {"degraded", true}, {"cause", "zero_residents"}});
    EXPECT_EQ(service.acsWindows().value().windows().size(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("ACS window collapsed")));
    push({{"event", "acs_degraded"}, {"context", "main"}, {"degraded", false}});
    EXPECT_TRUE(service.acsWindows().value().windows().empty());
    EXPECT_TRUE(log.contains(QStringLiteral("ACS window recovered")));

    // The string "yes" is not taken for true; this is the second drop after mix_manager's.
    push({{"event", "acs_degraded"}, {"context", "main"}, {"degraded", "yes"}});
    EXPECT_EQ(service.droppedMessageCount(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "acs_degraded carried no readable `degraded` flag (degraded=yes) — dropped (droppedMessageCount=2)")));
}

}  // namespace
