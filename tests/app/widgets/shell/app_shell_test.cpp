/*
 * Tests the shell that holds the tab bar and swaps pages beneath it. The tests change the
 * connection role in the mix store or select a tab, by label, by index or by a press on the bar,
 * and then look at which page is shown and which pages still exist. Page lifetime is the main
 * thread: some pages survive a change of tab with their state, others are destroyed, and QPointers
 * reveal which. Some effects appear only after a turn of the event loop, so the place of
 * nextFrame() is part of what is tested.
 */
#include "widgets/shell/app_shell.h"

#include "app/widgets/shell/shell_fixture.h"
#include "models/clip/query_clip_row.h"
#include "models/engine/connection_class.h"
#include "services/library/query_clips_request.h"
#include "state/library/library_filter_store.h"
#include "state/library/library_store.h"
#include "state/library/query_library_store.h"
#include "state/mix_status_store.h"
#include "support/synthetic_library_engine.h"
#include "support/task_runner.h"
#include "tutorial/tutorial_controller.h"
#include "state/roll_viewport_store.h"
#include "utils/timeline/roll_viewport.h"
#include "widgets/library/browse_surface.h"
#include "widgets/library/library_curation_page.h"
#include "widgets/library/playlist_access.h"
#include "widgets/library/song_list_view.h"
#include "widgets/mix_page/mix_page.h"
#include "widgets/requests/request_page.h"

#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <QCoroTask>

namespace {

class AppShellTest : public ShellFixture {
protected:
    AppShell* makeShell(std::optional<QString> initialTab = std::nullopt)
    {
        return mount(new AppShell(providers, std::move(initialTab)));
    }
    // One pass over the pending events stands for a frame, which lets work the shell put off until
    // later run.
    static void nextFrame() { QCoreApplication::processEvents(); }
};

// `labels` and `keys` are parallel lists: entry i of both describes tab i. The name becomes the
// test's suffix, so it must be made of characters GoogleTest accepts there.
struct RoleTabs {
    const char* name;
    ConnectionClass role;
    QStringList labels;
    QStringList keys;
};

class AppShellRoleTabs : public AppShellTest, public ::testing::WithParamInterface<RoleTabs> {};

TEST_P(AppShellRoleTabs, ShowsTheRolesTabsInOrderWithTheirKeysOnTheBar)
{
    // Set before the shell is built, so this covers the tabs a role starts with; the change of
    // role on a living shell has its own test.
    mix.setConnectionClass(GetParam().role);
    AppShell* shell = makeShell();
    EXPECT_EQ(shell->tabLabels(), GetParam().labels);
    for (int index = 0; index < GetParam().keys.size(); ++index) {
        SCOPED_TRACE(GetParam().keys[index].toStdString());
        auto* item = shell->findChild<QToolButton*>(GetParam().keys[index]);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isVisible()) << "the bar shows for both roles";
        EXPECT_EQ(item->text(), GetParam().labels[index]);
        // Just the first tab is checked, whichever role it is: Home for the host, Live Mix for the
        // guest.
        EXPECT_EQ(item->isChecked(), index == 0);
    }
}

