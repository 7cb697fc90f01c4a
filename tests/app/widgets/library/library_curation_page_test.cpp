/*
 * Runs the library page inside a real window and checks what it shows after a tap, a store change,
 * a resize or a playlist opening. Each test gets a fixture holding the stores, a synthetic engine
 * with 250 songs and a playlist source that the test fills itself. Tests change a store or send
 * input, let the event loop run through settle() or a wait, then look widgets up by object name
 * and read their state. Page, window and stores are linked by raw pointers, so the order in which
 * they are built and destroyed matters throughout.
 */
#include "widgets/library/library_curation_page.h"

#include "models/clip/query_clip_row.h"
#include "models/engine/connection_class.h"
#include "platform/virtual_clock.h"
#include "state/library/library_filter_store.h"
#include "state/library/library_store.h"
#include "state/library/playlist_store.h"
#include "services/library/query_clips_request.h"
#include "state/library/query_library_store.h"
#include "state/mix_store.h"
#include "support/synthetic_library_engine.h"
#include "support/task_runner.h"
#include "widgets/clip_drag/clip_drag_data.h"
#include "widgets/clip_drag/clip_drag_session.h"
#include "widgets/home_mix/mix_source_card.h"
#include "widgets/home_mix/mix_source_slot.h"
#include "widgets/library/browse_chip_row.h"
#include "widgets/library/browse_surface.h"
#include "widgets/library/playlist_access.h"
#include "widgets/library/playlists_group_header.h"
#include "widgets/library/song_list_view.h"
#include "services/mix/mix_launch_services.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/theme/type_scale.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <QCoroTask>
#include <nlohmann/json.hpp>

namespace {

// Answers from public fields, so a test decides which names load by filling members and can read
// error afterwards to see whether the page cleared it.
class FakePlaylists final : public PlaylistAccess {
public:
    // The cause is stored before the empty result is returned, so a caller that gets nullopt can
    // read it from actionError() straight away. Only the key is checked: a playlist stored with no
    // songs still loads, as an empty list.
    QCoro::Task<std::optional<QStringList>> loadMembers(QString name) override
    {
        if (!members.contains(name)) {
            error = QStringLiteral("The host didn't answer.");
            co_return std::nullopt;
        }
        co_return members.value(name);
    }
    bool isMutable(const QString&) const override { return true; }
    std::optional<QString> actionError() const override { return error; }
    void clearActionError() override { error.reset(); }
    // Hands the name over once: the exchange leaves nullopt behind, so a second call returns
    // nothing.
    std::optional<QString> takePendingOpenPlaylist() override { return std::exchange(pending, std::nullopt); }

