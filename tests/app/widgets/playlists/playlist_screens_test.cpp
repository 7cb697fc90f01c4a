/*
 * Drives the playlist screens as a user would, against the fixture's store and simulated engine:
 * bulk actions, the rail, the manage bar and the open playlist panel. Each test places its widget
 * on a page inside a shown window, clicks or calls it, and then reads the outcome from the snack
 * bar, the store or the responder that holds the engine's side. Work that waits for a dialog is
 * started detached so the test can go on to answer it, while work that ends by itself goes through
 * run. Results arrive through the event loop, so tests wait for a condition, or settle when they
 * expect nothing to happen.
 */
#include "models/clip/query_clip_row.h"
#include "support/playlist_fixture.h"
#include "state/library/library_filter_store.h"
#include "state/library/open_playlist_controller.h"
#include "support/engine_frame_of.h"
#include "widgets/clip_drag/playlist_drop_target.h"
#include "widgets/clip_drag/track_insert_target.h"
#include "widgets/library/browse_surface.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/playlists/bulk_playlist_actions.h"
#include "widgets/playlists/open_playlist_panel.h"
#include "widgets/playlists/playlist_manage_bar.h"
#include "widgets/playlists/playlist_rail.h"
#include "utils/detached_task.h"
#include "utils/failure_copy.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <stdexcept>
#include <QCoroTask>

namespace {

using TestSupport::engineFrameOf;
using TestSupport::run;
using TestSupport::waitUntil;

// Fails in two different ways, a refusal for c3 and a lost link for c5, and succeeds for any other
// id. With c4 between them, a caller that stops at the first failure can be told from one that
// goes on.
QCoro::Task<EngineResult<void>> fakeHide(QString clipId)
{
    if (clipId == QStringLiteral("c3"))
        co_return EngineFailure::refused(ReplyFailure(QStringLiteral("clip_locked"), QStringLiteral("error"), QStringLiteral("No.")));
    if (clipId == QStringLiteral("c5"))
        co_return EngineFailure(EngineFailure::Code::disconnected, QStringLiteral("the link is down"));
    co_return {};
}

// Only the clip id is filled in; the other fields keep their defaults.
QueryRowList rowsOf(const QStringList& ids)
{
    QueryRowList rows;
    for (const QString& id : ids) {
        auto row = std::make_shared<QueryClipRow>();
        row->clipId = id;
        rows.append(row);
    }
    return rows;
}

// The window is a member of this class, so it and the widgets on the page are destroyed before the
// base fixture's members, such as the store they point to.
class PlaylistScreensTest : public PlaylistFixture {
protected:
    void SetUp() override
    {
        PlaylistFixture::SetUp();
        window.resize(900, 700);
        page = new QWidget(&window);
        page->resize(900, 700);
        host = new OverlayHost(&window, clock);
        window.show();
    }

    // Returns an empty string when no snack bar is up or it has no label, so tests can wait for
    // the text to become non-empty.
    [[nodiscard]] QString snackText() const
    {
        QWidget* snack = host->currentSnackBar();
        QLabel* label = snack ? snack->findChild<QLabel*>() : nullptr;
        return label ? label->text() : QString();
    }

    // The rail of the host's playlists once it shows the row of `name`.
    PlaylistRail* railShowing(const QString& name, LibraryFilterStore* filters = nullptr)
    {
        auto* rail = new PlaylistRail(&store, filters, {}, page);
        rail->resize(600, 400);
        rail->show();
        // The rows depend on the store's playlists, which may arrive later. A time-out is not
        // reported here; it shows up when the caller looks for a part of the row.
        waitUntil([&] { return rail->part(QStringLiteral("library_curation_playlist_row_") + name).has_value(); });
        return rail;
    }

    // A click on the part of the rail under `key`.
    static void clickPart(PlaylistRail* rail, const QString& key)
    {
        const std::optional<PlaylistRailDelegate::Part> part = rail->part(key);
        // A failed ASSERT leaves only this helper, not the test that called it. It does stop the
        // click below from reading an empty part.
        ASSERT_TRUE(part.has_value()) << key.toStdString();
        // The parts are areas within the list's rows and not child widgets, so the click goes to
        // the viewport at the centre of the part's rectangle.
        QTest::mouseClick(rail->list()->viewport(), Qt::LeftButton, {}, part->rect.center());
    }

