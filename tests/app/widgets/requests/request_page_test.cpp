/*
 * Drives the request page against a simulated engine and checks three things together: the
 * messages sent, the lists in the store and the widgets on screen. Most page tests show the page,
 * load the store and then tap, drag or type. Messages that should arrive are waited for, while
 * those that should not are given time by settle() before they are counted. The search pause runs
 * on the virtual clock. Column counts and the list model are tested on their own, without an
 * engine.
 */
#include "widgets/requests/request_page.h"

#include "app/widgets/requests/request_page_fixture.h"
#include "utils/provider_registry.h"
#include "widgets/requests/request_panel_grid.h"
#include "widgets/requests/request_search_bar.h"
#include "widgets/requests/request_transient_error_banner.h"
#include "widgets/shell/app_shell.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

namespace {

using Frame = EngineSim::Frame;

// Keeps the order of the songs, so the result can also be used to look up which ids a lane holds.
QStringList idsOf(const QList<ClipItem>& songs)
{
    QStringList ids;
    for (const ClipItem& song : songs)
        ids.append(song.clipId());
    return ids;
}

class RequestPageTest : public RequestPageFixture {};

TEST_F(RequestPageTest, RequestChangesWhileTheTabIsHiddenOnlyMarkTheListsStaleUntilItIsSelected)
{
    // The shell builds its own request page from these providers, so this test does not call
    // showPage. The store belongs to the fixture and outlives that page.
    ProviderRegistry providers;
    providers.publish(&mixStore);
    providers.publish(&service);
    providers.publish(&store);
    AppShell shell(providers);
    shell.resize(1280, 800);
    shell.show();
    auto* requestsTab = shell.findChild<QToolButton*>(QStringLiteral("nav-tab-requests"));
    auto* homeTab = shell.findChild<QToolButton*>(QStringLiteral("nav-tab-home"));
    ASSERT_TRUE(requestsTab && homeTab);

    // Holding the reply keeps the first load open, so the second press of the tab happens while it
    // is still running.
    sim.holdReplies(QStringLiteral("get_request_page_state"));
    requestsTab->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sent("get_request_page_state") == 1; }));
    ASSERT_NE(shell.requestPage(), nullptr);
    EXPECT_TRUE(shell.requestPage()->isAttached());
    requestsTab->click();
    settle();
    EXPECT_EQ(sent("get_request_page_state"), 1u) << "pressing Requests while the first load runs starts none";
    // Answers the held load, then sets the responder up again, because the loads further down need
    // replies too.
    sim.releaseHeld(QStringLiteral("get_request_page_state"), responder.pageState());
    responder.serve(sim);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return store.hasLoaded(); }));

    homeTab->click();
    EXPECT_EQ(shell.requestPage(), nullptr) << "the request page goes while Home shows";
    // The store hears of the change although no page exists. It marks itself stale, and the count
    // of loads stays at 1.
    push({{"event", "request_state_changed"}});
    settle();
    EXPECT_TRUE(store.isStale());
    EXPECT_EQ(sent("get_request_page_state"), 1u) << "nobody looks, so nothing loads";

    requestsTab->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sent("get_request_page_state") == 2; }));
    // Waiting on after the second load gives a surplus third one time to show up before the exact
    // count is checked.
    settle();
    EXPECT_EQ(sent("get_request_page_state"), 2u) << "selecting the tab reloads once";
    EXPECT_FALSE(store.isStale());

    // While the tab shows, a change reloads at once.
    push({{"event", "request_state_changed"}});
    EXPECT_TRUE(TestSupport::waitUntil([&] { return sent("get_request_page_state") == 3; }));
}

struct GridWidth {
    double width;
    int columns;
};

