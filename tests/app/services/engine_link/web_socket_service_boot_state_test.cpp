/*
 * Scripts the engine's answer to get_boot_state, runs one hydration and compares the set of slots
 * it reports with what the readiness, mix status, playlist and queued drop stores then hold. Small
 * builders make one complete reply and bend it for each case. A hydration runs as a detached
 * coroutine that writes its answer into a shared optional, and the tests wait on that optional
 * before they look at a store. Where a link is used, the reply is scripted or withheld before the
 * hydration starts.
 */
#include "services/boot_state/boot_state_hydrator.h"
#include "services/mix/mix_status_poller.h"
#include "state/library/playlist_store.h"
#include "state/mix_status_store.h"
#include "state/queued_drops_store.h"
#include "state/readiness_store.h"
#include "support/engine_link_fixture.h"
#include "support/task_runner.h"

#include <QCoroTask>

#include <algorithm>
#include <memory>

namespace {

using Frame = EngineSim::Frame;

const QString kBootState = QStringLiteral("get_boot_state");

Frame readinessBand()
{
    return {{"status", "success"},
            {"readiness",
             {{"total", 40}, {"metadata_ready", 38}, {"mix_ready", 30}, {"lyrics_complete", 20},
              {"lyrics_pending", 5}, {"lyrics_failed", 1}, {"errored", 2}, {"main_ready", 28}}}};
}

// Leaves the playlist bands out, so on its own this fills three slots. The queued_drops band says
// error and is still expected to fill its slot; a case further down shows that pending is what
// keeps it out.
Frame bands()
{
    return {{"readiness", readinessBand()},
            {"mix_status", {{"status", "success"}, {"audio", {{"stream_dead", true}}}}},
            {"queued_drops",
             {{"status", "error"},
              {"queued_drops", Frame::array({{{"drop_id", "d1"},
                                              {"clip_id", "c1"},
                                              {"lane", "main"},
                                              {"anchor", "next_phrase_end"},
                                              {"queued_at_ts_utc", "2026-01-01T00:00:00Z"}}})},
              {"clip_directory", {{"c1", {{"title", "Golden Hour"}}}}},
              {"identity_warming", false}}},
            {"playback", {{"status", "success"}, {"playback", {{"current_downbeat", 12.5}}}}}};
}

// Works on its own copy. The playlists slot needs all three bands, so leaving out the vocals names
// must keep it unfilled although the other two are complete.
Frame withPlaylistBands(Frame all, bool withVocals)
{
    all["playlists"] = {{"status", "success"},
                        {"playlists", Frame::array({{{"name", "Warm-up"}, {"origin", "operator"}}, {{"name", "Mine"}}})}};
    all["active_playlists_main"] = {{"status", "success"}, {"playlist_names", Frame::array({"Mine"})}};
    if (withVocals)
        all["active_playlists_vocals"] = {{"status", "success"}, {"playlist_names", Frame::array({"Mine"})}};
    return all;
}

// Replaces the slot's whole band and merges nothing: a readiness band given as total 40 alone
// loses the other seven counts.
Frame withBand(Frame all, const char* slot, Frame band)
{
    all[slot] = std::move(band);
    return all;
}

Frame reply(Frame bandsObject)
{
    return {{"status", "success"}, {"bands", std::move(bandsObject)}};
}

Frame topLevelReply()
{
    Frame top = {{"status", "success"}};
    // Held in a named variable because items() only refers to the object; calling it on the
    // temporary from bands() could leave the loop reading a destroyed value.
    const Frame all = bands();
    for (const auto& [slot, band] : all.items())
        top[slot] = band;
    return top;
}

// Callers discard the returned task: a QCoro task starts at once and runs on without its handle.
// The shared pointer is taken by value so the coroutine keeps the optional alive, while the
// hydrator is only referenced and must outlive the run.
QCoro::Task<> hydrateInto(BootStateHydrator& hydrator, std::shared_ptr<std::optional<QSet<QString>>> filled)
{
    QCoro::Task<QSet<QString>> hydration = hydrator.hydrateFromBootState();
    // Engaging the optional is the signal that the run has ended, so an empty set inside it
    // differs from no answer yet.
    filled->emplace(co_await std::move(hydration));
}

QStringList sorted(const QSet<QString>& filled)
{
    // A QSet has no fixed order, so the names are sorted before they are compared with a list.
    QStringList names(filled.begin(), filled.end());
    names.sort();
    return names;
}

class EngineBootStateTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        mixStore.setNeedsLibraryOnboarding(false);  // no capability re-probe in these tests
    }

    // Starts a hydration; the answer fills in when it ends.
    std::shared_ptr<std::optional<QSet<QString>>> startHydration()
    {
        auto filled = std::make_shared<std::optional<QSet<QString>>>();
        hydrateInto(hydrator, filled);
        return filled;
    }

    // Declaration order matters: the poller refers to mixStatus and the hydrator points at all
    // four objects above it, so they are built first and destroyed last.
    MixStatusStore mixStatus;
    ReadinessStore readiness;
    MixStatusPoller poller{service, mixStatus, &mixStore};
    PlaylistStore playlists{nullptr, {}, nullptr, clock};
    QueuedDropsStore queuedDrops;
    BootStateHydrator hydrator{service, &readiness, &poller, &playlists, &queuedDrops};
};