    QHash<QString, QStringList> members;
    std::optional<QString> error;
    std::optional<QString> pending;
};

// Members are destroyed in reverse order of declaration. The window therefore goes before the
// stores, the engine and the clock, and takes the page and the overlay host with it while
// everything they point to still exists. Keep the window below the stores when adding members.
class LibraryCurationPageTest : public ::testing::Test {
protected:
    LibraryCurationPageTest()
        : engine(250)
        , appStore(queryClipsThrough(engine.request()), clock)
        , mix(clock)
    {
        // The connection and the playlist are in place before the page is built, so its
        // constructor already meets a connected mix.
        mix.setWsStatus(MixStore::kStatusConnected);
        playlists.members.insert(QStringLiteral("Party"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        window.resize(1200, 900);
        page = new LibraryCurationPage(services(), &window);
        // Created after the page, so it stacks above it as the later sibling. Both exist before
        // the window is shown and so become visible with it.
        host = new OverlayHost(&window);
        window.show();
        resize(1200, 900);
    }

    // The page's services; the library store holds the selected song.
    LibraryCurationPage::Services services()
    {
        // The values are positional and must follow the order of the struct. The playlist store
        // and the launch services keep their defaults here; a test that needs them sets them on
        // the returned object and builds its own page from it.
        LibraryCurationPage::Services services{&mix, &filters, &appStore, nullptr, &playlists, LibraryQueries(engine.request()), &clock};
        services.detail.library = &library;
        return services;
    }

    // No layout manages the two children, so both are given the full window area by hand. The host
    // must follow too, since the height limit of a sheet is measured against it.
    void resize(int width, int height)
    {
        window.resize(width, height);
        page->setGeometry(0, 0, width, height);
        host->setGeometry(0, 0, width, height);
        settle();
    }

    // Handling one event can post another, such as a layout request, hence several passes. It
    // doesn't wait for time to pass; checks that depend on that use qWaitFor or waitUntil.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // Searches the whole window, the overlay host included, and gives null when no descendant has
    // both the name and the type. Hidden widgets are found as well, so visibility needs its own
    // check.
    template <typename T = QWidget>
    T* find(const QString& key) const
    {
        return window.findChild<T*>(key);
    }

    VirtualClock clock;
    SyntheticLibraryEngine engine;
    QueryLibraryStore appStore;
    MixStore mix;
    LibraryFilterStore filters;
    LibraryStore library{{}};
    FakePlaylists playlists;
    QWidget window;
    // Owned by the window. Deleting it directly also takes it out of the window's children, so a
    // test may replace it or set it to null without a second delete later.
    LibraryCurationPage* page = nullptr;
    OverlayHost* host = nullptr;
};

TEST_F(LibraryCurationPageTest, AGuestSeesOnlyTheHostOnlyLine)
{
    // The class changes after the page was built, so this covers the switch on a live page and not
    // just its first state.
    mix.setConnectionClass(ConnectionClass::guest);
    settle();
    auto* denied = find<QLabel>(QStringLiteral("library_curation_access_denied"));
    ASSERT_NE(denied, nullptr);
    EXPECT_TRUE(denied->isVisible());
    EXPECT_EQ(denied->text().toStdString(), "Only the host can use the library.");
    // The section is hidden, not removed, so the lookup still finds it.
    EXPECT_FALSE(find(QStringLiteral("library_curation_library_section"))->isVisible());
}

TEST_F(LibraryCurationPageTest, TheDrawerShowsFrom1600AndBelowItARowTapOpensTheDetailSheet)
{
    SongListView* list = page->surface()->list();
    // The two widths on either side of the limit. At 1599 the tap has to open a sheet and the
    // drawer stays hidden; at 1600 the drawer is visible and no dialog may appear.
    for (const int width : {1599, 1600}) {
        SCOPED_TRACE(width);
        resize(width, 900);
        ASSERT_GT(list->model()->rowCount(), 0);
        EXPECT_EQ(find(QStringLiteral("library_curation_clip_detail_drawer"))->isVisible(), width >= 1600);
        const QRect first = list->visualRect(list->model()->index(0, 0));
        // visualRect() is in viewport coordinates, so the click goes to the viewport and not to
        // the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
        ASSERT_TRUE(page->selectedClipId());
        EXPECT_EQ(page->selectedClipId(), appStore.rows().first()->clipId);
        OverlayDialog* sheet = host->topDialog();
        EXPECT_EQ(sheet != nullptr, width < 1600);
        // A sheet left open at 1599 would still be the top dialog at 1600 and fail the check
        // there.
        if (sheet)
            sheet->close();
    }
    // Relies on the loop ending at 1600, which leaves the window at that size.
    EXPECT_NE(find(QStringLiteral("library_curation_side_by_side")), nullptr) << "1600 x 900 lays the regions side by side";
}

TEST_F(LibraryCurationPageTest, ARowTapSelectsAndOpensTheSongWithoutRebuildingOrRecompiling)
{
    resize(1600, 900);
    SongListView* list = page->surface()->list();
    ASSERT_GT(list->model()->rowCount(), 1);
    // Both counters are read after the resize, since changing the width may itself rebuild the
    // page.
    const int rebuilds = page->surface()->rebuildCount();
    const int compiles = page->surface()->compileCount();
    // The drawer asks for the tapped song alone; the list's own catalogue query is not sent again.
    const auto catalogQueries = [&] {
        return std::count_if(engine.queries().begin(), engine.queries().end(),
                             [](const OrderedJson& query) { return query["scope"]["kind"] == "catalog"; });
    };
    const auto queries = catalogQueries();
    QSignalSpy selections(&library, &LibraryStore::selectionChanged);
    // Two different rows, so each tap changes the selection and the spy must hold exactly two
    // signals at the end.
    for (const int row : {1, 0}) {
        SCOPED_TRACE(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
        settle();
        EXPECT_EQ(library.selectedClipId(), appStore.rows().at(row)->clipId);
    }
    EXPECT_EQ(selections.count(), 2);
    EXPECT_EQ(page->surface()->rebuildCount(), rebuilds) << "a tap leaves the page and its list as they are";
    EXPECT_EQ(page->surface()->compileCount(), compiles) << "a tap compiles no query";
    EXPECT_EQ(catalogQueries(), queries);
    EXPECT_TRUE(find(QStringLiteral("library_curation_clip_detail_drawer"))->isVisible());
}

TEST_F(LibraryCurationPageTest, ClosingUnderBestMatchRestoresTheSortChosenBeforeOpening)
{
    struct Case {
        const char* name;
        const char* before;
        const char* after;
    };
    // In the first case titleAsc is in force when the playlist opens, gives way to bestMatch while
    // it is open and comes back on closing. In the second, bestMatch was already chosen before
    // opening, so there is no other sort to go back to and closing ends at recentlyAdded.
    for (const Case c : {Case{"a_saved_sort", "titleAsc", "titleAsc"}, Case{"best_match_before", "bestMatch", "recentlyAdded"}}) {
        SCOPED_TRACE(c.name);
        filters.setQuerySortName(QString::fromUtf8(c.before));
        // Opening is a coroutine because the members have to be loaded. It is run to its end here,
        // so openPlaylist() can be read on the next line.
        TestSupport::run(page->openPlaylistNamed(QStringLiteral("Party")));
        ASSERT_TRUE(page->openPlaylist());
        EXPECT_NE(page->pageStore(), nullptr);
        EXPECT_NE(find(QStringLiteral("open_playlist_Party")), nullptr);
        EXPECT_EQ(page->surface()->scrollStorageKey().toStdString(), "browse_scroll_add_context_Party");
        filters.setQuerySortName(QStringLiteral("bestMatch"));
        page->closePlaylist();
        EXPECT_FALSE(page->openPlaylist());
        EXPECT_EQ(filters.querySortName().toStdString(), c.after);
        settle();
    }
    filters.setQuerySortName(QStringLiteral("titleDesc"));
    TestSupport::run(page->openPlaylistNamed(QStringLiteral("Party")));
    page->closePlaylist();
    EXPECT_EQ(filters.querySortName().toStdString(), "titleDesc") << "a sort other than best match stays";
}

TEST_F(LibraryCurationPageTest, APlaylistThatCannotLoadStaysClosedWithItsCause)
{
    // "Gone" is not a key in members, so loadMembers() leaves its message in error and returns
    // nothing. The page has to put that message after its own sentence, which gives the full text
    // compared below.
    TestSupport::run(page->openPlaylistNamed(QStringLiteral("Gone")));
    EXPECT_FALSE(page->openPlaylist());
    QWidget* snack = host->currentSnackBar();
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->objectName().toStdString(), "playlist_open_load_error");
    EXPECT_NE(snack->findChild<QLabel*>(), nullptr);
    bool found = false;
    // The snack bar may hold several labels, so one exact match among them is enough.
    for (QLabel* label : snack->findChildren<QLabel*>())
        found |= label->text() == QStringLiteral("Couldn't open \"Gone\". The host didn't answer.");
    EXPECT_TRUE(found);
    EXPECT_FALSE(playlists.error) << "the cause is cleared once shown";
}

TEST_F(LibraryCurationPageTest, TheScopeBannerNamesThePlaylistAndItsSongCount)
{
    // The count comes from the ids given here and not from the playlist's own list: Party has
    // three songs in the fixture, yet the banner must say 1 and then 2. The two values also cover
    // "song" and "songs".
    filters.setScopePlaylist(QStringLiteral("Party"), QSet<QString>{QStringLiteral("a")});
    settle();
    auto* banner = find(QStringLiteral("library_curation_scope_banner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    bool found = false;
    for (QLabel* label : banner->findChildren<QLabel*>())
        found |= label->text() == QStringLiteral("Showing only \"Party\" (1 song)");
    EXPECT_TRUE(found);
    // No settle() follows, so the banner has to update its text within the store's change. The
    // same holds for the click that clears the scope.
    filters.setScopePlaylist(QStringLiteral("Party"), QSet<QString>{QStringLiteral("a"), QStringLiteral("b")});
    // Reset, or the match from the first text would carry over and hide a missing second one.
    found = false;
    for (QLabel* label : banner->findChildren<QLabel*>())
        found |= label->text() == QStringLiteral("Showing only \"Party\" (2 songs)");
    EXPECT_TRUE(found);
    find<QPushButton>(QStringLiteral("library_curation_scope_clear"))->click();
    EXPECT_FALSE(filters.scopePlaylist());
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(LibraryCurationPageTest, CurrentFilterClipIdsAsksForEveryMatchingSongOnce)
{
    // The page needs time to send its first query, because the ids are asked for with the filters
    // and sort of the current one.
    settle();
    ASSERT_NE(appStore.query(), nullptr);
    const std::optional<QStringList> ids = TestSupport::run(page->currentFilterClipIds());
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->size(), 250);
    // Refers to the last entry of the engine's log, so it is read before the next call adds
    // another. Without a page the request covers all 250 matches and not just the rows loaded so
    // far, and identity is the one field needed to return ids.
    const OrderedJson& sent = engine.queries().back();
    EXPECT_FALSE(sent.contains("page"));
    EXPECT_EQ(sent.at("fields"), OrderedJson::array({"identity"}));

    // A failed request must give nullopt, which callers can tell apart from a filter that matches
    // no song.
    engine.setReply(OrderedJson{{"status", "error"}, {"code", "boom"}});
    EXPECT_FALSE(TestSupport::run(page->currentFilterClipIds()));
}

}  // namespace

namespace {

TEST_F(LibraryCurationPageTest, TheMixSourceCardSitsAboveThePlaylistsInItsCompactForm)
{
    EXPECT_EQ(find(QStringLiteral("mix-source-card")), nullptr) << "no playlist store, no card";
    // Declared before the parent widget, so it outlives the page that keeps its address.
    PlaylistStore store(nullptr, {}, nullptr, clock);
    store.applyHydration({}, {}, {{QStringLiteral("Party"), std::nullopt}});
    QWidget other;
    // The playlist store is the ninth positional value, after the clock and a null entry. The
    // parent is never shown, so the checks below cover which widgets exist and what they hold, not
    // whether they are visible.
    auto* withSource = new LibraryCurationPage(
        LibraryCurationPage::Services{&mix, &filters, &appStore, nullptr, &playlists, LibraryQueries(engine.request()), &clock, nullptr, &store},
        &other);
    auto* card = withSource->findChild<MixSourceCard*>(QStringLiteral("mix-source-card"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(withSource->findChild<QWidget*>(QStringLiteral("library_curation_mix_source_slot")), nullptr);
    EXPECT_EQ(card->mainSlot()->value(), QStringLiteral("Everything"));
    delete withSource;
}

}  // namespace

namespace {

TEST_F(LibraryCurationPageTest, AShortPlaylistRegionShowsTheMixSourceCardOnOneLine)
{
    PlaylistStore store(nullptr, {}, nullptr, clock);
    store.applyHydration({}, {}, {{QStringLiteral("Party"), std::nullopt}});
    // Needs this-> because the new local variable has the same name as the method.
    LibraryCurationPage::Services services = this->services();
    services.playlistStore = &store;
    // The old page goes first, so lookups by name through the window can't return one of its
    // widgets.
    delete page;
    page = new LibraryCurationPage(std::move(services), &window);
    // A child added to a window that is already visible starts hidden, so it needs its own show().
    page->show();

    struct Case {
        const char* name;
        QSize size;
        bool compact;
    };
    // Returning to the first size checks that the card leaves its one-line form as well as
    // entering it.
    for (const Case& c : {Case{"tall and narrow", {700, 900}, false}, Case{"short", {400, 400}, true},
                          Case{"tall again", {700, 900}, false}}) {
        SCOPED_TRACE(c.name);
        resize(c.size.width(), c.size.height());
        EXPECT_EQ(page->regions().compact, c.compact);
        const QList<MixSourceCard*> cards = page->findChildren<MixSourceCard*>(QStringLiteral("mix-source-card"));
        // Exactly one card may exist after each resize; a change of layout must not leave an
        // earlier one behind.
        ASSERT_EQ(cards.size(), 1);
        EXPECT_EQ(cards.first()->oneLine(), c.compact);
        EXPECT_EQ(cards.first()->mainSlot()->value(), QStringLiteral("Everything"));
    }
    // The playlist store is local and dies before the fixture's window, so the page that points to
    // it is deleted while the store still exists.
    delete page;
    page = nullptr;
}

TEST_F(LibraryCurationPageTest, ACarriedSongNearTheBottomOfThePlaylistsScrollsThem)
{
    PlaylistStore store(nullptr, {}, nullptr, clock);
    PlaylistEntries entries;
    // Thirty entries overflow the region at a height of 700. Without a scroll range the drag below
    // would have nothing to move.
    for (int i = 0; i < 30; ++i)
        entries.append({QStringLiteral("List %1").arg(i), std::nullopt});
    store.applyHydration({}, {}, entries);
    LibraryCurationPage::Services services = this->services();
    services.playlistStore = &store;
    delete page;
    page = new LibraryCurationPage(std::move(services), &window);
    page->show();
    resize(1200, 700);

    // Hides the fixture member of the same name for the rest of this test.
    auto* playlists = find<QScrollArea>(QStringLiteral("library_curation_playlists_section"));
    ASSERT_NE(playlists, nullptr);
    QScrollBar* bar = playlists->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "more playlists than fit";
    ASSERT_EQ(bar->value(), 0);
    QWidget* viewport = playlists->viewport();
    // One session serves the whole process, so end() has to run before the test finishes or the
    // next test would start with a song still being carried.
    ClipDragSession& drag = ClipDragSession::instance();
    drag.begin(ClipDragData{QStringLiteral("a"), QStringLiteral("A song"), QString()});
    // The session takes global coordinates. The point lies two pixels above the viewport's lower
    // edge, in the middle of its width.
    drag.move(viewport->mapToGlobal(QPoint(viewport->width() / 2, viewport->height() - 2)));
    // The pointer moves once and then rests, so any scrolling that follows has to be waited for.
    EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->value() > 0; }));
    drag.end();
    delete page;
    page = nullptr;
}

// In window coordinates.
QRect windowRectOf(const QWidget* widget, const QWidget* window)
{
    // The window must be an ancestor of the widget, as mapTo() requires. The result is not clipped
    // and can reach past the window's edges.
    return QRect(widget->mapTo(window, QPoint()), widget->size());
}

TEST_F(LibraryCurationPageTest, MoreClearFiltersAndARangeRefusalStayInView)
{
    // One active filter gives the clear chip something to clear.
    filters.toggleFilter(QStringLiteral("energy:high"));
    for (const QSize size : {QSize(1280, 800), QSize(1000, 700)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        resize(size.width(), size.height());
        auto* row = find<BrowseChipRow>(QStringLiteral("library_filter_chip_row"));
        ASSERT_NE(row, nullptr);
        // The row cut to the window's own area, so a chip that is inside the row but outside the
        // window doesn't count as in view.
        const QRect shown = windowRectOf(row, &window) & window.rect();
        const QScrollBar* bar = row->horizontalScrollBar();
        auto* cue = row->findChild<QWidget*>(QStringLiteral("library_filter_chip_row_scroll_on"));
        ASSERT_NE(cue, nullptr);
        EXPECT_EQ(cue->isVisible(), bar->value() < bar->maximum()) << "chips cut at the edge show a cue";
        for (const QString& key : {QStringLiteral("library_filter_chip_more"), QStringLiteral("library_filter_clear_chip")}) {
            SCOPED_TRACE(key.toStdString());
            auto* chip = find<QToolButton>(key);
            ASSERT_NE(chip, nullptr);
            EXPECT_TRUE(chip->isVisible());
            EXPECT_TRUE(shown.contains(windowRectOf(chip, &window))) << "the whole chip is in view";
            // Being inside the row is not enough, because the cue can lie over its end. A hidden
            // cue covers nothing, so its position counts only while it shows.
            EXPECT_FALSE(cue->isVisible() && windowRectOf(cue, &window).intersects(windowRectOf(chip, &window)));
        }

        // With the songs in, the sheet shows its histogram above the custom range.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !appStore.rows().isEmpty(); }));
        find<QToolButton>(QStringLiteral("library_filter_chip_bpm"))->click();
        OverlayDialog* sheet = host->topDialog();
        ASSERT_NE(sheet, nullptr);
        settle();  // the sheet sized to what it shows before the refusal
        // Both range fields are still empty, which is what the refusal answers.
        sheet->findChild<QPushButton*>(QStringLiteral("library_filter_bpm_custom_apply"))->click();
        auto* refusal = sheet->findChild<QLabel*>(QStringLiteral("library_filter_bpm_custom_error"));
        ASSERT_NE(refusal, nullptr);
        EXPECT_EQ(refusal->text().toStdString(), "Enter a minimum or maximum BPM, or both.");
        // The content's parent is the area that clips it, so the refusal's position is measured
        // against that and not against the sheet.
        QWidget* viewport = sheet->content()->parentWidget();
        // The sheet grows to what it now shows, up to its cap, and the refusal is inside what shows.
        const auto inView = [&] {
            // The smaller of the height the content wants and a share of the host's height, cut to
            // whole pixels. With a share of 0.5 and a host 700 high, content wanting 500 would get
            // 350 and content wanting 300 would get 300.
            const int wanted = std::min(sheet->preferredHeight(sheet->width()), int(host->height() * *sheet->sheetHeightShare()));
            return refusal->isVisible() && host->rect().contains(sheet->geometry()) && sheet->height() == wanted
                && viewport->rect().contains(QRect(refusal->mapTo(viewport, QPoint()), refusal->size()));
        };
        EXPECT_TRUE(QTest::qWaitFor(inView));
        // Closed so that the next size opens a sheet of its own and topDialog() returns that one.
        sheet->close();
        settle();
    }
}

TEST_F(LibraryCurationPageTest, MixMyMusicLeadsTheWholeLibraryAndGoesWhileAPlaylistIsOpen)
{
    EXPECT_EQ(find(QStringLiteral("library_mix_my_music")), nullptr) << "nothing to start a mix with, no button";

    LibraryCurationPage::Services services = this->services();
    // The button depends on these services, which the fixture's page was built without.
    services.detail.launch = MixLaunchServices{.queries = LibraryQueries(engine.request()), .clock = &clock};
    delete page;
    page = new LibraryCurationPage(std::move(services), &window);
    page->show();
    resize(1200, 900);

    auto* button = find<QPushButton>(QStringLiteral("library_mix_my_music"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->text().toStdString(), "Mix my music");

    TestSupport::run(page->openPlaylistNamed(QStringLiteral("Party")));
    settle();
    ASSERT_TRUE(page->openPlaylist());
    // The same pointer is used before, during and after the open playlist, so the page must hide
    // and show this button and not build a new one.
    EXPECT_FALSE(button->isVisible());

    page->closePlaylist();
    settle();
    EXPECT_TRUE(button->isVisible());
}

TEST_F(LibraryCurationPageTest, ThePlaylistsHeaderStacksItsSubtitleFromTextScale1Point3)
{
    auto* title = find<QLabel>(PlaylistsGroupHeader::kTitleKey);
    auto* subtitle = find<QLabel>(PlaylistsGroupHeader::kSubtitleKey);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(subtitle, nullptr);
    struct Case {
        const char* name;
        double scale;
        bool stacked;
    };
    // The scales lie on both sides of 1.3, and the last one goes back to make sure the header
    // returns to one line.
    for (const Case& c : {Case{"body size", 1.0, false}, Case{"just below", 1.25, false}, Case{"at 1.3", 1.3, true},
                          Case{"larger", 1.6, true}, Case{"back to body size", 1.0, false}}) {
        SCOPED_TRACE(c.name);
        // Rounded up so that 1.3 can't fall below its own limit. If the body size were 14, 1.3
        // gives 18.2 and so 19 pixels, while 18 would be a scale of about 1.29 and leave the
        // header on one line; 1.25 gives 17.5, so 18, still under the limit.
        page->setFont(TypeScale::appFont(int(std::ceil(TypeScale::kBodyPx * c.scale))));
        // A font change is laid out later, so the positions are polled. Stacked means that the
        // subtitle starts lower than the title.
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            return (subtitle->geometry().top() > title->geometry().top()) == c.stacked;
        }));
        // The horizontal check is the reverse: on one line the subtitle starts to the right of the
        // title's end, and when stacked it must not.
        EXPECT_EQ(subtitle->geometry().left() > title->geometry().right(), !c.stacked);
    }
}

}  // namespace

TEST_F(LibraryCurationPageTest, TheTopBarStacksTitleAndPoolButtonOnlyWhenTheyDoNotFitOneLine)
{
    auto* title = page->findChild<QLabel*>(QStringLiteral("library_curation_title"));
    auto* pool = page->findChild<QPushButton*>(QStringLiteral("library_curation_eligible_pool_entry"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(pool, nullptr);
    struct Case {
        const char* name;
        int width;
        bool stacked;
    };
    for (const Case& c : {Case{"desktop", 1000, false}, Case{"narrow", 240, true}, Case{"desktop again", 1000, false}}) {
        SCOPED_TRACE(c.name);
        resize(c.width, 700);
        QCoreApplication::processEvents();
        // Both rectangles are relative to the widget's parent and can be compared directly only
        // while title and button share one.
        const QRect titleRect = title->geometry();
        const QRect poolRect = pool->geometry();
        // QRect::bottom() is top plus height minus one. A title 20 high at 0 has its bottom at 19,
        // so a button directly below starts at 20 and counts as stacked, while one beside it
        // starts higher up.
        EXPECT_EQ(poolRect.top() >= titleRect.bottom(), c.stacked);
        EXPECT_FALSE(titleRect.intersects(poolRect));
        EXPECT_LE(poolRect.right(), title->parentWidget()->width()) << "the button is not cut at the edge";
    }
}