TEST(RequestPanelGridTest, ColumnsPerRowFollowTheWidth)
{
    // Tests both sides of each limit: 295 gives one column and 296 two, 591 still two and 592
    // four. The step from two goes straight to four.
    for (const GridWidth& row : {GridWidth{295, 1}, GridWidth{296, 2}, GridWidth{591, 2}, GridWidth{592, 4}}) {
        SCOPED_TRACE(row.width);
        EXPECT_EQ(RequestPanelGrid::columnsPerRowFor(row.width), row.columns);
    }
}

TEST_F(RequestPageTest, ANarrowPageStacksTheVocalPanelsUnderTheMainOnes)
{
    // 560 is under the 592 needed for four columns, so the four panels checked here fall into two
    // rows of two.
    RequestPage* shown = showPage(&mixStore, QSize(560, 800));
    load();
    ASSERT_EQ(shown->grid()->columnsPerRow(), 2);
    const QRect mainRequests = shown->panel(RequestPage::mainRequests)->geometry();
    const QRect mainSongs = shown->panel(RequestPage::mainSongs)->geometry();
    const QRect vocalRequests = shown->panel(RequestPage::vocalRequests)->geometry();
    EXPECT_EQ(mainSongs.top(), mainRequests.top());
    // right() is the last pixel inside a QRect, so a larger left edge means the panels do not
    // overlap. The same holds for bottom() and top() below.
    EXPECT_GT(mainSongs.left(), mainRequests.right());
    EXPECT_GT(vocalRequests.top(), mainRequests.bottom());
    EXPECT_EQ(vocalRequests.left(), mainRequests.left());
}

TEST_F(RequestPageTest, ListsShowSectionsFromAHundredSongsAndACollapsedSectionLaysOutNoSongs)
{
    ClipListPanel::Inputs inputs;
    inputs.title = QStringLiteral("Main songs");
    inputs.dropKey = QStringLiteral("request-drop-main");
    ClipListPanel panel(std::move(inputs));
    QList<ClipItem> songs;
    songs.append(ClipItem::fromClipId(QStringLiteral("Band - 9 Lives")));
    songs.append(ClipItem::fromClipId(QStringLiteral("Band - !!!")));
    // Fills up to 99 songs, one short of the hundred. The two above leave 97 to add, with `at`
    // running from 0 to 96 and the titles starting with A, B and C in turn.
    for (int at = 0; songs.size() < 99; ++at)
        songs.append(ClipItem::fromClipId(QStringLiteral("Band - %1 song %2").arg(QChar(u'A' + at % 3)).arg(at)));
    panel.setClips(songs);
    EXPECT_FALSE(panel.model()->isSectioned());
    EXPECT_EQ(panel.model()->rowCount(), 99);

    // The hundredth song switches sections on, and its title adds a section Z.
    songs.append(ClipItem::fromClipId(QStringLiteral("Band - Zebra")));
    panel.setClips(songs);
    ClipListModel* model = panel.model();
    ASSERT_TRUE(model->isSectioned());
    QStringList headers;
    for (int row = 0; row < model->rowCount(); ++row)
        headers.append(model->sectionAt(row).value_or(QStringLiteral("song")));
    // The two titles that do not start with a letter account for "#" and "~". Every row is a
    // header, since an open section would show up as "song" entries.
    EXPECT_EQ(headers, (QStringList{"#", "A", "B", "C", "Z", "~"})) << "every section starts collapsed";
    EXPECT_EQ(panel.list()->model()->rowCount(), 6);

    model->toggleSection(QStringLiteral("B"));
    // B takes 32 of the 97 added songs (`at` = 1, 4, ... 94), so the model grows from 6 rows to
    // 38.
    EXPECT_EQ(model->rowCount(), 6 + model->sectionCount(2));
    // The headers "#", "A" and "B" fill rows 0 to 2, which puts B's first song in row 3.
    EXPECT_EQ(model->firstTileRow(), 3) << "the tip points at the first song of the first open section";
    EXPECT_EQ(model->clipAt(3)->title().left(1), QStringLiteral("B"));
}

