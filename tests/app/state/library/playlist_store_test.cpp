/*
 * Checks how PlaylistStore loads playlists, switches lanes, renames, and tracks rebuilds, with
 * timers that move only when a test advances the clock. Requests go out through PlaylistRequests
 * to the simulator, where a responder serves a set of playlists unless a test scripts or withholds
 * a reply. SetUp leaves the link down, so a test can prepare replies before it connects, or stay
 * offline. Much of the checking is about telling a definite failure from an outcome nobody knows,
 * since only the latter leaves a rebuild pending.
 */
#include "state/library/playlist_store.h"

#include "library_state_responder.h"
#include "services/playlists/playlist_requests.h"
#include "services/playlists/playlist_feed.h"
#include "support/engine_link_fixture.h"
#include "support/memory_preference_store.h"
#include "support/parsed_json.h"
#include "support/task_runner.h"

#include <QSignalSpy>
#include <QCoroTask>

namespace {

using Frame = EngineSim::Frame;
using TestSupport::run;

const QString kMain = PlaylistStore::kMain;
// Past the lane switch's time-out, in whole heartbeats.
constexpr qint64 kSwitchTimeoutMs = PlaylistRequests::kSetPlaylistsTimeout.count() + EngineHeartbeat::kIntervalMs;

// The store on the engine link against `engine_sim`'s playlists, timers on the virtual clock.
class PlaylistStoreTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        mixStore.setNeedsLibraryOnboarding(false);
        answerHeartbeats();
        responder.serve(sim);
    }

    LibraryStateResponder responder{100};
    MemoryPreferenceStore preferences;
    // The declaration order matters: the store is given the addresses of `requests` and
    // `preferences`, and the feed is given the store, so each is built before its user and
    // destroyed after it.
    PlaylistRequests requests{service};
    PlaylistStore store{&requests, [this] { return service.isConnected(); }, &preferences, clock};
    PlaylistFeed feed{service, store, nullptr, nullptr, nullptr};
};

TEST_F(PlaylistStoreTest, LoadsNamesOriginsAndLanesFromTheEngine)
{
    connectToSim();
    run(store.loadAll());
    EXPECT_TRUE(store.loaded());
    EXPECT_EQ(store.playlists(),
              (QStringList{QStringLiteral("Warm-up"), QStringLiteral("Singalongs"), QStringLiteral("Late night")}));
    EXPECT_EQ(store.mainSelection(), QStringList{QStringLiteral("Warm-up")});
    EXPECT_FALSE(store.vocalsFollowMain()) << "unequal lanes without a stored choice";
    EXPECT_FALSE(store.isMutable(QStringLiteral("Warm-up")));
    EXPECT_TRUE(store.isMutable(QStringLiteral("Late night")));
    // loadAll() can finish before the counts have come, hence the wait before one is read.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !store.clipCounts().isEmpty(); })) << "the counts arrive as a frame of their own";
    EXPECT_EQ(store.selectionClipCount({QStringLiteral("Late night")}), 3);
}

TEST_F(PlaylistStoreTest, AReadmitDuringALiveMixShowsTheNewSongsForEightSeconds)
{
    // The scripted replies are used up in order. The first switch sets a baseline of 35 songs and
    // has no readmit flag, so no line shows. The second reports 40 with the flag, and the line
    // shows the difference, 40 - 35 = 5.
    sim.replyOnce(QStringLiteral("set_playlists"), {{"status", "success"}, {"applied", true}, {"clip_count", 35}});
    sim.replyOnce(QStringLiteral("set_playlists"), {{"status", "success"},
                                                     {"applied", true},
                                                     {"acs_readmitted_during_live_mix", true},
                                                     {"clip_count", 40}});
    connectToSim();
    ASSERT_TRUE(run(store.setPlaylists({QStringLiteral("Warm-up")}, kMain)));
    EXPECT_FALSE(store.readmitLine().has_value());
    ASSERT_TRUE(run(store.setPlaylists({QStringLiteral("Singalongs")}, kMain)));
    EXPECT_EQ(store.readmitLine(), 5);
    EXPECT_EQ(store.mainSelection(), QStringList{QStringLiteral("Singalongs")});
    EXPECT_EQ(store.mainCount(), 40);

    QSignalSpy changed(&store, &PlaylistStore::changed);
    // Tests the edge of the interval: one millisecond short of it the line is still up, and at
    // exactly kReadmitLineMs it is gone.
    clock.advanceMs(PlaylistStore::kReadmitLineMs - 1);
    EXPECT_EQ(store.readmitLine(), 5);
    clock.advanceMs(1);
    EXPECT_FALSE(store.readmitLine().has_value());
    // The spy was created after both switches, so their own signals are not counted. At least one
    // signal is needed for a view to learn that the line has gone.
    EXPECT_GE(changed.count(), 1);
}

