/*
 * Wires push feeds, the stores they fill and the loaders behind those stores to one simulated
 * engine link, for tests that push a frame and look at the result. A frame enters through the
 * link's service, which the feeds share, and ends in a store or a signal. The other direction is
 * checked by counting the action names the simulator received.
 */
#pragma once

#include "services/engine_link/link_engine_request.h"
#include "services/guests/song_request_feed.h"
#include "services/library/library_progress_feed.h"
#include "services/mix/mix_event_feed.h"
#include "services/mix/mix_overview_loader.h"
#include "services/mix/mix_status_feed.h"
#include "services/mix/mix_status_poller.h"
#include "services/mix/mix_view_feed.h"
#include "services/mix/queued_drops_feed.h"
#include "services/mix/queued_drops_loader.h"
#include "services/saved_mixes/saved_mix_list_loader.h"
#include "services/settings/mix_quality_feed.h"
#include "state/eligible_pool_store.h"
#include "state/engine_event_log_store.h"
#include "state/library/catalog_processing_store.h"
#include "state/mix_library_store.h"
#include "state/mix_overview_store.h"
#include "state/mix_status_store.h"
#include "state/queued_drops_store.h"
#include "state/readiness_store.h"
#include "state/scan_library_store.h"
#include "support/engine_link_fixture.h"
#include "support/mix_concern_spies.h"
#include "support/task_runner.h"

#include <QSignalSpy>

#include <algorithm>
#include <string>
#include <vector>

// The engine link past its cold open with the feeds of the engine's pushes
// joined to their stores as start-up joins them (no catalogue processing,
// playlist or request store), the frames the engine received so far cleared.
class PushFeedsFixture : public EngineLinkFixture {
protected:
    // The received frames are cleared last, so `sentCount` starts at zero and leaves out what the
    // connection itself sent.
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        connectPastColdOpen();
        sim.clearReceived();
    }

    [[nodiscard]] long sentCount(const std::string& action) const
    {
        const std::vector<std::string> names = receivedActionNames();
        return std::count(names.begin(), names.end(), action);
    }

    // Waits for a total since the last clearing, not for new frames: with one already received,
    // waiting for one more takes a `count` of 2.
    [[nodiscard]] bool waitForSent(const std::string& action, long count = 1)
    {
        return TestSupport::waitUntil([&] { return sentCount(action) >= count; });
    }

    // Pushes `frame`, which no feed can read, and checks that it was dropped,
    // counted and logged as `logged`, leaving the stores as they were.
    void expectDroppedLeavingTheStores(const EngineSim::Frame& frame, const char* logged)
    {
        // The spies are set up before the push, so they count only what happens from then on.
        const TestSupport::MixConcernSpies mixConcerns(mixStore);
        QSignalSpy readinessChanged(&readiness, &ReadinessStore::changed);
        QSignalSpy fulfilled(&songRequests, &SongRequestFeed::requestFulfilled);

        push(frame);

        // Compared with 1 rather than with the count before the push, so the check expects no
        // earlier dropped frame in the same test.
        EXPECT_EQ(service.droppedMessageCount(), 1);
        EXPECT_TRUE(log.contains(QString::fromUtf8(logged)));
        EXPECT_EQ(mixConcerns.counts(), TestSupport::MixConcernSpies::kNone);
        EXPECT_EQ(readinessChanged.count(), 0);
        // This holds only if the test has not hydrated the readiness store beforehand.
        EXPECT_FALSE(readiness.hydrated());
        EXPECT_EQ(fulfilled.count(), 0);
    }

    // Members are built in the order declared and destroyed in reverse. The probe, stores and
    // poller therefore stand above the feeds that take references or pointers to them, and outlast
    // those feeds.
    const ConnectedProbe connected = [this] { return service.isConnected(); };
    MixStatusStore mixStatus{clock};
    MixStatusPoller poller{service, mixStatus, &mixStore};
    QueuedDropsStore queuedDrops{queuedDropsLoader(linkEngineRequest(&service))};
    MixOverviewStore overview{mixOverviewLoader(linkEngineRequest(&service)), connected};
    MixLibraryStore mixLibrary{savedMixListLoader(linkEngineRequest(&service))};
    // Its refresh goes through `poller`, which is why the poller is declared first.
    EligiblePoolStore eligiblePool{[this] { return poller.refresh(); }, connected};
    EngineEventLogStore eventLog;
    ReadinessStore readiness;

    MixViewFeed mixView{service, MixViewFeed::Stores{&mixStore, &overview, &mixLibrary, &poller}};
    MixStatusFeed mixStatusFeed{service, mixStatus, &eligiblePool};
    QueuedDropsFeed queuedDropsFeed{service, queuedDrops, &eventLog};
    // The null stands for a store this fixture does without; only readiness is joined here.
    LibraryProgressFeed libraryProgress{service, LibraryProgressFeed::Stores{nullptr, &readiness}};
    MixEventFeed mixEvents{service, mixStore};
    SongRequestFeed songRequests{service, nullptr};
    MixQualityFeed mixQuality{service};
};