TEST(ClipListModelTest, OneSongInOrOutMovesOneRowAndAnythingElseResets)
{
    const auto songs = [](const QStringList& ids) {
        QList<ClipItem> list;
        for (const QString& id : ids)
            list.append(ClipItem::fromClipId(id));
        return list;
    };
    ClipListModel model;
    model.setClips(songs({"a", "b", "c"}));
    // The spies are attached after the first fill, so that fill is not counted.
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    model.setClips(songs({"a", "c"}));
    ASSERT_EQ(removed.count(), 1);
    // The signal's arguments are parent, first and last; the one at index 1 is the first row
    // affected, here that of "b".
    EXPECT_EQ(removed.at(0).at(1).toInt(), 1);
    model.setClips(songs({"a", "b", "c"}));
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 1);
    EXPECT_EQ(resets.count(), 0) << "a request moves one row, so the list keeps its place";

    // Reversing three songs cannot be done by adding or taking out one row, so the model resets
    // instead.
    model.setClips(songs({"c", "b", "a"}));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.index(0).data(ClipListModel::ClipIdRole).toString(), QStringLiteral("c"));
}

TEST_F(RequestPageTest, TypingFiltersOnceAfterThePauseAndTheClearButtonFollowsTheCommittedQuery)
{
    RequestPage* shown = showPage(&mixStore);
    load();
    RequestSearchBar* search = shown->searchBar();
    auto* clear = search->findChild<QToolButton*>(RequestSearchBar::kClearKey);
    QSignalSpy commits(search, &RequestSearchBar::queryCommitted);

    search->field()->setText(QStringLiteral("ab"));
    clock.advanceMs(100);
    // Typing again restarts the pause. Without that, "ab" would be committed 50 ms into the next
    // step, and the check for zero commits would fail.
    search->field()->setText(QStringLiteral("abc"));
    clock.advanceMs(149);
    EXPECT_EQ(commits.count(), 0);
    EXPECT_FALSE(clear->isVisible()) << "the clear button waits for the committed query";
    // 149 + 1 ms makes the full 150 since the last change, and only the final text is committed.
    clock.advanceMs(1);
    ASSERT_EQ(commits.count(), 1);
    EXPECT_EQ(commits.at(0).at(0).toString(), QStringLiteral("abc"));
    EXPECT_TRUE(clear->isVisible());

    auto* noMatches = shown->findChild<QLabel*>(RequestPage::kNoMatchesKey);
    EXPECT_TRUE(noMatches->isVisible());
    EXPECT_EQ(noMatches->text(), QStringLiteral("No songs match \"abc\"."));
    EXPECT_TRUE(shown->panel(RequestPage::mainSongs)->clips().isEmpty());

    // A song's second artist is searched too, and clearing shows every song at once.
    const ClipItem& duet = *std::find_if(store.mainAvailable().begin(), store.mainAvailable().end(),
                                         [](const ClipItem& song) { return song.artists().size() > 1; });
    // Upper case shows that the match ignores case as well as reaching past the first artist.
    search->field()->setText(duet.artists().at(1).toUpper());
    clock.advanceMs(RequestSearchBar::kDebounceMs);
    EXPECT_TRUE(idsOf(shown->panel(RequestPage::mainSongs)->clips()).contains(duet.clipId()));
    // The clock is not moved after this click, so the full list has to be back without the typing
    // pause.
    clear->click();
    EXPECT_EQ(shown->panel(RequestPage::mainSongs)->clips().size(), store.mainAvailable().size());
    EXPECT_FALSE(clear->isVisible());
}

