/*
 * Runs addClipByDrop against the fixture's playlist store and compares the returned edit with the
 * members the test engine holds afterwards. The edit carries whether anything changed, whether a
 * refusal is harmless, the message for the user and an optional undo. Cases cover duplicates,
 * undo, a remade playlist, a read-only one and a failed member check.
 */
#include "widgets/clip_drag/add_clip_by_drop.h"

#include "support/playlist_fixture.h"

namespace {

using TestSupport::run;

class AddClipByDropTest : public PlaylistFixture {};

TEST_F(AddClipByDropTest, AMemberInOtherLetterCaseIsAlreadyIn)
{
    // The stored id and the dropped one differ in letter case alone. The drop counts as a
    // duplicate, and the member keeps its stored spelling.
    ASSERT_TRUE(run(store.updatePlaylistClips(QStringLiteral("P"), {QStringLiteral("AbC")})));
    const PlaylistEdit edit = run(addClipByDrop(&store, QStringLiteral("P"), QStringLiteral("abc")));
    EXPECT_FALSE(edit.changed());
    EXPECT_TRUE(edit.benign());
    EXPECT_EQ(edit.message(), QStringLiteral("Already in \"P\"."));
    EXPECT_EQ(responder.members(QStringLiteral("P")), QStringList{QStringLiteral("AbC")});
}

TEST_F(AddClipByDropTest, AddThenUndoAsksForCountsBothTimes)
{
    // Counts are compared with this baseline, so requests made during setup do not matter. They
    // are awaited because a count request may follow after the edit has finished.
    const long before = countRequests();
    const PlaylistEdit edit = run(addClipByDrop(&store, QStringLiteral("P"), QStringLiteral("x")));
    EXPECT_TRUE(edit.changed());
    EXPECT_EQ(edit.message(), QStringLiteral("Added to \"P\"."));
    EXPECT_EQ(responder.members(QStringLiteral("P")), QStringList{QStringLiteral("x")});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return countRequests() == before + 1; }));
    ASSERT_TRUE(edit.undo());

    // The first pair of parentheses fetches the stored undo and the second calls it, which yields
    // the task to run.
    const PlaylistEdit undone = run(edit.undo()());
    EXPECT_TRUE(undone.changed());
    EXPECT_EQ(undone.message(), QStringLiteral("Removed from \"P\"."));
    EXPECT_FALSE(undone.undo());
    EXPECT_TRUE(responder.members(QStringLiteral("P")).isEmpty());
    EXPECT_TRUE(TestSupport::waitUntil([&] { return countRequests() == before + 2; }));
}

TEST_F(AddClipByDropTest, APlaylistDeletedAndMadeAgainTakesTheSong)
{
    ASSERT_TRUE(run(store.updatePlaylistClips(QStringLiteral("P"), {QStringLiteral("x")})));
    // Loading the members makes the store know "x" as part of the old playlist. If that knowledge
    // survived the deletion, the drop would be refused as a duplicate.
    ASSERT_TRUE(run(store.loadMembers(QStringLiteral("P"))));
    ASSERT_TRUE(run(store.deletePlaylist(QStringLiteral("P"))));
    ASSERT_TRUE(run(store.createPlaylist(QStringLiteral("P"))));
    const PlaylistEdit edit = run(addClipByDrop(&store, QStringLiteral("P"), QStringLiteral("x")));
    EXPECT_TRUE(edit.changed()) << edit.message().toStdString();
    EXPECT_EQ(responder.members(QStringLiteral("P")), QStringList{QStringLiteral("x")});
}

TEST_F(AddClipByDropTest, ReadOnlyPlaylistTakesNothing)
{
    ASSERT_TRUE(store.origins().contains(QStringLiteral("Warm-up")));
    const PlaylistEdit edit = run(addClipByDrop(&store, QStringLiteral("Warm-up"), QStringLiteral("x")));
    EXPECT_FALSE(edit.changed());
    EXPECT_TRUE(edit.benign());
    EXPECT_EQ(edit.message(), QStringLiteral("\"Warm-up\" comes with Quorbel and can't be edited."));
}

// A failed member load leaves its cause as the store's lane-action error;
// the drop clears it, so no later lane action shows it as its own.
TEST_F(AddClipByDropTest, AFailedMemberLoadLeavesNoActionError)
{
    // The error answers a single request. The add then goes ahead without the duplicate check, and
    // the message says so.
    sim.replyOnce(QStringLiteral("get_playlist_clip_ids"),
                  EngineSim::Frame{{"status", "error"}, {"code", "busy_db"}, {"message", "Try later."}});
    const PlaylistEdit edit = run(addClipByDrop(&store, QStringLiteral("P"), QStringLiteral("x")));
    EXPECT_TRUE(edit.changed());
    EXPECT_EQ(edit.message(), QStringLiteral("Added to \"P\". Couldn't check whether it was already there."));
    EXPECT_FALSE(store.actionError());
}

}  // namespace