struct BootCase {
    const char* name;
    Frame reply;
    // Must be written in alphabetical order, since it is compared with the sorted names.
    QStringList filled;
    // Null means that the case makes no claim about the log.
    const char* logLine;
};

class EngineBootStateCaseTest : public EngineBootStateTest, public ::testing::WithParamInterface<BootCase> {};

// Each check works in both directions: a listed slot must show in its store, and an unlisted one
// must have left its store without the data. The mix_status slot is checked twice, because its
// stream_dead flag also has to reach the mix store.
TEST_P(EngineBootStateCaseTest, AnswersTheSlotsItFilled)
{
    sim.reply(kBootState, GetParam().reply);
    connectToSim();

    const auto filled = startHydration();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return filled->has_value(); }));

    EXPECT_EQ(sorted(**filled), GetParam().filled);
    EXPECT_EQ(readiness.hydrated(), GetParam().filled.contains(QStringLiteral("readiness")));
    EXPECT_EQ(mixStatus.hasStatus(), GetParam().filled.contains(QStringLiteral("mix_status")));
    EXPECT_EQ(mixStore.audioStreamDead(), GetParam().filled.contains(QStringLiteral("mix_status")));
    EXPECT_EQ(playlists.loaded(), GetParam().filled.contains(QStringLiteral("playlists")));
    // The list comparison gives a bool that must equal membership, so an unfilled slot requires
    // that the single drop d1 is not there.
    EXPECT_EQ(queuedDrops.drops() == QList<QueuedDrop>{QueuedDrop{QStringLiteral("d1")}},
              GetParam().filled.contains(QStringLiteral("queued_drops")));
    if (GetParam().logLine) {
        EXPECT_TRUE(log.contains(QString::fromUtf8(GetParam().logLine)));
    }
    const Frame request = sim.receivedActions(kBootState).at(0);
    EXPECT_EQ(request["accept_chunked"], true);
}