TEST_F(RequestPageTest, AnEmptyVocalsPanelShowsThePoolStillLoadingAlsoWhenTheSearchEmptiedIt)
{
    // This reply serves one load only. It gives an empty vocals list whose pool is not loaded yet;
    // the second load below gets the responder's usual page.
    sim.replyOnce(QStringLiteral("get_request_page_state"),
                  {{"status", "success"},
                   {"main", {{"clip_ids", {"a"}}}},
                   {"vocals", {{"clip_ids", Frame::array()}, {"pool_loaded", false}}}});
    RequestPage* shown = showPage(&mixStore);
    load();
    ClipListPanel* vocals = shown->panel(RequestPage::vocals);
    auto* loading = vocals->findChild<QWidget*>(RequestPage::kVocalsLoadingKey);
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->isVisible());
    EXPECT_NE(loading->findChild<QLabel*>(), nullptr);
    EXPECT_EQ(loading->findChild<QLabel*>()->text(), QStringLiteral("Loading vocals…"));

    // Loaded, with songs a search leaves out: "No songs", not the empty-playlist state.
    TestSupport::run(store.loadAll());
    ASSERT_TRUE(store.vocalsPoolLoaded());
    shown->searchBar()->field()->setText(QStringLiteral("no such song"));
    clock.advanceMs(RequestSearchBar::kDebounceMs);
    // A null result means that no such widget exists under the panel, which is stricter than
    // checking that it is hidden.
    EXPECT_EQ(vocals->findChild<QWidget*>(RequestPage::kVocalsLoadingKey), nullptr);
    EXPECT_EQ(vocals->findChild<QWidget*>(RequestPage::kVocalsEmptyKey), nullptr);
    EXPECT_TRUE(vocals->findChild<QLabel*>(ClipListPanel::kNoSongsName)->isVisible());
}

TEST_F(RequestPageTest, AFailedFirstLoadShowsOnlyItsSentenceAndALaterFailureKeepsThePanels)
{
    // The error is used up by the first load, so the retry below gets a normal page.
    sim.replyOnce(QStringLiteral("get_request_page_state"), {{"status", "error"}, {"message", "no page"}});
    RequestPage* shown = showPage(&mixStore);
    load();
    auto* sentence = shown->findChild<QLabel*>(RequestPage::kInitialErrorKey);
    auto* body = shown->findChild<QWidget*>(RequestPage::kBodyKey);
    // Must hold before the sentence is compared, as that check reads the optional's value.
    ASSERT_TRUE(store.loadError());
    EXPECT_TRUE(sentence->isVisible());
    EXPECT_EQ(sentence->text(), *store.loadError());
    EXPECT_FALSE(body->isVisible());

    shown->findChild<QPushButton*>(RequestPage::kInitialRetryKey)->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return store.hasLoaded(); }));
    EXPECT_TRUE(body->isVisible());
    EXPECT_FALSE(sentence->isVisible());

    // The same error after a successful load ends up in transientError, not on the initial error
    // screen. The panels stay and keep their songs.
    sim.replyOnce(QStringLiteral("get_request_page_state"), {{"status", "error"}, {"message", "no page"}});
    load();
    auto* banner = shown->findChild<RequestTransientErrorBanner*>(RequestTransientErrorBanner::kKey);
    ASSERT_TRUE(store.transientError());
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->text(), *store.transientError());
    EXPECT_TRUE(banner->connectedLook());
    EXPECT_TRUE(shown->panel(RequestPage::mainSongs)->isVisible());
    EXPECT_FALSE(shown->panel(RequestPage::mainSongs)->clips().isEmpty());

    // Dismissing clears the error in the store as well as hiding the banner.
    banner->findChild<QToolButton*>(RequestTransientErrorBanner::kDismissKey)->click();
    EXPECT_FALSE(store.transientError());
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(RequestPageTest, WhileTheConnectionClassIsUnknownOnlyRequestingIsOffered)
{
    // No mix store is passed, which is how the fixture stands for an unknown connection class.
    RequestPage* shown = showPage(nullptr);
    load();
    ClipListPanel* mainRequests = shown->panel(RequestPage::mainRequests);
    ClipListPanel* mainSongs = shown->panel(RequestPage::mainSongs);
    const QString requested = store.mainRequested().first().clipId();

    // The tap should do nothing, so there is no message to wait for; settle() gives a wrong one
    // time to arrive.
    tapRow(mainRequests, requested);
    settle();
    EXPECT_EQ(sent("remove_request"), 0u);
    EXPECT_TRUE(idsOf(store.mainRequested()).contains(requested));

    dragRow(mainRequests, requested, mainSongs);
    // No drag data is left in the session, and the request stays where it was.
    EXPECT_FALSE(ClipDragSession::instance().data());
    EXPECT_FALSE(mainSongs->dropTarget()->willAccept()) << "\"Main songs\" takes no drops";
    settle();
    EXPECT_EQ(sent("remove_request"), 0u);

    // Requesting still works in this state, which shows that the taps above reached the list but
    // were ignored.
    const QString song = store.mainAvailable().first().clipId();
    tapRow(mainSongs, song);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sent("add_request") == 1; }));
    EXPECT_EQ(sim.receivedActions(QStringLiteral("add_request")).front()["clip_id"], song.toStdString());
}