    template <typename T>
    T* waitForChild(const QString& key)
    {
        T* found = nullptr;
        // Looks again on every pass, because the dialog is created only after the detached task or
        // the click has run. Waiting for it to be visible keeps a test from clicking a dialog that
        // is not shown yet. After a time-out the last lookup is returned, which is null if there
        // was no such child.
        waitUntil([&] { return (found = window.findChild<T*>(key)) != nullptr && found->isVisible(); });
        return found;
    }

    QWidget window;
    QWidget* page = nullptr;
    OverlayHost* host = nullptr;
};

TEST_F(PlaylistScreensTest, BulkHideReportsTheFirstCauseAndGoesOn)
{
    const bool hid = run(BulkPlaylistActions::bulkHide(
        page, rowsOf({QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3"), QStringLiteral("c4"), QStringLiteral("c5")}),
        [](QString clipId) { return fakeHide(clipId); }, [] { return false; }));
    EXPECT_TRUE(hid);
    // c1, c2 and c4 succeed, which makes 3 of 5 and shows that the run went past c3. The closing
    // advice belongs to the refusal of c3, the first of the two failures.
    EXPECT_EQ(snackText(), QStringLiteral("Hid 3 of 5 selected songs. Try again."));
    EXPECT_EQ(host->currentSnackBar()->objectName(), QStringLiteral("library_curation_bulk_hide_result"));
}

TEST_F(PlaylistScreensTest, BulkAddWithoutEditablePlaylistsChangesNothing)
{
    // A store of its own, with no playlists in it, in place of the fixture's.
    PlaylistStore empty{nullptr, {}, nullptr, clock};
    EXPECT_FALSE(run(BulkPlaylistActions::bulkAddToPlaylist(page, rowsOf({QStringLiteral("c1")}), &empty, nullptr)));
    EXPECT_EQ(snackText(), QStringLiteral("No editable playlists. Create one first."));
    // The lack of a target is found before any dialog opens, so the user is not asked to choose
    // from an empty list.
    EXPECT_EQ(window.findChild<QDialog*>(QStringLiteral("library_curation_bulk_add_dialog")), nullptr);
}

// Passes the result out through a pointer, since a detached task has no caller to return it to.
// The page, store and answer must outlive the task.
QCoro::Task<> bulkAdd(QWidget* page, PlaylistStore* store, bool* answer)
{
    const QStringList ids{QStringLiteral("c1"), QStringLiteral("c2")};
    QCoro::Task<bool> add = BulkPlaylistActions::bulkAddToPlaylist(page, rowsOf(ids), store, nullptr);
    *answer = co_await std::move(add);
}

TEST_F(PlaylistScreensTest, BulkAddToAChosenPlaylist)
{
    bool answer = false;
    // Running this to its end here would hang, because the task waits for the click made further
    // down.
    startDetached(bulkAdd(page, &store, &answer), QStringLiteral("test"), QStringLiteral("bulk add"));
    auto* dialog = waitForChild<QDialog>(QStringLiteral("library_curation_bulk_add_dialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add 2 songs to…"));
    // Warm-up is read-only, so it is not offered as a target, while the editable P is.
    EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("library_curation_bulk_add_target_Warm-up")), nullptr);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("library_curation_bulk_add_target_P")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), QStringLiteral("Added 2 songs to \"P\"."));
    EXPECT_TRUE(answer);
    // Compares with the engine's side as well, so a message without a stored change would not
    // pass.
    EXPECT_EQ(responder.members(QStringLiteral("P")), (QStringList{QStringLiteral("c1"), QStringLiteral("c2")}));
}

TEST_F(PlaylistScreensTest, TheScopingPlaylistsLensClearsItWithoutARequest)
{
    LibraryFilterStore filters;
    // The scope is set directly, with a made-up member, so no member read is needed to reach the
    // starting state.
    filters.setScopePlaylist(QStringLiteral("P"), QSet<QString>{QStringLiteral("x")});
    PlaylistRail* rail = railShowing(QStringLiteral("P"), &filters);
    const QString lens = QStringLiteral("library_curation_playlist_P_lens");
    ASSERT_TRUE(rail->part(lens).has_value());
    EXPECT_EQ(rail->part(lens)->tooltip, QStringLiteral("Clear filter"));
    const auto memberReads = [this] {
        const std::vector<std::string> names = receivedActionNames();
        return std::count(names.begin(), names.end(), std::string("get_playlist_clip_ids"));
    };
    // Counted once the rail is up, so reads made while it loads do not matter.
    const auto before = memberReads();
    clickPart(rail, lens);
    EXPECT_FALSE(filters.scopePlaylist());
    // Gives a wrongly sent request time to arrive; comparing at once could pass before it was
    // seen.
    settle();
    EXPECT_EQ(memberReads(), before);
    EXPECT_EQ(rail->part(lens)->tooltip, QStringLiteral("Show only these songs"));
}