// The guest's tabs are a subset with other positions: Requests is index 3 for the host and 1 for
// the guest. The role change test builds on these numbers.
INSTANTIATE_TEST_SUITE_P(
    Shell, AppShellRoleTabs,
    ::testing::Values(RoleTabs{"host", ConnectionClass::host,
                               {"Home", "Live Mix", "Library", "Requests"},
                               {"nav-tab-home", "nav-tab-mix", "nav-tab-library", "nav-tab-requests"}},
                      RoleTabs{"guest", ConnectionClass::guest, {"Live Mix", "Requests"}, {"nav-tab-mix", "nav-tab-requests"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A window size to lay the shell out in; the name labels the test instance.
struct WindowSize {
    const char* name;
    QSize size;
};

class AppShellSnackBarPlacement : public AppShellTest, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(AppShellSnackBarPlacement, ASnackBarSitsAboveTheBarAndLeavesItsLabelsUncovered)
{
    root.resize(GetParam().size);
    AppShell* shell = makeShell(QStringLiteral("Live Mix"));
    QWidget* bar = shell->findChild<QWidget*>(QStringLiteral("nav-bar"));
    ASSERT_NE(bar, nullptr);
    SnackBar snack;
    snack.key = QStringLiteral("placement_snackbar");
    // Long on purpose: a one-line bar could clear the tab bar by luck, while a wrapped one has to
    // be placed by its real height.
    snack.message = QStringLiteral("A notice long enough to need more than one line on a narrow window, so that its height grows "
                                   "and it still has to clear the bar under it.");
    snack.durationMs = 4000;
    root.overlayHost()->showSnackBar(snack);
    QWidget* shown = root.overlayHost()->currentSnackBar();
    ASSERT_NE(shown, nullptr);

    // Both edges are mapped into the root's coordinates, as the two widgets have different
    // parents, and are computed anew on each call because the layout moves during the waits.
    const auto barTop = [&] { return bar->mapTo(&root, QPoint(0, 0)).y(); };
    const auto snackBottom = [&] { return shown->mapTo(&root, QPoint(0, shown->height())).y(); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown->isVisible() && snackBottom() <= barTop(); }));
    // The long message must wrap inside the window and not push it wider or taller.
    EXPECT_EQ(root.size(), GetParam().size);
    EXPECT_EQ(bar->mapTo(&root, QPoint(0, bar->height())).y(), root.height()) << "the bar ends at the window's bottom";
    EXPECT_LE(snackBottom(), barTop()) << "the snack bar ends above the bar";
    EXPECT_GE(shown->mapTo(&root, QPoint(0, 0)).y(), 0);
    for (QToolButton* item : bar->findChildren<QToolButton*>()) {
        SCOPED_TRACE(item->objectName().toStdString());
        const QPoint centre = item->mapTo(&root, item->rect().center());
        // childAt gives the topmost visible widget at a point, so a snack bar lying over the label
        // would be returned instead of the tab.
        EXPECT_EQ(root.childAt(centre), item) << "a press on the label reaches the tab";
    }

    // The bar moves with the window; the snack bar follows it.
    root.resize(GetParam().size - QSize(0, 100));
    // The first condition could already hold with the old positions, so the second requires the
    // bar to have moved too: at the wide size, the height goes from 800 to 700 and the bar's top
    // has to be 700 less its own height.
    EXPECT_TRUE(QTest::qWaitFor([&] { return snackBottom() <= barTop() && barTop() == root.height() - bar->height(); }));
    EXPECT_LE(snackBottom(), barTop());
}

INSTANTIATE_TEST_SUITE_P(Shell, AppShellSnackBarPlacement,
                         ::testing::Values(WindowSize{"wide", QSize(1280, 800)}, WindowSize{"narrow", QSize(1000, 700)}),
                         [](const auto& info) { return std::string(info.param.name); });

// The shell is put on the page stack by hand, without makeShell(), so that its state before the
// first frame can be seen.
TEST_F(AppShellTest, OpensOnTheFirstTabAndShowsTheAskedTabFromTheSecondFrame)
{
    AppShell* shell = new AppShell(providers, QStringLiteral("Live Mix"));
    root.pageStack()->addWidget(shell);
    EXPECT_EQ(shell->shownLabel(), QStringLiteral("Home"));
    EXPECT_EQ(shell->shownPage()->objectName(), QStringLiteral("home-page"));
    // The mix page isn't built until its tab is shown, so nothing may exist here although Live Mix
    // was asked for.
    EXPECT_EQ(shell->mixPage(), nullptr);

    nextFrame();
    EXPECT_EQ(shell->shownLabel(), QStringLiteral("Live Mix"));
    ASSERT_NE(shell->mixPage(), nullptr);
    EXPECT_EQ(shell->shownPage(), shell->mixPage());
    EXPECT_TRUE(shell->mixPage()->isActiveTab());
}

TEST_F(AppShellTest, ARoleChangeKeepsTheIndexAndBringsAnIndexOutOfRangeBackAfterTheFrame)
{
    AppShell* shell = makeShell();
    // Index 3 is valid for the host's four tabs but not for the guest's two, which sets up the
    // out-of-range case.
    shell->tapTab(3);
    ASSERT_EQ(shell->shownLabel(), QStringLiteral("Requests"));

    mix.setConnectionClass(ConnectionClass::guest);
    EXPECT_EQ(shell->shownLabel(), QStringLiteral("Live Mix")) << "the guest's first tab shows at once";
    // For one frame the shown tab and the index disagree: Live Mix is already shown while the
    // index still says 3. The correction to 0 comes with the next frame.
    EXPECT_EQ(shell->selectedIndex(), 3);
    nextFrame();
    EXPECT_EQ(shell->selectedIndex(), 0);

    mix.setConnectionClass(ConnectionClass::host);
    // Live Mix is index 1 for the host. The same number means Requests for a guest, so the shown
    // tab changes although the index was in range and stayed.
    shell->selectTabByLabel(QStringLiteral("Live Mix"));
    ASSERT_EQ(shell->selectedIndex(), 1);
    mix.setConnectionClass(ConnectionClass::guest);
    EXPECT_EQ(shell->shownLabel(), QStringLiteral("Requests")) << "the index is kept as a number, not by label";
}

TEST_F(AppShellTest, LiveMixAndRequestsKeepTheirStateBetweenThemAndStartAfreshAfterHomeOrLibrary)
{
    AppShell* shell = makeShell();
    // Opens Live Mix and gives it a view no new page has: zoom 0.5 with following off. A page that
    // survives can then be told from a new one by its state. The QPointer turns null when the page
    // is destroyed.
    const auto zoomedOutMix = [shell] {
        shell->selectTabByLabel(AppShell::kLiveMix);
        MixPage* page = shell->mixPage();
        // ASSERT macros can't be used in a function that returns a value, so the null case is
        // reported with EXPECT and then guarded by hand.
        EXPECT_NE(page, nullptr);
        if (page)
            page->stores().viewport().setView(RollViewport(0.5, false, 40));
        return QPointer<MixPage>(page);
    };
    // A null page isn't fresh, so a missing page fails the check and isn't dereferenced.
    const auto isFresh = [](MixPage* page) {
        return page && page->stores().viewport().view().isFollowMode() && page->stores().viewport().view().zoom() == 1;
    };

    QPointer<MixPage> first = zoomedOutMix();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isActiveTab());
    shell->selectTabByLabel(AppShell::kRequests);
    QPointer<RequestPage> requests = shell->requestPage();
    ASSERT_TRUE(requests);
    EXPECT_FALSE(first->isActiveTab());
    shell->selectTabByLabel(AppShell::kLiveMix);
    // The same address and the kept zoom together show that the page was hidden during the visit
    // to Requests and not rebuilt.
    EXPECT_EQ(shell->mixPage(), first.data());
    EXPECT_FALSE(isFresh(first)) << "Requests and back keeps the zoomed-out view";

    // Home and Library each have to end the Live Mix and Requests pages, so the zoomed view is set
    // again before each departure.
    for (const QString& away : {AppShell::kHome, AppShell::kLibrary}) {
        SCOPED_TRACE(away.toStdString());
        QPointer<MixPage> before = zoomedOutMix();
        QPointer<RequestPage> requestsBefore = shell->requestPage();
        shell->selectTabByLabel(away);
        EXPECT_TRUE(before.isNull()) << "the mix page goes while " << away.toStdString() << " shows";
        EXPECT_TRUE(requestsBefore.isNull());
        shell->selectTabByLabel(AppShell::kLiveMix);
        EXPECT_TRUE(isFresh(shell->mixPage())) << "a fresh mix page follows at zoom 1";
        EXPECT_TRUE(shell->mixPage()->isActiveTab());
    }

    shell->selectTabByLabel(AppShell::kHome);
    // Home is treated the other way round from Live Mix: it stays alive while another tab shows,
    // and goes only when the role no longer has the tab.
    QPointer<QWidget> home = shell->shownPage();
    shell->selectTabByLabel(AppShell::kLiveMix);
    shell->selectTabByLabel(AppShell::kHome);
    EXPECT_EQ(shell->shownPage(), home.data()) << "Home keeps its page";

    // Home is selected, so the index is 0, which is Live Mix for a guest. The page for it was
    // destroyed on the way to Home, so a new one must appear.
    mix.setConnectionClass(ConnectionClass::guest);
    EXPECT_TRUE(home.isNull()) << "a guest has no Home tab, so its page goes";
    EXPECT_TRUE(isFresh(shell->mixPage())) << "the guest's first tab is Live Mix";
}

TEST_F(AppShellTest, OnlyABarPressOnRequestsAsksForAFreshLoadAndUnknownLabelsChangeNothing)
{
    AppShell* shell = makeShell();
    QSignalSpy refreshes(shell, &AppShell::requestsRefreshAsked);
    // Selecting by label shows the tab without asking for a load; the signal is tied to the press
    // on the bar.
    shell->selectTabByLabel(QStringLiteral("Requests"));
    EXPECT_EQ(refreshes.count(), 0);
    shell->findChild<QToolButton*>(QStringLiteral("nav-tab-requests"))->click();
    shell->findChild<QToolButton*>(QStringLiteral("nav-tab-requests"))->click();
    EXPECT_EQ(refreshes.count(), 2) << "also when it is already shown";

    // No tab has this label, so the call must leave Requests shown and not fall back to the first
    // tab.
    shell->selectTabByLabel(QStringLiteral("Settings"));
    EXPECT_EQ(shell->shownLabel(), QStringLiteral("Requests"));
}

TEST_F(AppShellTest, ALaneTapThatWasNotSentChangesNoLane)
{
    AppShell* shell = makeShell();
    const QString before = mix.activeLaneId();
    shell->handleLaneTap(QStringLiteral("section"));
    EXPECT_EQ(mix.activeLaneId(), before);
    // The hold is checked beside the lane: a deadline left behind by a tap that never went out
    // would show here as something other than 0.
    EXPECT_EQ(mix.laneHoldUntilMs(), 0);
}

TEST_F(AppShellTest, TellsTheTipsControllerTheSurfaceOfTheShownTab)
{
    MixStatusStore mixStatus(clock);
    TutorialController::Sources sources;
    sources.mix = &mix;
    sources.mixStatus = &mixStatus;
    TutorialController tips(sources, clock);
    // Published before the shell is built, so the shell can find it; it is withdrawn at the end
    // because the fixture's providers outlive this local object.
    providers.publish(&tips);
    AppShell* shell = makeShell();
    nextFrame();
    EXPECT_EQ(tips.activeSurface(), QStringLiteral("home"));
    // Surface names don't follow the labels in general: Live Mix reports "piano_roll" and Library
    // "browse", while Requests reports its own label.
    for (const auto& [label, surface] : {std::pair{"Live Mix", "piano_roll"}, std::pair{"Library", "browse"},
                                         std::pair{"Requests", "Requests"}}) {
        shell->selectTabByLabel(QString::fromLatin1(label));
        nextFrame();
        EXPECT_EQ(tips.activeSurface(), QString::fromLatin1(surface)) << label;
    }
    providers.withdraw<TutorialController>();
}

// A playlist access whose one playlist, "Party", holds one song.
class OnePlaylist final : public PlaylistAccess {
public:
    // Gives the same single song whatever playlist is asked for, and finishes without suspending.
    QCoro::Task<std::optional<QStringList>> loadMembers(QString) override { co_return QStringList{QStringLiteral("Party song")}; }
    bool isMutable(const QString&) const override { return true; }
    std::optional<QString> actionError() const override { return std::nullopt; }
    void clearActionError() override {}
    std::optional<QString> takePendingOpenPlaylist() override { return std::nullopt; }
};

TEST_F(AppShellTest, LeavingTheLibraryTabAndComingBackKeepsItsScrollOpenPlaylistAndSelection)
{
    // The library page reads through the stores published below, and the connected status comes
    // before the shell so that loading isn't held up by the link.
    mix.setWsStatus(MixStore::kStatusConnected);
    SyntheticLibraryEngine engine(250);
    QueryLibraryStore songs(queryClipsThrough(engine.request()), clock);
    LibraryFilterStore filters;
    LibraryStore library{{}};
    OnePlaylist playlists;
    providers.publish(&songs);
    providers.publish(&filters);
    providers.publish(&library);
    providers.publish<PlaylistAccess>(&playlists);
    AppShell* shell = makeShell();

    shell->selectTabByLabel(AppShell::kLibrary);
    QPointer<LibraryCurationPage> page = qobject_cast<LibraryCurationPage*>(shell->shownPage());
    ASSERT_NE(page, nullptr);
    SongListView* list = page->surface()->list();
    // Waits for more than 40 rows, so that the list is longer than its viewport and has somewhere
    // to scroll.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return list->isVisible() && list->model()->rowCount() > 40; }));
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
    // Taken before the click, so the later comparisons also require that selecting a song doesn't
    // move the list.
    const int scrolled = list->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    // The row at the centre is already in view, and clicking it selects a song through the view
    // itself, as a user would.
    const QModelIndex shown = list->indexAt(list->viewport()->rect().center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(shown).center());
    const std::optional<QString> selected = library.selectedClipId();
    ASSERT_TRUE(selected);
    // The number of queries so far is the baseline: returning to the tab may not add one, which a
    // rebuilt page would need to fill its list.
    const std::size_t queries = engine.queries().size();

    // Each half gets its own frame, so that work the shell puts off after leaving has run before
    // the tab is shown again.
    const auto leaveAndComeBack = [&](const QString& away) {
        shell->selectTabByLabel(away);
        nextFrame();
        shell->selectTabByLabel(AppShell::kLibrary);
        nextFrame();
    };
    for (const QString& away : {AppShell::kLiveMix, AppShell::kHome, AppShell::kRequests}) {
        SCOPED_TRACE(away.toStdString());
        leaveAndComeBack(away);
        // Stops here if the page was destroyed, because the checks after it go through `list`,
        // which belongs to that page.
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(shell->shownPage(), page.data()) << "the same page, not a new one";
        EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);
        EXPECT_EQ(page->selectedClipId(), selected);
    }
    EXPECT_EQ(engine.queries().size(), queries) << "coming back asks for no songs again";

    // Runs the coroutine to its end before going on, so the playlist is open when the tab is left.
    TestSupport::run(page->openPlaylistNamed(QStringLiteral("Party")));
    ASSERT_TRUE(page->openPlaylist());
    leaveAndComeBack(AppShell::kHome);
    ASSERT_FALSE(page.isNull());
    ASSERT_TRUE(page->openPlaylist()) << "the playlist is still open";
    EXPECT_EQ(page->openPlaylist()->name, QStringLiteral("Party"));
    EXPECT_EQ(page->selectedClipId(), selected);

    // The pages use the stores, which are locals of this test, so the shell has to go before they
    // do. The providers are then withdrawn so that none keeps a pointer to a store that is about
    // to be destroyed.
    delete shell;
    providers.withdraw<PlaylistAccess>();
    providers.withdraw<LibraryStore>();
    providers.withdraw<LibraryFilterStore>();
    providers.withdraw<QueryLibraryStore>();
}

}  // namespace