// The cases separate partial from total loss. A pending or refused band costs only its own slot,
// while a status other than success costs all of them, even with complete bands in the reply.
INSTANTIATE_TEST_SUITE_P(
    Replies, EngineBootStateCaseTest,
    ::testing::Values(
        BootCase{"bands_object", reply(bands()), {"mix_status", "queued_drops", "readiness"}, nullptr},
        BootCase{"all_three_playlist_bands",
                 reply(withPlaylistBands(bands(), true)),
                 {"mix_status", "playlists", "queued_drops", "readiness"},
                 nullptr},
        BootCase{"two_of_three_playlist_bands", reply(withPlaylistBands(bands(), false)),
                 {"mix_status", "queued_drops", "readiness"}, nullptr},
        BootCase{"bands_at_top_level", topLevelReply(), {"mix_status", "queued_drops", "readiness"}, nullptr},
        BootCase{"mix_status_pending",
                 [] {
                     Frame partial = reply(withBand(bands(), "mix_status", {{"status", "success"}, {"pending", true}}));
                     // The pending slot is marked twice, in its band and in this list beside
                     // "bands"; the expected log line names it as the one to refetch.
                     partial["pending"] = Frame::array({"mix_status"});
                     return partial;
                 }(),
                 {"queued_drops", "readiness"},
                 "[info] [ws] get_boot_state came back PARTIAL — refetching only the pending slots individually mix_status"},
        BootCase{"readiness_refused_by_its_store",
                 reply(withBand(bands(), "readiness", {{"status", "success"}, {"readiness", {{"total", 40}}}})),
                 {"mix_status", "queued_drops"},
                 "[warn] [ws] boot readiness band ingest failed — will fall back to get_readiness "
                 "get_readiness `readiness.metadata_ready` missing or not an int (got null)"},
        BootCase{"queued_drops_still_pending",
                 reply(withBand(bands(), "queued_drops", {{"queued_drops", Frame::array()}, {"pending", true}})),
                 {"mix_status", "readiness"},
                 nullptr},
        BootCase{"not_success",
                 {{"status", "error"}, {"bands", bands()}},
                 {},
                 "[info] [ws] get_boot_state status=error — full individual cold-open fallback"}),
    [](const auto& info) { return std::string(info.param.name); });

// Playback has no slot in the answer, so its effect can only be seen in the mix store, where the
// playhead must read the band's 12.5.
TEST_F(EngineBootStateTest, ThePlaybackBandMovesThePlayheadWithoutBeingReported)
{
    sim.reply(kBootState, reply(bands()));
    connectToSim();

    const auto filled = startHydration();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return filled->has_value(); }));

    EXPECT_FALSE((*filled)->contains(QStringLiteral("playback")));
    EXPECT_EQ(mixStore.playheadDownbeat(), 12.5);
    EXPECT_EQ(service.droppedMessageCount(), 0);
}

TEST_F(EngineBootStateTest, AReplyThatLandsAfterAReconnectAnswersTheEmptySetAndAppliesNothing)
{
    sim.withhold(kBootState);
    connectToSim();
    const auto filled = startHydration();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sim.receivedActions(kBootState).empty(); }));
    // The late frame has to echo this id, or it could not be matched to the waiting request.
    const QString id = EngineSim::requestIdOf(sim.receivedActions(kBootState).at(0));

    // The reply arrives, and before its waiter runs the link is dialled anew.
    Frame late = reply(bands());
    late["request_id"] = id.toStdString();
    // The frame goes straight into the service instead of through the simulated socket, so the
    // test gives the event loop no turn between its arrival and the new dial.
    service.receiveTextFrame(QString::fromStdString(late.dump()));
    service.connect(QStringLiteral("127.0.0.1"), sim.port());

    ASSERT_TRUE(TestSupport::waitUntil([&] { return filled->has_value(); }));
    EXPECT_TRUE((*filled)->isEmpty());
    EXPECT_FALSE(readiness.hydrated());
    EXPECT_FALSE(mixStatus.hasStatus());
    // A superseded reply must not be reported as a missing link, which is the message the next
    // test expects.
    EXPECT_FALSE(log.contains(QStringLiteral("get_boot_state unavailable")));
}

// The hydration has to end by itself here rather than wait for a link; the refusal's text is
// appended to the fallback message.
TEST_F(EngineBootStateTest, WithoutALinkItAnswersTheEmptySet)
{
    const auto filled = startHydration();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return filled->has_value(); }));

    EXPECT_TRUE((*filled)->isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral(
        "[warn] [ws] get_boot_state unavailable — full individual cold-open fallback WebSocket not connected")));
}

}  // namespace
