/*
 * Feeds status replies, pool events and activation events as JSON text into one MixStatusStore and
 * checks what it then holds and how often it signals a change. Pool and activation events update
 * the store step by step and are matched by rebuild or activation id, so late ones can be dropped.
 * A status reply goes through applyMixStatusReply and replaces the pool state, or changes nothing
 * if a field can't be read. The parameterized suite at the end fixes the wording and the
 * precedence of the pool advisory.
 */
#include "state/mix_status_store.h"
#include "services/mix/mix_status_apply.h"

#include "models/mix/activation_change.h"
#include "models/library/pool_change.h"
#include "models/pool/pool_wire_exception.h"
#include "platform/virtual_clock.h"
#include "support/parsed_json.h"
#include "utils/format_error.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using TestSupport::ParsedJson;

class MixStatusStoreTest : public ::testing::Test {
protected:
    void status(std::string_view json)
    {
        const ParsedJson reply(json);
        applyMixStatusReply(store, reply.object());
    }

    // value() takes for granted that the text parses to a change, so this helper is meant for
    // well-formed events.
    void poolChanged(std::string_view json)
    {
        const ParsedJson event(json);
        store.applyPoolChanged(PoolChange::fromJson(event.object()).value());
    }

    void activationChanged(std::string_view json)
    {
        const ParsedJson event(json);
        store.applyActivationChanged(activationChangeFromJson(event.element()).value());
    }

    // The store is built from the clock, so the clock must stay declared first; members are built
    // in this order and destroyed in reverse.
    VirtualClock clock;
    MixStatusStore store{clock};
};