TEST_F(PlaylistStoreTest, ALaneSwitchThatFailedTellsAKnownFailureFromAnUnknownOutcome)
{
    struct Case {
        const char* name;
        bool connect;
        QString actionError;
        bool unknown;
    };
    // The offline row has to come first, because nothing closes the link once the second row has
    // connected. Without a socket the request never leaves, so the failure is certain. With the
    // reply withheld, the engine may have made the switch, so the outcome is unknown.
    for (const Case& row :
         {Case{"never_sent_without_a_socket", false, QStringLiteral("Not connected to the host."), false},
          Case{"timed_out", true, QStringLiteral("No reply from the host. Check whether it worked before you try again."),
               true}}) {
        SCOPED_TRACE(row.name);
        if (row.connect) {
            sim.withhold(QStringLiteral("set_playlists"));
            connectToSim();
        }
        // Started without waiting for the result, since the time-out can only come once the test
        // moves the clock below.
        const auto outcome = TestSupport::start(store.setPlaylists({QStringLiteral("Late night")}, kMain));
        if (row.connect) {
            ASSERT_TRUE(advanceAnsweringBeats(kSwitchTimeoutMs));
        }
        ASSERT_TRUE(TestSupport::waitUntil([&] { return outcome->done; }));
        EXPECT_FALSE(*outcome->result);
        EXPECT_EQ(store.actionError(), row.actionError);
        EXPECT_EQ(store.actionOutcomeUnknown(), row.unknown);
        EXPECT_EQ(store.rebuildFor(kMain).has_value(), row.unknown) << "only an unknown outcome waits on a rebuild";
        if (row.unknown) {
            EXPECT_EQ(store.rebuildLabelFor(kMain), QStringLiteral("Switching the main songs to \"Late night\"…"));
        }
        // Keeps this row's error from carrying over into the next row.
        store.clearActionError();
    }
}

TEST_F(PlaylistStoreTest, ARefusedEditSaysWhyAndACreateDropsStaleMembers)
{
    connectToSim();
    // Fills the member cache for "Late night", so that there is an entry for the refused rename to
    // keep and the accepted one to drop.
    ASSERT_TRUE(run(store.loadMembers(QStringLiteral("Late night"))).has_value());
    // "Singalongs" is another playlist the engine already has, so it refuses the name.
    EXPECT_FALSE(run(store.renamePlaylist(QStringLiteral("Late night"), QStringLiteral("Singalongs"))));
    EXPECT_EQ(store.error(), QStringLiteral("That name is already used. Pick another name."));
    EXPECT_TRUE(store.memberCache().contains(QStringLiteral("Late night"))) << "a refused rename keeps the cache";

    // An accepted rename drops the cache entry under the old name and clears the error left by the
    // refusal.
    ASSERT_TRUE(run(store.renamePlaylist(QStringLiteral("Late night"), QStringLiteral("After hours"))));
    EXPECT_FALSE(store.memberCache().contains(QStringLiteral("Late night")));
    EXPECT_FALSE(store.error().has_value());
    EXPECT_TRUE(store.playlists().contains(QStringLiteral("After hours"))) << "the store reloads after a rename";
}

TEST_F(PlaylistStoreTest, ARefusedLaneSwitchIsAKnownOutcome)
{
    sim.withhold(QStringLiteral("set_playlists"));
    connectToSim();
    // Times out on purpose to leave an unknown outcome behind. Without that, the last check could
    // not show that a refusal resets it.
    const auto timedOut = TestSupport::start(store.setPlaylists({QStringLiteral("Late night")}, kMain));
    ASSERT_TRUE(advanceAnsweringBeats(kSwitchTimeoutMs));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return timedOut->done; }));
    ASSERT_TRUE(store.actionOutcomeUnknown());

    // Answers just the next switch. The code unknown_playlist reaches the user as a plain "Try
    // again."
    sim.replyOnce(QStringLiteral("set_playlists"), {{"status", "error"}, {"code", "unknown_playlist"}});
    EXPECT_FALSE(run(store.setPlaylists({QStringLiteral("Nope")}, kMain)));
    EXPECT_EQ(store.actionError(), QStringLiteral("Try again."));
    EXPECT_FALSE(store.actionOutcomeUnknown()) << "the engine answered this time";
}

TEST_F(PlaylistStoreTest, APollOlderThanARebuildCannotEndIt)
{
    const TestSupport::ParsedJson rebuilding(R"({"collection":"main","phase":"rebuilding","rebuild_id":"r1","playlist_names":["Late night"]})");
    // Stands for the moment a poll is sent. The rebuild notice applied next moves the lane epoch
    // on, which makes an answer carrying this value too old.
    const qint64 before = store.laneEpoch();
    store.applyPoolChanged(PoolChange::fromJson(rebuilding.object()).value());
    ASSERT_TRUE(store.rebuildFor(kMain).has_value());
    store.reconcileFromServer(before, QStringList{QStringLiteral("Warm-up")}, std::nullopt, false, std::nullopt, std::nullopt, false);
    EXPECT_TRUE(store.rebuildFor(kMain).has_value()) << "the poll predates the rebuild";
    // Same call with the current epoch: this poll is newer than the rebuild, so it ends it and its
    // playlist becomes the main selection.
    store.reconcileFromServer(store.laneEpoch(), QStringList{QStringLiteral("Late night")}, std::nullopt, false, std::nullopt,
                              std::nullopt, false);
    EXPECT_FALSE(store.rebuildFor(kMain).has_value());
    EXPECT_EQ(store.mainSelection(), QStringList{QStringLiteral("Late night")});

    QSignalSpy changed(&store, &PlaylistStore::changed);
    // A change to the "requests" collection must not signal anyone who watches this store.
    const TestSupport::ParsedJson requests(R"({"collection":"requests","phase":"swapped"})");
    store.applyPoolChanged(PoolChange::fromJson(requests.object()).value());
    EXPECT_EQ(changed.count(), 0);
}

}  // namespace
