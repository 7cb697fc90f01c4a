/*
 * Checks which snack bar a playlist edit brings up and how long it stays. The fixture puts a page
 * and an overlay host in one window and drives time with a virtual clock. Each test passes the
 * page to showPlaylistEdit and looks at the host afterwards, where the current bar's object name
 * tells an edit from the result of its undo.
 */
#include "widgets/playlists/show_playlist_edit.h"

#include "platform/virtual_clock.h"
#include "support/task_runner.h"
#include "widgets/overlay/overlay_host.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <QCoroTask>

namespace {

QCoro::Task<PlaylistEdit> undoneEdit()
{
    co_return PlaylistEdit::done(QStringLiteral("Removed from \"P\"."));
}

class ShowPlaylistEditTest : public ::testing::Test {
protected:
    ShowPlaylistEditTest()
    {
        window.resize(800, 600);
        page = new QWidget(&window);
        page->resize(800, 600);
        host = new OverlayHost(&window, clock);
        window.show();
    }

    // Gives an empty string when no bar is up, so the tests can compare names without a null
    // check.
    [[nodiscard]] QString shownKey() const { return host->currentSnackBar() ? host->currentSnackBar()->objectName() : QString(); }

    // Declared before window, so it is destroyed after the window and the widgets that are its
    // children.
    VirtualClock clock;
    QWidget window;
    QWidget* page;
    OverlayHost* host;
};

TEST_F(ShowPlaylistEditTest, WithoutUndoStaysThreeSecondsWithNoAction)
{
    showPlaylistEdit(page, PlaylistEdit::harmless(QStringLiteral("Already in \"P\".")));
    ASSERT_EQ(shownKey(), QStringLiteral("open_playlist_edit_snackbar"));
    EXPECT_EQ(host->currentSnackBar()->findChild<QPushButton*>(QStringLiteral("open_playlist_edit_undo")), nullptr);
    // 2999 ms leaves the bar up and one more ends its 3000.
    clock.advanceMs(2999);
    EXPECT_EQ(shownKey(), QStringLiteral("open_playlist_edit_snackbar"));
    clock.advanceMs(1);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return shownKey() != QStringLiteral("open_playlist_edit_snackbar"); }));
}

TEST_F(ShowPlaylistEditTest, UndoStaysSixSecondsAndShowsItsResultForTwo)
{
    int undoneRuns = 0;
    showPlaylistEdit(page, PlaylistEdit::done(QStringLiteral("Added to \"P\"."), [] { return undoneEdit(); }), [&undoneRuns] {
        ++undoneRuns;
        // The inner lambda is a temporary that is gone once the call returns, so its coroutine
        // captures nothing. The count goes up outside it.
        return []() -> QCoro::Task<> { co_return; }();
    });
    ASSERT_EQ(shownKey(), QStringLiteral("open_playlist_edit_snackbar"));
    clock.advanceMs(5999);
    ASSERT_EQ(shownKey(), QStringLiteral("open_playlist_edit_snackbar"));
    auto* undo = host->currentSnackBar()->findChild<QPushButton*>(QStringLiteral("open_playlist_edit_undo"));
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->text(), QStringLiteral("Undo"));
    QTest::mouseClick(undo, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shownKey() == QStringLiteral("open_playlist_undo_snackbar"); }));
    EXPECT_EQ(undoneRuns, 1);
    // The result bar has its own time: 1999 + 1 ms counted from the undo, not from the edit.
    clock.advanceMs(1999);
    EXPECT_EQ(shownKey(), QStringLiteral("open_playlist_undo_snackbar"));
    clock.advanceMs(1);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return shownKey().isEmpty(); }));
}

TEST_F(ShowPlaylistEditTest, ANewEditReplacesTheOneOnScreen)
{
    showPlaylistEdit(page, PlaylistEdit::failed(QStringLiteral("first")));
    showPlaylistEdit(page, PlaylistEdit::failed(QStringLiteral("second")));
    // Zero queued bars means the second edit did not line up behind the first.
    EXPECT_EQ(host->queuedSnackBarCount(), 0);
}

}  // namespace