TEST_F(MixStatusStoreTest, PoolEventsOfAnOlderRebuildAreDroppedAndAStatusReplyForgetsTheRebuild)
{
    poolChanged(R"({"collection":"main","phase":"rebuilding","rebuild_id":"r1"})");
    // A second rebuilding phase takes over from the first: from here on r2 is the rebuild whose
    // end counts.
    poolChanged(R"({"collection":"main","phase":"rebuilding","rebuild_id":"r2"})");
    EXPECT_EQ(store.poolFor(QStringLiteral("main")).rebuildId, QStringLiteral("r2"));

    // Created after both rebuilding events, so the final count of 3 covers the r2 swap, the vocals
    // rebuild and the status reply. The late r1 swap adds nothing.
    QSignalSpy changed(&store, &MixStatusStore::changed);
    poolChanged(R"({"collection":"main","phase":"swapped","rebuild_id":"r1","new_count":5})");
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(store.poolFor(QStringLiteral("main")).rebuilding);

    poolChanged(R"({"collection":"main","phase":"swapped","rebuild_id":"r2","new_count":12,"playlist_names":["Gym"]})");
    const PoolCollectionStatus swapped = store.poolFor(QStringLiteral("main"));
    EXPECT_FALSE(swapped.rebuilding);
    EXPECT_EQ(swapped.rebuildId, std::nullopt);
    EXPECT_EQ(swapped.clipCount, 12);
    EXPECT_EQ(swapped.poolLoaded, true);
    EXPECT_EQ(store.mainPlaylistNames(), QStringList{QStringLiteral("Gym")});

    poolChanged(R"({"collection":"vocals","phase":"rebuilding","rebuild_id":"r3"})");
    // This reply has no pool part, so vocals falls back to a default status and its rebuild r3 is
    // forgotten. The playlist names become unset, which is not the same as an empty list.
    status(R"({"status":"success"})");
    EXPECT_EQ(store.poolFor(QStringLiteral("vocals")), PoolCollectionStatus());
    EXPECT_EQ(store.mainPlaylistNames(), std::nullopt);
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(MixStatusStoreTest, OnlyANewActivatingPhaseTakesOverAnotherActivation)
{
    // Elapsed seconds are cut, not rounded: 7.9 shows as 7s. Below one second, as with 0.4 further
    // down, the label leaves the time out.
    activationChanged(R"({"phase":"activating","activation_id":"a1","elapsed_s":7.9})");
    EXPECT_EQ(store.activationLabel(), QStringLiteral("Building your mix… 7s"));
    // A building phase with a foreign id can't displace a1. The activating phase that follows can,
    // and then a2 is the activation that ready ends.
    activationChanged(R"({"phase":"building","activation_id":"a2","elapsed_s":0.4})");
    EXPECT_EQ(store.activation()->activationId, QStringLiteral("a1"));
    activationChanged(R"({"phase":"activating","activation_id":"a2","elapsed_s":0.4})");
    EXPECT_EQ(store.activationLabel(), QStringLiteral("Building your mix…"));
    activationChanged(R"({"phase":"ready","activation_id":"a2"})");
    EXPECT_EQ(store.activationLabel(), std::nullopt);
}

TEST_F(MixStatusStoreTest, AMalformedStatusChangesNothingAndTellsNobody)
{
    status(R"({"status":"success","mix_name":"Friday","theme":{"description":"disco"}})");
    QSignalSpy changed(&store, &MixStatusStore::changed);

    // Each bad reply also carries a readable mix_name. If the store took over fields while still
    // reading, the name would be Saturday by the time the exception is thrown.
    EXPECT_THROW(status(R"({"status":"success","mix_name":"Saturday","theme":{"description":5}})"), FormatError);
    EXPECT_THROW(status(R"({"status":"success","mix_name":"Saturday","playback":{"playhead_downbeat":"x"}})"),
                 FormatError);
    // 2.5 is a number but not a whole one, and this field reports it with the pool's own exception
    // type.
    EXPECT_THROW(status(R"({"status":"success","mix_name":"Saturday","eligible":{"resident_main":2.5}})"),
                 PoolWireException);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(store.mixName(), QStringLiteral("Friday"));
    EXPECT_EQ(store.theme().description, QStringLiteral("disco"));
}

TEST_F(MixStatusStoreTest, RepeatedFailuresNotifyOnceAndASuccessClearsTheMark)
{
    QSignalSpy changed(&store, &MixStatusStore::changed);
    // An error reply sets the same mark as markStatusUnavailable(), so the second call finds
    // nothing to change and stays silent.
    status(R"({"status":"error"})");
    store.markStatusUnavailable();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(store.statusUnavailable());
    status(R"({"status":"success"})");
    EXPECT_FALSE(store.statusUnavailable());
    EXPECT_TRUE(store.hasStatus());
}

struct AdvisoryCase {
    // Becomes part of the test's name, so it must be unique within the suite and made of letters,
    // digits and underscores.
    const char* name;
    const char* reply;
    const char* advisory;
};

class MixStatusAdvisoryTest : public MixStatusStoreTest, public ::testing::WithParamInterface<AdvisoryCase> {};

TEST_P(MixStatusAdvisoryTest, PoolAdvisorySentence)
{
    status(GetParam().reply);
    EXPECT_EQ(store.poolAdvisory(), QString::fromUtf8(GetParam().advisory));
}

// Missing playlists are named first, and the supply of unplayed songs matters only without them: A
// missing with 3 of 20 fresh songs still gives the playlist sentence. "Has no songs" needs all
// playlists missing and a clip_count of 0; with no count sent, the milder "add no songs" is used.
// In the last row both collections have 0 fresh songs and 150 clips, yet Main is passed over and
// Vocals is reported.
INSTANTIATE_TEST_SUITE_P(
    Sentences, MixStatusAdvisoryTest,
    ::testing::Values(
        AdvisoryCase{"partial_single",
                     R"({"status":"success","collections":{"main":{"playlists":["A","B"]}},
                         "pool":{"main":{"unresolved_playlist_names":["B"],"clip_count":40}}})",
                     "The Main playlist 'B' isn't available and adds no songs. Choose another playlist or import it."},
        AdvisoryCase{"all_plural",
                     R"({"status":"success","collections":{"main":{"playlists":["A","B"]}},
                         "pool":{"main":{"unresolved_playlist_names":["A","B"],"clip_count":0}}})",
                     "Main has no songs because the playlists 'A', 'B' aren't available. Choose other playlists or "
                     "import them."},
        AdvisoryCase{"all_single_vocals",
                     R"({"status":"success","pool":{"vocals":{"playlist_names":["V"],
                         "unresolved_playlist_names":["V"],"clip_count":0}}})",
                     "Vocals has no songs because the playlist 'V' isn't available. Choose another playlist or import "
                     "it."},
        AdvisoryCase{"no_count_is_not_empty",
                     R"({"status":"success","collections":{"main":{"playlists":["A","B"]}},
                         "pool":{"main":{"unresolved_playlist_names":["A","B"]}}})",
                     "The Main playlists 'A', 'B' aren't available and add no songs. Choose other playlists or import "
                     "them."},
        AdvisoryCase{"missing_playlists_win_over_supply",
                     R"({"status":"success","pool":{"main":{"playlist_names":["A"],"unresolved_playlist_names":["A"],
                         "clip_count":3,"fresh_floor":20,"fresh_resident":3}}})",
                     "The Main playlist 'A' isn't available and adds no songs. Choose another playlist or import it."},
        AdvisoryCase{"one_shortfall",
                     R"({"status":"success","pool":{"main":{"fresh_floor":20,"fresh_resident":3}}})",
                     "Not enough unplayed songs in the Main playlist for this Mix quality (3 left, 20 needed). Lower Mix "
                     "quality or add music to that playlist."},
        AdvisoryCase{"empty_main_between_refills_is_not_short",
                     R"({"status":"success","pool":{"main":{"fresh_floor":20,"fresh_resident":0,"clip_count":150},
                         "vocals":{"fresh_floor":20,"fresh_resident":0,"clip_count":150}}})",
                     "Not enough unplayed songs in the Vocals playlist for this Mix quality (0 left, 20 needed). Lower "
                     "Mix quality or add music to that playlist."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
