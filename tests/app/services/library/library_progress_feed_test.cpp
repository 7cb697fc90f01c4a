/*
 * Tests what pushed library events do to the stores. Frames pushed through the fixture reach the
 * readiness counts, the live mix store and whichever scan store the progress feed is following at
 * the time. The tests also cover how that following starts and ends, and how a running first-run
 * scan delays a capability answer that says no onboarding is needed.
 */
#include "services/library/library_progress_feed.h"

#include "state/scan_library_store.h"
#include "support/push_feeds_fixture.h"

#include <memory>

namespace {

class LibraryProgressFeedTest : public PushFeedsFixture {};

TEST_F(LibraryProgressFeedTest, AReadinessSnapshotReachesTheRollup)
{
    push({{"event", "readiness_snapshot"},
          {"readiness", {{"total", 10}, {"metadata_ready", 4}, {"mix_ready", 3}, {"main_ready", 2}}}});
    EXPECT_EQ(readiness.total(), 10);
    EXPECT_EQ(readiness.mixReady(), 3);
    EXPECT_EQ(readiness.mainReady(), 2);
    // Both counters at zero show that the frame was neither rejected as malformed nor left without
    // a handler.
    EXPECT_EQ(service.droppedMessageCount(), 0);
    EXPECT_EQ(service.unhandledPushCount(), 0);
}

TEST_F(LibraryProgressFeedTest, AReadinessCountThatIsNotANumberIsDroppedLeavingTheStores)
{
    // Only "total" is wrong here, yet the whole frame is dropped; the valid counts of 1 beside it
    // may not reach the stores.
    expectDroppedLeavingTheStores(
        {{"event", "readiness_snapshot"}, {"readiness", {{"total", "many"}, {"metadata_ready", 1}, {"mix_ready", 1}}}},
        "dropping malformed/unhandled inbound frame (droppedMessageCount=1)");
}

TEST_F(LibraryProgressFeedTest, ScanStagesMarkTheCatalogueOrAskForCapabilities)
{
    QSignalSpy catalogChanged(&libraryProgress, &LibraryProgressFeed::libraryCatalogChanged);
    push({{"event", "scan_progress"}, {"stage", "localize_completed"}});
    // Settling first gives an unwanted capability request the chance to appear before the count of
    // zero is checked.
    settle();
    EXPECT_EQ(catalogChanged.count(), 1);
    EXPECT_EQ(sentCount("get_engine_capabilities"), 0);

    push({{"event", "scan_progress"}, {"stage", "error"}});
    EXPECT_TRUE(waitForSent("get_engine_capabilities"));
    // Still 1 from the earlier stage: an error asks for capabilities but does not report a changed
    // catalogue.
    EXPECT_EQ(catalogChanged.count(), 1);
}

TEST_F(LibraryProgressFeedTest, ScanProgressReachesTheFollowedScanStoreUntilItStops)
{
    ScanLibraryStore scan;
    ScanLibraryStore other;
    libraryProgress.followScan(scan);
    push({{"event", "scan_progress"}, {"progress_event_id", "p1"}, {"stage", "started"}, {"total", 40}});
    EXPECT_EQ(scan.stage(), ScanStage::scanning);
    EXPECT_EQ(scan.state().total, 40);
    EXPECT_TRUE(mixStore.libraryResume().processing) << "the live mix store still hears of the scan";

    // Stopping takes the store as an argument so that one scan's end cannot cut off another that
    // is being followed.
    libraryProgress.stopFollowingScan(other);
    EXPECT_EQ(libraryProgress.followedScan(), &scan) << "another store that stops leaves the followed one";
    libraryProgress.stopFollowingScan(scan);
    EXPECT_EQ(libraryProgress.followedScan(), nullptr);
    // Index 3 would show up as the scanned count if the store were still being followed; it stays
    // at 0.
    push({{"event", "scan_progress"}, {"progress_event_id", "p1"}, {"stage", "progress"}, {"index", 3}, {"total", 40}});
    EXPECT_EQ(scan.state().scanned, 0);
}

TEST_F(LibraryProgressFeedTest, AScanStoreThatDiesIsNoLongerFollowed)
{
    auto scan = std::make_unique<ScanLibraryStore>();
    libraryProgress.followScan(*scan);
    int changes = 0;
    // Connected after followScan, so the count covers only the change caused by the store's end.
    QObject::connect(&libraryProgress, &LibraryProgressFeed::followedScanChanged, [&] { ++changes; });
    // Nobody calls stopFollowingScan here; the feed has to notice the destruction by itself and
    // let go of its pointer.
    scan.reset();
    EXPECT_EQ(libraryProgress.followedScan(), nullptr);
    EXPECT_EQ(changes, 1) << "the watchers learn that the scan is gone";
    push({{"event", "scan_progress"}, {"progress_event_id", "p1"}, {"stage", "started"}, {"total", 40}});
    EXPECT_EQ(service.droppedMessageCount(), 0);
}

TEST_F(LibraryProgressFeedTest, NoOnboardingNeededIsHeldWhileTheFirstRunScanRuns)
{
    ScanLibraryStore scan;
    libraryProgress.followScan(scan);
    // The source is a function, so the reprobe can ask for the followed store when an answer
    // arrives instead of keeping an old pointer.
    capabilityReprobe.setScanStoreSource([this] { return libraryProgress.followedScan(); });
    mixStore.setNeedsLibraryOnboarding(true);
    scan.startScan();

    // The engine says false while the scan runs, so the stored true has to stay and the delay has
    // to be logged.
    push({{"supports_transport", true}, {"needs_library_onboarding", false}});
    EXPECT_EQ(mixStore.needsLibraryOnboarding(), true);
    EXPECT_TRUE(log.contains(QStringLiteral("held needs_library_onboarding=false — the first-run scan is still running")));

    // Recording an error ends the scan. The same frame is then pushed again, and this time its
    // false goes through.
    scan.recordError(QStringLiteral("stopped"));
    push({{"supports_transport", true}, {"needs_library_onboarding", false}});
    EXPECT_EQ(mixStore.needsLibraryOnboarding(), false) << "a scan that ended no longer holds the answer";
}

}  // namespace
