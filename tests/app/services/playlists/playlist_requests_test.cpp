/*
 * Runs the playlist requests against the simulated engine and checks how each kind of reply is
 * decoded. A test queues one reply for an action, runs the matching request to its end and reads
 * the result: a value, a refusal when the status is an error, or a malformed failure when a member
 * has the wrong type. Two of the tests also look for the refusal in the log.
 */
#include "services/playlists/playlist_requests.h"

#include "support/engine_link_fixture.h"
#include "support/task_runner.h"

namespace {

using Frame = EngineSim::Frame;
using TestSupport::run;

class PlaylistRequestsTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        mixStore.setNeedsLibraryOnboarding(false);
        connectToSim();
    }

    PlaylistRequests requests{service};
};

TEST_F(PlaylistRequestsTest, ARefusedEditCarriesTheSentenceForItsCode)
{
    struct Case {
        const char* name;
        Frame reply;
        QString sentence;
    };
    // Only the code decides the sentence. name_taken has its own; disk_full and a reply without a
    // code both fall back to the general one.
    const Case cases[] = {
        {"known code", {{"status", "error"}, {"code", "name_taken"}},
         QStringLiteral("That name is already used. Pick another name.")},
        {"unknown code", {{"status", "error"}, {"code", "disk_full"}}, QStringLiteral("Try again.")},
        {"no code", {{"status", "error"}}, QStringLiteral("Try again.")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // One queued reply serves one request, so each row queues its own before it runs.
        sim.replyOnce(QStringLiteral("rename_user_playlist"), row.reply);
        const EngineResult<void> renamed = run(requests.renamePlaylist(QStringLiteral("A"), QStringLiteral("B")));
        ASSERT_FALSE(renamed.ok());
        EXPECT_TRUE(renamed.error().isRefusal());
        EXPECT_EQ(renamed.error().sentence(), row.sentence);
    }
    EXPECT_TRUE(log.contains(QStringLiteral("playlist mutation refused")));
}

TEST_F(PlaylistRequestsTest, ListsAreReadStrictlyAndAnAbsentListIsEmpty)
{
    sim.replyOnce(QStringLiteral("get_active_playlists"), {{"status", "success"}, {"playlist_names", {"A", "B"}}});
    const EngineResult<QStringList> lane = run(requests.getActivePlaylists(QStringLiteral("main")));
    ASSERT_TRUE(lane.ok());
    EXPECT_EQ(*lane, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));

    // A success without the list counts as no playlists, not as a malformed reply.
    sim.replyOnce(QStringLiteral("get_active_playlists"), {{"status", "success"}});
    const EngineResult<QStringList> none = run(requests.getActivePlaylists(QStringLiteral("main")));
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->isEmpty());

    // One bad element spoils the whole list: "a" at index 0 is text, 2 at index 1 is not, so the
    // request fails and names clip_ids[1] instead of giving a list of one.
    sim.replyOnce(QStringLiteral("get_playlist_clip_ids"), {{"status", "success"}, {"clip_ids", {"a", 2}}});
    const EngineResult<QStringList> members = run(requests.getPlaylistClipIds(QStringLiteral("P")));
    ASSERT_FALSE(members.ok());
    EXPECT_EQ(members.error().code(), EngineFailure::Code::malformed);
    EXPECT_TRUE(members.error().detail().contains(QStringLiteral("clip_ids[1]"))) << members.error().detail().toStdString();

    sim.replyOnce(QStringLiteral("get_playlist_clip_ids"), {{"status", "error"}, {"message", "no such playlist"}});
    const EngineResult<QStringList> refused = run(requests.getPlaylistClipIds(QStringLiteral("P")));
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().isRefusal());
}

TEST_F(PlaylistRequestsTest, ALaneSwitchIsDecodedAndARefusalReadsTryAgain)
{
    sim.replyOnce(QStringLiteral("set_playlists"), {{"status", "success"}, {"accepted", true}, {"rebuild_id", "r4"}});
    const EngineResult<SetPlaylistsReply> accepted = run(requests.setPlaylists({QStringLiteral("A")}, QStringLiteral("main")));
    ASSERT_TRUE(accepted.ok());
    EXPECT_TRUE(accepted->startsRebuild());
    EXPECT_EQ(accepted->rebuildId, QStringLiteral("r4"));

    // A present member of the wrong type fails the decoding although the status is success; "yes"
    // is not read as true.
    sim.replyOnce(QStringLiteral("set_playlists"), {{"status", "success"}, {"applied", "yes"}});
    const EngineResult<SetPlaylistsReply> mistyped = run(requests.setPlaylists({QStringLiteral("A")}, QStringLiteral("main")));
    ASSERT_FALSE(mistyped.ok());
    EXPECT_EQ(mistyped.error().code(), EngineFailure::Code::malformed);

    // The log line names both the action and the lane, while the sentence for pool_busy is the
    // general one.
    sim.replyOnce(QStringLiteral("set_playlists"), {{"status", "error"}, {"code", "pool_busy"}});
    const EngineResult<SetPlaylistsReply> refused = run(requests.setPlaylists({QStringLiteral("A")}, QStringLiteral("main")));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().sentence(), QStringLiteral("Try again."));
    EXPECT_TRUE(log.contains(QStringLiteral("set_playlists(main) refused")));
}

}  // namespace
