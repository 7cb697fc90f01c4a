/*
 * Runs edits on one open playlist through OpenPlaylistController, with a playlist store backed by
 * the simulated engine. An edit is a task that yields a PlaylistEdit, which holds a message, tells
 * whether anything changed, and can carry an undo that is run as a further task. The tests put the
 * members on the engine first, run an edit and sometimes its undo, then check the messages and the
 * resulting lists.
 */
#include "state/library/open_playlist_controller.h"

#include "support/playlist_fixture.h"
#include "support/task_runner.h"
#include <QCoroTask>

namespace {

using TestSupport::run;

const QString kName = QStringLiteral("P");

// A playlist "P" of the host's own on `engine_sim`, open in a controller.
class OpenPlaylistControllerTest : public PlaylistFixture {
protected:
    // Opens "P" holding `members` on the engine too.
    std::unique_ptr<OpenPlaylistController> open(const QStringList& members)
    {
        // The engine has to hold the same members as the controller, since the tests read the
        // outcome back from the engine. In a loop this also resets what the previous row left
        // there.
        EXPECT_TRUE(run(store.updatePlaylistClips(kName, members)));
        return std::make_unique<OpenPlaylistController>(members, kName, store);
    }
};

TEST_F(OpenPlaylistControllerTest, AddingTheSameNewSongTwiceAddsItOnce)
{
    const auto controller = open({QStringLiteral("a")});
    // Ids match without regard to case here, so "X" counts as the "x" just added: two asked for,
    // one added, one already there.
    const PlaylistEdit edit = run(controller->addMany({QStringLiteral("x"), QStringLiteral("X")}));
    EXPECT_TRUE(edit.changed());
    EXPECT_EQ(edit.message(), QStringLiteral("Added 1 song to \"P\". 1 was already there."));
    EXPECT_EQ(responder.members(kName), (QStringList{QStringLiteral("a"), QStringLiteral("x")}));

    // undo() returns a callable and calling it gives the task to run, hence the two pairs of
    // parentheses.
    const PlaylistEdit undone = run(edit.undo()());
    EXPECT_EQ(undone.message(), QStringLiteral("Undid adding those songs."));
    EXPECT_EQ(responder.members(kName), QStringList{QStringLiteral("a")});
}

TEST_F(OpenPlaylistControllerTest, UndoRevertsItsOwnEditAndKeepsLaterOnes)
{
    struct Case {
        const char* name;
        // Takes the controller as an argument, so that each row can run on a freshly opened one.
        std::function<QCoro::Task<PlaylistEdit>(OpenPlaylistController&)> edit;
        QStringList expected;
    };
    const QStringList start{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // The rows share one expected list because "d" is added after each edit and must survive the
    // undo. Removing "b" gives a,c, then a,c,d, and the undo puts "b" back before "c". Moving "c"
    // gives c,a,b,d before it returns to its place. Adding "e" gives a,b,c,e,d, and only "e"
    // leaves.
    for (const Case& row :
         {Case{"removed_song_goes_back_before_its_old_follower",
               [](OpenPlaylistController& c) { return c.remove(QStringLiteral("b")); },
               {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}},
          Case{"moved_song_goes_back",
               [](OpenPlaylistController& c) { return c.moveBefore(QStringLiteral("c"), QStringLiteral("a")); },
               {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}},
          Case{"added_song_leaves",
               [](OpenPlaylistController& c) { return c.add(QStringLiteral("e")); },
               {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}}}) {
        SCOPED_TRACE(row.name);
        const auto controller = open(start);
        const PlaylistEdit edit = run(row.edit(*controller));
        ASSERT_TRUE(edit.changed()) << edit.message().toStdString();
        // After this the list differs from the one the edit left, so an undo that put the whole
        // old list back would lose "d".
        ASSERT_TRUE(run(controller->add(QStringLiteral("d"))).changed());
        const PlaylistEdit undone = run(edit.undo()());
        EXPECT_TRUE(undone.changed()) << undone.message().toStdString();
        EXPECT_EQ(responder.members(kName), row.expected);
        EXPECT_EQ(controller->members(), row.expected);
    }
}

TEST_F(OpenPlaylistControllerTest, HarmlessEditsSendNothing)
{
    const auto controller = open({QStringLiteral("a"), QStringLiteral("b")});
    const std::size_t sent = sim.received().size();
    // "A" matches the member "a", "b" is already last when moved to the end (nullopt), and "  P "
    // equals the current name once trimmed.
    EXPECT_EQ(run(controller->add(QStringLiteral("A"))).message(), QStringLiteral("Already in \"P\"."));
    EXPECT_EQ(run(controller->moveBefore(QStringLiteral("b"), std::nullopt)).message(), QStringLiteral("The order is the same."));
    EXPECT_EQ(run(controller->rename(QStringLiteral("  P "))).message(), QStringLiteral("The name is the same."));
    EXPECT_EQ(sim.received().size(), sent);
}

TEST_F(OpenPlaylistControllerTest, AFailedBatchThatAddedNothingIsAFailureEvenWithSkips)
{
    const auto controller = open({QStringLiteral("a")});
    // Refuses the one song that is new, "z". As "a" is already there, the batch adds nothing, and
    // the skipped song must not turn the refusal into a harmless result. The code selects the
    // second sentence of the message.
    sim.replyOnce(QStringLiteral("add_clip_to_user_playlist"), {{"status", "error"}, {"code", "operator_readonly"}});
    const PlaylistEdit edit = run(controller->addMany({QStringLiteral("a"), QStringLiteral("z")}));
    EXPECT_FALSE(edit.changed());
    EXPECT_FALSE(edit.benign());
    EXPECT_EQ(edit.message(),
              QStringLiteral("Couldn't add those songs to \"P\". This playlist comes with Quorbel and can't be changed."));
}

TEST_F(OpenPlaylistControllerTest, ARenameUndoesBackWithoutAFurtherUndo)
{
    const auto controller = open({});
    const PlaylistEdit renamed = run(controller->rename(QStringLiteral("Q")));
    EXPECT_EQ(renamed.message(), QStringLiteral("Renamed to \"Q\"."));
    EXPECT_EQ(controller->name(), QStringLiteral("Q"));
    const PlaylistEdit back = run(renamed.undo()());
    EXPECT_EQ(back.message(), QStringLiteral("Renamed back to \"P\"."));
    // Undoing the rename gives a result whose undo is empty, so the chain P, Q, P ends here.
    EXPECT_FALSE(back.undo());
    EXPECT_EQ(controller->name(), kName);
}

}  // namespace