TEST_F(PlaylistScreensTest, ALensScopesTheListToThePlaylistsSongs)
{
    // The members are stored first, because turning the lens on takes the playlist's songs and
    // puts both its name and their ids into the filter store.
    ASSERT_TRUE(run(store.updatePlaylistClips(QStringLiteral("P"), {QStringLiteral("a"), QStringLiteral("b")})));
    LibraryFilterStore filters;
    PlaylistRail* rail = railShowing(QStringLiteral("P"), &filters);
    run(rail->toggleLens(QStringLiteral("P")));
    EXPECT_EQ(filters.scopePlaylist(), QStringLiteral("P"));
    EXPECT_EQ(filters.scopeClipIds(), (QSet<QString>{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(PlaylistScreensTest, ACreateRefusedForATakenNameSaysSo)
{
    auto* bar = new PlaylistManageBar(&store, {}, page);
    bar->show();
    QTest::mouseClick(bar->findChild<QPushButton*>(QStringLiteral("playlist_create_button")), Qt::LeftButton);
    auto* dialog = waitForChild<QDialog>(QStringLiteral("playlist_create_dialog"));
    ASSERT_NE(dialog, nullptr);
    // The blanks round the name do not make it a new one: it still collides with the existing P.
    dialog->findChild<QLineEdit*>(QStringLiteral("playlist_create_name_field"))->setText(QStringLiteral("  P "));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("playlist_create_confirm")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), QStringLiteral("Couldn't create the playlist. That name is already used. Pick another name."));
    EXPECT_EQ(host->currentSnackBar()->objectName(), QStringLiteral("playlist_op_failed_snackbar"));
}

TEST_F(PlaylistScreensTest, TheManageBarWrapsItsSecondButtonOnlyWhenBothDoNotFitOnOneLine)
{
    auto* bar = new PlaylistManageBar(&store, {}, page);
    auto* create = bar->findChild<QPushButton*>(QStringLiteral("playlist_create_button"));
    auto* snapshot = bar->findChild<QPushButton*>(QStringLiteral("playlist_new_from_filter_button"));
    bar->show();
    // The narrowest width that holds both buttons and the space between them. The table tests this
    // width and one pixel less, where an off-by-one in the wrapping rule would show.
    const int oneLine = create->sizeHint().width() + PlaylistManageBar::kSpacing + snapshot->sizeHint().width();
    struct Case {
        const char* name;
        int width;
        bool wraps;
    };
    for (const Case& c : {Case{"wide", 600, false}, Case{"exactly_one_line", oneLine, false}, Case{"one_pixel_short", oneLine - 1, true},
                          Case{"narrow", 200, true}}) {
        SCOPED_TRACE(c.name);
        // No layout manages the bar here, so the test gives it the height it asks for at that
        // width, as a parent layout would.
        bar->resize(c.width, bar->heightForWidth(c.width));
        settle();
        EXPECT_EQ(create->pos(), QPoint(0, 0));
        if (c.wraps) {
            EXPECT_EQ(snapshot->x(), 0);
            EXPECT_EQ(snapshot->y(), create->height() + PlaylistManageBar::kSpacing);
            // Two lines stack both heights plus one spacing, whereas a single line is as high as
            // the taller button.
            EXPECT_EQ(bar->height(), create->height() + PlaylistManageBar::kSpacing + snapshot->height());
        } else {
            EXPECT_EQ(snapshot->pos(), QPoint(create->width() + PlaylistManageBar::kSpacing, 0));
            EXPECT_EQ(bar->height(), std::max(create->height(), snapshot->height()));
        }
        // QRect::right() is the last column inside the rectangle, so in a bar 200 wide the button
        // may reach column 199.
        EXPECT_LE(snapshot->geometry().right(), c.width - 1) << "nothing is cut off";
    }
}

TEST_F(PlaylistScreensTest, OnlyAnExplicitYesDeletes)
{
    PlaylistRail* rail = railShowing(QStringLiteral("P"));
    clickPart(rail, QStringLiteral("playlist_delete_P"));
    auto* dialog = waitForChild<QDialog>(QStringLiteral("playlist_delete_dialog"));
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    // Lets a deletion started by mistake reach the store before checking that P is still there.
    settle();
    EXPECT_TRUE(store.playlists().contains(QStringLiteral("P")));

    clickPart(rail, QStringLiteral("playlist_delete_P"));
    // The first dialog was rejected, so the second click has to open one again and the pointer
    // must be fetched anew.
    dialog = waitForChild<QDialog>(QStringLiteral("playlist_delete_dialog"));
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("playlist_delete_confirm")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !store.playlists().contains(QStringLiteral("P")); }));
}