TEST_F(RequestPageTest, ASongDraggedOntoVocalRequestsIsRequestedInTheVocalsLaneOnlyWhenItIsAVocal)
{
    RequestPage* shown = showPage(&mixStore);
    load();
    ClipListPanel* mainSongs = shown->panel(RequestPage::mainSongs);
    ClipListPanel* vocalRequests = shown->panel(RequestPage::vocalRequests);
    const QStringList vocals = idsOf(store.vocalsAvailable());
    QString instrumental;
    QString vocal;
    // Sorts the main lane's songs by whether the vocals lane offers them too. Each variable ends
    // up with the last song of its kind, and both must be filled for the drags below to mean
    // anything.
    for (const ClipItem& song : store.mainAvailable()) {
        (vocals.contains(song.clipId()) ? vocal : instrumental) = song.clipId();
    }
    ASSERT_FALSE(instrumental.isEmpty());
    ASSERT_FALSE(vocal.isEmpty());

    // The drop is refused on the device: no add_request goes out for the engine to turn down.
    dragRow(mainSongs, instrumental, vocalRequests);
    settle();
    EXPECT_EQ(sent("add_request"), 0u) << "a song the vocals lane lacks is not taken";

    dragRow(mainSongs, vocal, vocalRequests);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sent("add_request") == 1; }));
    const Frame add = sim.receivedActions(QStringLiteral("add_request")).front();
    EXPECT_EQ(add["collection"], "vocals");
    EXPECT_EQ(add["clip_id"], vocal.toStdString());
    EXPECT_TRUE(idsOf(store.vocalsRequested()).contains(vocal));
    // The lanes keep separate lists, so a request in one does not take the song out of the other.
    EXPECT_TRUE(idsOf(store.mainAvailable()).contains(vocal)) << "the main lane keeps it";
}

TEST_F(RequestPageTest, ARefusedTapPutsTheSongBackAndSaysWhatFailed)
{
    RequestPage* shown = showPage(&mixStore);
    load();
    ClipListPanel* mainSongs = shown->panel(RequestPage::mainSongs);
    auto* banner = shown->findChild<RequestTransientErrorBanner*>(RequestTransientErrorBanner::kKey);
    // A copy, because the tap changes the store's list while the song's id and title are still
    // needed below.
    const ClipItem song = store.mainAvailable().first();

    // Set after the load, so the page fills normally and the refusal meets the tap.
    responder.setToggles(SongRequestResponder::Toggles::refuse);
    tapRow(mainSongs, song.clipId());
    // The error marks the point where the refusal has been handled; only then is the list checked
    // for the song.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return store.transientError().has_value(); }));
    EXPECT_TRUE(idsOf(store.mainAvailable()).contains(song.clipId()));
    EXPECT_TRUE(banner->isVisible());
    EXPECT_TRUE(banner->text().contains(song.title())) << banner->text().toStdString();
}

}  // namespace