TEST_F(PlaylistScreensTest, ReadOnlyRowsOfferOnlyMixAndTheSourceMenu)
{
    PlaylistRail* rail = railShowing(QStringLiteral("Warm-up"));
    EXPECT_TRUE(rail->part(QStringLiteral("playlist_mix_Warm-up")).has_value());
    EXPECT_TRUE(rail->part(QStringLiteral("playlist_source_menu_Warm-up")).has_value());
    EXPECT_FALSE(rail->part(QStringLiteral("playlist_rename_Warm-up")).has_value());
    EXPECT_FALSE(rail->part(QStringLiteral("playlist_delete_Warm-up")).has_value());
    // The checks on P show that these keys do exist for an editable row, so their absence above
    // comes from Warm-up being read-only.
    EXPECT_TRUE(rail->part(QStringLiteral("playlist_rename_P")).has_value()) << "the host's own playlist offers its edits";
    EXPECT_TRUE(rail->part(QStringLiteral("playlist_delete_P")).has_value());
}

TEST_F(PlaylistScreensTest, AReadOnlyPlaylistOffersNoEdits)
{
    OpenPlaylistController controller({QStringLiteral("a")}, QStringLiteral("Warm-up"), store);
    OpenPlaylistPanel::Services services{.playlists = &store, .requests = &requests, .queries = {}, .clock = &clock};
    auto* panel = new OpenPlaylistPanel(services, &controller, {}, page);
    panel->resize(600, 500);
    panel->show();
    EXPECT_FALSE(panel->canEdit());
    EXPECT_TRUE(panel->findChild<QLabel*>(QStringLiteral("open_playlist_readonly_note"))->isVisible());
    EXPECT_FALSE(panel->findChild<QToolButton*>(QStringLiteral("open_playlist_add_by_theme"))->isVisible());
    QMenu* menu = panel->findChild<QMenu*>(QStringLiteral("open_playlist_overflow_menu"));
    for (QAction* action : menu->actions()) {
        SCOPED_TRACE(action->objectName().toStdString());
        // Only rename and delete may be hidden. Any other action in the menu must stay visible,
        // including one added later, unless this condition is extended.
        const bool edit = action->objectName() == QStringLiteral("open_playlist_menu_rename")
            || action->objectName() == QStringLiteral("open_playlist_menu_delete");
        EXPECT_EQ(action->isVisible(), !edit);
    }
    QueryClipRow row;
    row.clipId = QStringLiteral("a");
    // No trailing controls on a row means that its song can be neither removed nor moved from
    // here.
    EXPECT_TRUE(panel->surface()->inputs().rowTrailing(row, 0).isEmpty());
    // Both ways of dropping must refuse: onto the playlist as a whole and between two of its rows.
    EXPECT_FALSE(panel->dropTarget()->willAccept());
    EXPECT_FALSE(panel->insertTarget()->willAccept());
}

TEST_F(PlaylistScreensTest, AnEditablePlaylistOffersRemoveAndHandlesOnlyInItsOwnOrder)
{
    OpenPlaylistController controller({QStringLiteral("a")}, QStringLiteral("P"), store);
    OpenPlaylistPanel::Services services{.playlists = &store, .requests = &requests, .queries = {}, .clock = &clock};
    auto* panel = new OpenPlaylistPanel(services, &controller, {}, page);
    panel->resize(600, 500);
    panel->show();
    QueryClipRow row;
    row.clipId = QStringLiteral("a");
    // Two controls in the playlist's own order: remove and the drag handle.
    EXPECT_EQ(panel->surface()->inputs().rowTrailing(row, 0).size(), 2);
    EXPECT_TRUE(panel->insertTarget()->willAccept());
    // Under a title sort a row's place on screen is not its place in the playlist, so the handle
    // goes and inserting between rows is refused. Removing a song or dropping one onto the whole
    // playlist needs no position, so both remain.
    panel->filters()->setQuerySortName(QStringLiteral("titleAsc"));
    EXPECT_EQ(panel->surface()->inputs().rowTrailing(row, 0).size(), 1);
    EXPECT_FALSE(panel->insertTarget()->willAccept());
    EXPECT_TRUE(panel->dropTarget()->willAccept());
}

TEST_F(PlaylistScreensTest, ThemeFillAddsWhatTheEngineFoundWithAnUndo)
{
    OpenPlaylistController controller({}, QStringLiteral("P"), store);
    OpenPlaylistPanel::Services services{.playlists = &store, .requests = &requests, .queries = {}, .clock = &clock};
    auto* panel = new OpenPlaylistPanel(services, &controller, {}, page);
    panel->resize(700, 500);
    panel->show();
    startDetached(panel->addByTheme(), QStringLiteral("test"), QStringLiteral("theme fill"));
    auto* dialog = waitForChild<QDialog>(QStringLiteral("open_playlist_theme_dialog"));
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>(QStringLiteral("open_playlist_theme_field"))->setText(QStringLiteral("neon city"));
    auto* count = dialog->findChild<QLineEdit*>(QStringLiteral("open_playlist_theme_count_field"));
    // One above the limit: the dialog must stay open and show the error, so the user can correct
    // the number without typing the theme again.
    count->setText(QStringLiteral("501"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("open_playlist_theme_confirm")), Qt::LeftButton);
    QLabel* error = dialog->findChild<QLabel*>(QStringLiteral("open_playlist_theme_count_error"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("Enter a whole number from 1 to 500."));
    count->setText(QStringLiteral("25"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("open_playlist_theme_confirm")), Qt::LeftButton);
    // The earlier refused count added nothing, so the first members to appear come from the second
    // confirm.
    ASSERT_TRUE(waitUntil([&] { return !controller.members().isEmpty(); }));
    // The panel's controller and the engine must agree on the members, whichever songs the engine
    // picked.
    EXPECT_EQ(controller.members(), responder.members(QStringLiteral("P")));
    EXPECT_EQ(snackText(), QStringLiteral("Added 7 of 25 songs. No other songs fit the theme."));
}

TEST_F(PlaylistScreensTest, AThemeFillReplyWithAMistypedMemberIsReportedNotSkipped)
{
    // Must be set before the dialog is confirmed, as it answers the next request of that name. The
    // list holds a string and then a number, so the fault lies at index 1, which gives the path
    // playlist.clip_ids[1] expected below.
    sim.replyOnce(QStringLiteral("add_themed_clips_to_user_playlist"),
                  {{"status", "success"}, {"playlist", {{"clip_ids", {"a", 7}}}}, {"added_count", 2}});
    OpenPlaylistController controller({}, QStringLiteral("P"), store);
    OpenPlaylistPanel::Services services{.playlists = &store, .requests = &requests, .queries = {}, .clock = &clock,
                                         .connected = [this] { return service.isConnected(); }};
    auto* panel = new OpenPlaylistPanel(services, &controller, {}, page);
    panel->resize(700, 500);
    panel->show();
    startDetached(panel->addByTheme(), QStringLiteral("test"), QStringLiteral("theme fill"));
    auto* dialog = waitForChild<QDialog>(QStringLiteral("open_playlist_theme_dialog"));
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>(QStringLiteral("open_playlist_theme_field"))->setText(QStringLiteral("neon city"));
    dialog->findChild<QLineEdit*>(QStringLiteral("open_playlist_theme_count_field"))->setText(QStringLiteral("25"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("open_playlist_theme_confirm")), Qt::LeftButton);
    const QString sentence =
        FailureCopy::sentenceFor(EngineFailure::malformed(QStringLiteral("playlist.clip_ids[1]")), QStringLiteral("add songs by theme"), true);
    // Waits for this exact sentence and prints the text actually shown if it never comes.
    ASSERT_TRUE(waitUntil([&] { return snackText() == sentence; })) << snackText().toStdString();
    EXPECT_EQ(host->currentSnackBar()->objectName(), QStringLiteral("open_playlist_edit_snackbar"));
    // The valid "a" before the bad entry is dropped too: the reply is taken whole or not at all.
    EXPECT_TRUE(controller.members().isEmpty()) << "no song id is taken from a reply that could not be read";
    EXPECT_TRUE(log.contains(QStringLiteral("playlist.clip_ids[1]")));
}

}  // namespace
