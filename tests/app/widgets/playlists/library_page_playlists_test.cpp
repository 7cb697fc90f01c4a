/*
 * Exercises the library page with its playlists: the rail, the open playlist, dragging songs, the
 * add-to-playlist menu and the accessible tree. The page, its stores and a simulated engine are
 * wired together in SetUp, so an edit travels from a click or store call to the engine's member
 * list, and tests check both ends. Rows and their buttons are painted rather than built as
 * widgets, so tests ask for a part's rectangle and send events to the list's viewport. Results
 * arrive asynchronously, hence the waits before rows or geometry are read.
 */
#include "library_query_responder.h"
#include "models/clip/query_clip_row.h"
#include "support/playlist_fixture.h"
#include "state/library/library_filter_store.h"
#include "state/library/open_playlist_controller.h"
#include "services/library/query_clips_request.h"
#include "state/library/query_library_store.h"
#include "support/mouse_events.h"
#include "utils/shown_text.h"
#include "widgets/library/browse_surface.h"
#include "widgets/library/clip_row_tile.h"
#include "widgets/library/library_curation_page.h"
#include "widgets/library/playlist_store_access.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/playlists/playlist_rail.h"
#include "widgets/playlists/song_row_playlist_controls.h"

#include "widgets/library/song_list_view.h"
#include "widgets/playlists/open_playlist_panel.h"

#include "widgets/clip_drag/clip_drag_data.h"
#include "widgets/clip_drag/clip_drag_session.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <QPushButton>
#include <QTest>
#include <nlohmann/json.hpp>

namespace {

using TestSupport::run;
using TestSupport::waitUntil;

// One mouse event on `widget` at `local`, with the pointer at `global` (by default the same point).
void mouse(QWidget* widget, QEvent::Type type, QPoint local, std::optional<QPoint> global = std::nullopt)
{
    // The left button goes with every event type, moves included, which is what a drag looks like
    // to the receiving widget. The separate global point lets a release land elsewhere on the
    // screen while its local point stays on the row.
    TestSupport::sendMouse(widget, type, QPointF(local), Qt::LeftButton,
                           global ? std::optional<QPointF>(QPointF(*global)) : std::nullopt);
}

// Where nothing takes a dropped song.
const QPoint kNowhere(-5000, -5000);

// The library page with the host's playlists on the test engine.
class LibraryPagePlaylistsTest : public PlaylistFixture {
protected:
    // The order matters: the base fixture comes first because its engine and stores are used here,
    // and the query responder is attached to the engine before the page can ask for songs.
    void SetUp() override
    {
        PlaylistFixture::SetUp();
        query.serve(sim);
        // The responder reads membership from the same place as the playlist requests, so song
        // queries and playlist edits cannot disagree about who is in a playlist.
        query.setPlaylistMembers([this](const QString& playlist) { return responder.members(playlist); });
        mixStore.setConnectionClass(ConnectionClass::host);
        window.resize(1300, 900);
        // Both the library store and the page's own queries send through this one function, so
        // they reach the same engine.
        const EngineRequest request = [this](OrderedJson frame, std::chrono::milliseconds timeout) {
            return service.sendRequest(std::move(frame), timeout);
        };
        appStore = std::make_unique<QueryLibraryStore>(queryClipsThrough(request), clock);
        page = new LibraryCurationPage(LibraryCurationPage::Services{.mix = &mixStore,
                                                                     .filters = &filters,
                                                                     .appStore = appStore.get(),
                                                                     .playlists = &access,
                                                                     .queries = LibraryQueries(request),
                                                                     .clock = &clock,
                                                                     .playlistStore = &store,
                                                                     .playlistRequests = &requests},
                                       &window);
        page->resize(1300, 900);
        // Created after the page, which places it above the page among the window's children.
        host = new OverlayHost(&window, clock);
        window.show();
    }

    void TearDown() override
    {
        // The page holds pointers to the stores, so it goes before the base fixture is torn down.
        // Deleting it also takes it off the window's child list, so the window does not delete it
        // a second time.
        delete page;
        PlaylistFixture::TearDown();
    }

    LibraryQueryResponder query{20};
    LibraryFilterStore filters;
    PlaylistStoreAccess access{store};
    std::unique_ptr<QueryLibraryStore> appStore;
    QWidget window;
    LibraryCurationPage* page = nullptr;
    OverlayHost* host = nullptr;
};

TEST_F(LibraryPagePlaylistsTest, TheOpenPlaylistIsItsControllerAndBestMatchAddsTheFirstMatches)
{
    // The playlist starts with one member, so the controller has something to load and Best match
    // has a seed to rank by.
    ASSERT_TRUE(run(store.updatePlaylistClips(QStringLiteral("P"), {QStringLiteral("c-seed")})));
    ASSERT_NE(page->findChild<PlaylistRail*>(), nullptr);
    run(page->openPlaylistNamed(QStringLiteral("P")));
    OpenPlaylistController* controller = page->openController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->members(), QStringList{QStringLiteral("c-seed")});

    // An add through the controller leaves the song out of the library list at once.
    ASSERT_TRUE(run(controller->add(QStringLiteral("c-new"))).changed());
    // The exclusion list follows the controller's members in order. That also keeps the songs
    // offered by the button below from overlapping the two already in.
    EXPECT_EQ(page->surface()->inputs().scope.excludeClipIds, (QStringList{QStringLiteral("c-seed"), QStringLiteral("c-new")}));

    filters.setQuerySortName(QStringLiteral("bestMatch"));
    EXPECT_EQ(controller->rankSeeds(), (QStringList{QStringLiteral("c-seed"), QStringLiteral("c-new")}));
    EXPECT_TRUE(page->surface()->inputs().bestMatchSort);
    auto* addTop = page->findChild<QPushButton*>(QStringLiteral("library_curation_add_top_k"));
    ASSERT_NE(addTop, nullptr);
    // Rows are part of the condition because their number is read right after it, and the expected
    // total rests on that number.
    ASSERT_TRUE(waitUntil([&] { return addTop->isVisible() && addTop->isEnabled() && !page->pageStore()->rows().isEmpty(); }));
    EXPECT_EQ(addTop->text(), QStringLiteral("Add the first 25"));
    // The label promises 25, but no more than the loaded rows can be added. With 18 rows loaded,
    // the playlist would end with 2 + 18 = 20 members.
    const qsizetype loaded = std::min<qsizetype>(25, page->pageStore()->rows().size());
    QTest::mouseClick(addTop, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return controller->members().size() == 2 + loaded; }));
    // The controller's list was checked above; this confirms that the engine took the same number.
    EXPECT_EQ(responder.members(QStringLiteral("P")).size(), 2 + loaded);
}

TEST_F(LibraryPagePlaylistsTest, AddTheFirstIsOnlyForAnEditablePlaylistInBestMatch)
{
    run(page->openPlaylistNamed(QStringLiteral("Warm-up")));
    ASSERT_NE(page->openController(), nullptr);
    filters.setQuerySortName(QStringLiteral("bestMatch"));
    // The rows an editable playlist would offer to add have arrived.
    ASSERT_TRUE(waitUntil([&] { return !page->pageStore()->rows().isEmpty(); }));
    // There is no event to wait for when something should not appear, so the page gets a little
    // time in which a wrong button could show up.
    TestSupport::settleFor(20);
    EXPECT_FALSE(page->findChild<QPushButton*>(QStringLiteral("library_curation_add_top_k"))->isVisible());
}

TEST_F(LibraryPagePlaylistsTest, TheCarriedRowIsDimmedInTheSongListAndInTheOpenPlaylist)
{
    ASSERT_TRUE(waitUntil([&] { return appStore->rows().size() >= 4; }));
    // Lets the pending layout run, so that the row rectangles read next are the ones on screen.
    QCoreApplication::processEvents();
    SongListView* list = page->surface()->list();
    ClipRowTile* tile = page->surface()->tile();
    const QueryRowPtr first = appStore->rows().at(0);
    const QueryRowPtr second = appStore->rows().at(1);
    const QRect firstRect = list->visualRect(list->model()->index(0, 0));
    // A point on the row away from its edges, on the title rather than on one of the row's
    // buttons.
    const QPoint onTitle(firstRect.left() + 150, firstRect.center().y());
    mouse(list->viewport(), QEvent::MouseButtonPress, onTitle);
    // Pressing alone does not carry a song: the drag begins with this move of 20 pixels.
    mouse(list->viewport(), QEvent::MouseMove, onTitle + QPoint(0, 20));
    ASSERT_EQ(tile->carriedClipId(), first->clipId);
    EXPECT_DOUBLE_EQ(tile->rowOpacity(*first), ClipRowTile::kCarriedOpacity);
    EXPECT_DOUBLE_EQ(tile->rowOpacity(*second), 1.0);
    // The release is off every drop target, so the drag ends without adding the song anywhere and
    // the row returns to full opacity.
    mouse(list->viewport(), QEvent::MouseButtonRelease, onTitle, kNowhere);
    EXPECT_FALSE(tile->carriedClipId());
    EXPECT_DOUBLE_EQ(tile->rowOpacity(*first), 1.0);

    // In the open playlist the row carried by its drag handle.
    ASSERT_TRUE(run(store.updatePlaylistClips(QStringLiteral("P"), {first->clipId, second->clipId})));
    run(page->openPlaylistNamed(QStringLiteral("P")));
    OpenPlaylistPanel* panel = page->openPanel();
    ASSERT_NE(panel, nullptr);
    // The panel has its own store and list, separate from the library's, so it needs its own wait
    // for rows and visibility.
    ASSERT_TRUE(waitUntil([&] { return panel->store()->rows().size() == 2 && panel->surface()->list()->isVisible(); }));
    QCoreApplication::processEvents();
    SongListView* own = panel->surface()->list();
    ClipRowTile* ownTile = panel->surface()->tile();
    const QueryRowPtr top = panel->store()->rows().at(0);
    const QueryRowPtr next = panel->store()->rows().at(1);
    const QRect topRect = own->visualRect(own->model()->index(0, 0));
    const ClipRowTile::Geometry geometry = ownTile->geometry(topRect, *top, own->font());
    ASSERT_FALSE(geometry.controls.isEmpty());
    // The drag handle is the last of the row's controls. A control added after it would make this
    // press miss the handle.
    const QPoint onHandle = geometry.controls.last().center();
    mouse(own->viewport(), QEvent::MouseButtonPress, onHandle);
    // A 4 pixel move is enough to start carrying from the handle, against the 20 used on the title
    // above.
    mouse(own->viewport(), QEvent::MouseMove, onHandle + QPoint(0, 4));
    ASSERT_EQ(ownTile->carriedClipId(), top->clipId);
    EXPECT_DOUBLE_EQ(ownTile->rowOpacity(*top), ClipRowTile::kCarriedOpacity);
    EXPECT_DOUBLE_EQ(ownTile->rowOpacity(*next), 1.0);
    mouse(own->viewport(), QEvent::MouseButtonRelease, onHandle, kNowhere);
    EXPECT_FALSE(ownTile->carriedClipId());
}

TEST_F(LibraryPagePlaylistsTest, TheRailPaintsOneRowPerPlaylistInTheStoresOrder)
{
    auto* rail = page->findChild<PlaylistRail*>();
    ASSERT_NE(rail, nullptr);
    // Waits for the store and the model to agree, because the loop below pairs store names with
    // model rows by index.
    ASSERT_TRUE(waitUntil([&] { return store.loaded() && rail->list()->model()->rowCount() == store.playlists().size(); }));
    QCoreApplication::processEvents();
    QListView* list = rail->list();
    EXPECT_TRUE(list->isVisible());
    const QStringList names = store.playlists();
    ASSERT_GE(names.size(), 2);
    // Parts are looked up by key at the time of the call, so the same lambda also finds rows that
    // are added later.
    const auto rowOf = [rail](const QString& name) { return rail->part(QStringLiteral("library_curation_playlist_row_") + name); };
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names.at(i).toStdString());
        const QModelIndex index = list->model()->index(i, 0);
        EXPECT_EQ(index.data(PlaylistRail::kNameRole).toString(), names.at(i));
        const std::optional<PlaylistRailDelegate::Part> row = rowOf(names.at(i));
        ASSERT_TRUE(row.has_value());
        // The painted part has to lie inside the rectangle the view gives the item, otherwise a
        // click on the row could reach a neighbour.
        EXPECT_TRUE(list->visualRect(index).contains(row->rect));
        EXPECT_EQ(row->rect.width(), list->viewport()->width()) << "a row spans the rail";
        EXPECT_LE(row->rect.bottom(), list->viewport()->height() - 1) << "the rail is as tall as its rows";
        if (i > 0) {
            // QRect::bottom() is the last row inside the rectangle, so one more is taken off. A
            // row from 0 to 39 followed by one starting at 44 gives 44 - 39 - 1 = 4.
            EXPECT_EQ(row->rect.y() - rowOf(names.at(i - 1))->rect.bottom() - 1, PlaylistRail::kRowGap);
        }
    }
    // With no scroll range, the rail shows all its rows at once and does not scroll by itself.
    EXPECT_EQ(list->verticalScrollBar()->maximum(), 0);
    // ◎ and Mix stand in one column whether or not a row shows ✎ and ✕.
    for (const QString& prefix : {QStringLiteral("playlist_mix_"), QStringLiteral("library_curation_playlist_")}) {
        // The two keys are built differently: "playlist_mix_P" ends with the name, while
        // "library_curation_playlist_P_lens" has a suffix after it.
        const QString suffix = prefix == QStringLiteral("playlist_mix_") ? QString() : QStringLiteral("_lens");
        const std::optional<PlaylistRailDelegate::Part> first = rail->part(prefix + names.first() + suffix);
        ASSERT_TRUE(first.has_value());
        for (const QString& name : names) {
            SCOPED_TRACE((prefix + name).toStdString());
            const std::optional<PlaylistRailDelegate::Part> part = rail->part(prefix + name + suffix);
            ASSERT_TRUE(part.has_value());
            EXPECT_EQ(part->rect.left(), first->rect.left());
        }
    }

    // A new playlist gets its row in the store's order; the lens of a row scopes the songs to it.
    ASSERT_TRUE(run(store.createPlaylist(QStringLiteral("Q"))));
    ASSERT_TRUE(waitUntil([&] { return rowOf(QStringLiteral("Q")).has_value(); }));
    EXPECT_EQ(list->model()->rowCount(), store.playlists().size());
    // The expected position comes from the store's list, so the check holds wherever the store
    // places the new name.
    EXPECT_EQ(list->model()->index(int(store.playlists().indexOf(QStringLiteral("Q"))), 0).data(PlaylistRail::kNameRole).toString(),
              QStringLiteral("Q"));
    ASSERT_TRUE(run(store.updatePlaylistClips(QStringLiteral("P"), {QStringLiteral("a")})));
    const std::optional<PlaylistRailDelegate::Part> lens = rail->part(QStringLiteral("library_curation_playlist_P_lens"));
    ASSERT_TRUE(lens.has_value());
    // The lens is painted, not a widget, so the click goes to the viewport at the centre of its
    // rectangle.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, lens->rect.center());
    ASSERT_TRUE(waitUntil([&] { return filters.scopePlaylist().has_value(); }));
    EXPECT_EQ(filters.scopePlaylist(), QStringLiteral("P"));
}

TEST_F(LibraryPagePlaylistsTest, ASongDroppedOnARailRowIsAddedToThatPlaylist)
{
    auto* rail = page->findChild<PlaylistRail*>();
    const auto rowOf = [rail](const QString& name) { return rail->part(QStringLiteral("library_curation_playlist_row_") + name); };
    // The row's rectangle and the first song are both used below, so both must be there before the
    // drag begins.
    ASSERT_TRUE(waitUntil([&] { return rowOf(QStringLiteral("P")) && appStore->rows().size() >= 1; }));
    QCoreApplication::processEvents();
    QWidget* viewport = rail->list()->viewport();
    // The drag session works in global coordinates, whereas the rail reports its parts relative to
    // the viewport.
    const QPoint over = viewport->mapToGlobal(rowOf(QStringLiteral("P"))->rect.center());
    const QString clipId = appStore->rows().first()->clipId;
    // Drives the session directly, without mouse events: begin, move and release are the steps of
    // one drag, and the move is what sets the hover that is checked before the release.
    ClipDragSession::instance().begin(ClipDragData::fromRow(*appStore->rows().first()));
    ClipDragSession::instance().move(over);
    EXPECT_EQ(rail->model()->dropHover(), QStringLiteral("P"));
    ClipDragSession::instance().release(over);
    ASSERT_TRUE(waitUntil([&] { return responder.members(QStringLiteral("P")).contains(clipId); }));
    // The hover mark has to go once the drop is over, or the row would stay highlighted.
    EXPECT_FALSE(rail->model()->dropHover());
    // A read-only playlist's row takes nothing.
    const std::optional<PlaylistRailDelegate::Part> readOnly = rowOf(QStringLiteral("Warm-up"));
    ASSERT_TRUE(readOnly.has_value());
    // The read-only row is not found as a target at all, so a drop on it has nobody to refuse it
    // later.
    EXPECT_EQ(ClipDragSession::instance().targetAt(viewport->mapToGlobal(readOnly->rect.center())), nullptr);
}

}  // namespace

TEST_F(LibraryPagePlaylistsTest, TheAddToPlaylistMenuDropsFromItsButtonWithTheSongsMembershipTicked)
{
    // Small enough for the whole page to fit the test screen, so the menu is not pushed back onto it.
    window.resize(760, 520);
    page->resize(760, 520);
    ASSERT_TRUE(waitUntil([&] { return appStore->rows().size() >= 2; }));
    const QueryRowPtr first = appStore->rows().at(0);
    // Membership is set before the menu opens, because the tick on P is what the test looks for.
    ASSERT_TRUE(run(store.updatePlaylistClips(QStringLiteral("P"), {first->clipId})));
    QCoreApplication::processEvents();
    SongListView* list = page->surface()->list();
    ClipRowTile* tile = page->surface()->tile();
    const QRect rowRect = list->visualRect(list->model()->index(0, 0));
    const QList<RowControl> controls = tile->controlsOf(*first, 0);
    // Controls and rectangles are parallel lists: the index found by key in the first picks the
    // place to click in the second. That is why the index is also checked against the number of
    // rectangles.
    const QList<QRect> rects = tile->geometry(rowRect, *first, list->font()).controls;
    qsizetype button = -1;
    for (qsizetype i = 0; i < controls.size(); ++i) {
        if (controls.at(i).key == SongRowPlaylistControls::kAddToPlaylistKey)
            button = i;
    }
    ASSERT_GE(button, 0);
    ASSERT_LT(button, rects.size());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rects.at(button).center());

    QMenu* menu = nullptr;
    // The menu is searched for again on each try, since it may not exist until the click has been
    // handled.
    ASSERT_TRUE(waitUntil([&] {
        menu = page->findChild<QMenu*>(QStringLiteral("library_curation_add_to_playlist_menu"));
        return menu && menu->isVisible();
    }));
    // The menu's top left corner meets the button's bottom left one. Both are compared in screen
    // coordinates, because a menu is a window of its own.
    EXPECT_EQ(menu->pos(), list->viewport()->mapToGlobal(rects.at(button).bottomLeft()));
    QAction* own = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QStringLiteral("library_curation_add_target_P"))
            own = action;
    }
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->isChecked());
    menu->close();
}

// The accessible children of `node`, by their stable keys.
QHash<QString, QAccessibleInterface*> childrenByKey(QAccessibleInterface* node)
{
    // The pointers are borrowed and describe the tree as it is now, so the map is built again
    // after scrolling or a change of mode. If two children had the same key, the later one would
    // win.
    QHash<QString, QAccessibleInterface*> children;
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        children.insert(child->text(QAccessible::UserText), child);
    }
    return children;
}

TEST_F(LibraryPagePlaylistsTest, EveryPaintedRowInViewIsAnAccessibleChildWithItsParts)
{
    ASSERT_TRUE(waitUntil([&] { return appStore->rows().size() >= 4; }));
    QCoreApplication::processEvents();
    SongListView* list = page->surface()->list();
    QAccessibleInterface* listNode = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(listNode, nullptr);
    ASSERT_GT(listNode->childCount(), 0);

    const QHash<QString, QAccessibleInterface*> rows = childrenByKey(listNode);
    // These counters show whether the optional parts came up at all. Without them the conditional
    // checks in the loop could pass by being skipped.
    int badges = 0;
    int gettingReady = 0;
    for (int i = 0; i < listNode->childCount(); ++i) {
        // Child i matches store row i only while the list is at its top, as it is here. After
        // scrolling, the first child would belong to a later row.
        const QueryRowPtr& row = appStore->rows().at(i);
        SCOPED_TRACE(row->clipId.toStdString());
        QAccessibleInterface* node = rows.value(QStringLiteral("library_curation_library_clip_row_") + row->clipId);
        ASSERT_NE(node, nullptr) << "rows in view, in order";
        EXPECT_EQ(node->role(), QAccessible::ListItem);
        EXPECT_TRUE(node->text(QAccessible::Name).startsWith(ClipRowTile::textsOf(*row).title));
        // Accessible rectangles are in screen coordinates, so the item's corner is mapped to
        // global while its size is taken over unchanged.
        EXPECT_EQ(node->rect(), QRect(list->viewport()->mapToGlobal(list->visualRect(list->model()->index(i, 0)).topLeft()),
                                      list->visualRect(list->model()->index(i, 0)).size()));
        const QHash<QString, QAccessibleInterface*> parts = childrenByKey(node);
        EXPECT_TRUE(parts.contains(QStringLiteral("library_curation_readiness_dot_") + row->clipId));
        EXPECT_FALSE(parts.value(QStringLiteral("library_curation_readiness_dot_") + row->clipId)->text(QAccessible::Name).isEmpty());
        EXPECT_TRUE(parts.contains(QStringLiteral("clip_row_art_") + row->clipId));
        EXPECT_TRUE(parts.contains(SongRowPlaylistControls::kAddToPlaylistKey + row->clipId));
        // The badge is optional. When present, it must belong to a song marked as non-lyrical, and
        // its description carries the same text as the tooltip.
        if (QAccessibleInterface* badge = parts.value(QStringLiteral("library_curation_nonlyrical_badge_") + row->clipId)) {
            EXPECT_EQ(row->isNonLyrical, true);
            EXPECT_EQ(badge->text(QAccessible::Description), ClipRowTile::kBadgeTooltip);
            ++badges;
        }
        if (QAccessibleInterface* label = parts.value(QStringLiteral("library_curation_getting_ready_") + row->clipId)) {
            EXPECT_EQ(label->text(QAccessible::Name), row->readinessGapLabel().value_or(QString()));
            ++gettingReady;
        }
        // The reverse lookup has to agree with the order of the children, because assistive tools
        // use it to move from one row to the next.
        EXPECT_EQ(listNode->indexOfChild(node), i);
    }
    EXPECT_GT(gettingReady, 0) << "the test library has songs still getting ready in view";
    // Which songs are in view depends on the test library and the window's height, so the badge
    // may not have been seen yet.
    if (badges == 0) {
        // An instrumental song, scrolled into view.
        const auto instrumental = std::find_if(appStore->rows().begin(), appStore->rows().end(),
                                               [](const QueryRowPtr& row) { return row->isNonLyrical == true; });
        // Ends the test if the library has no such song, before the iterator is dereferenced.
        ASSERT_NE(instrumental, appStore->rows().end());
        list->scrollTo(list->model()->index(int(instrumental - appStore->rows().begin()), 0));
        QCoreApplication::processEvents();
        QAccessibleInterface* node = childrenByKey(listNode).value(QStringLiteral("library_curation_library_clip_row_") + (*instrumental)->clipId);
        ASSERT_NE(node, nullptr);
        QAccessibleInterface* badge = childrenByKey(node).value(QStringLiteral("library_curation_nonlyrical_badge_") + (*instrumental)->clipId);
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->text(QAccessible::Description), ClipRowTile::kBadgeTooltip);
        // Goes back to the top because the steps below look up the first song, and only rows in
        // view have a node.
        list->scrollToTop();
        QCoreApplication::processEvents();
    }

    // A part's press does what a click does: the add-to-playlist menu opens.
    const QueryRowPtr first = appStore->rows().at(0);
    QAccessibleInterface* firstNode = childrenByKey(listNode).value(QStringLiteral("library_curation_library_clip_row_") + first->clipId);
    ASSERT_NE(firstNode, nullptr);
    QAccessibleInterface* add = childrenByKey(firstNode).value(SongRowPlaylistControls::kAddToPlaylistKey + first->clipId);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->role(), QAccessible::Button);
    add->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(waitUntil([&] {
        auto* menu = page->findChild<QMenu*>(QStringLiteral("library_curation_add_to_playlist_menu"));
        return menu && menu->isVisible();
    }));
    // The popup is closed before the select button is used, so that it does not stand in the way
    // of the steps that follow.
    page->findChild<QMenu*>(QStringLiteral("library_curation_add_to_playlist_menu"))->close();

    // In select mode the row leads with a checkbox whose toggle checks the song.
    page->findChild<QAbstractButton*>(QStringLiteral("library_curation_select_toggle"))->click();
    QCoreApplication::processEvents();
    // Select mode changes the parts of a row, so the row and its checkbox are fetched anew instead
    // of using the nodes from above.
    QAccessibleInterface* firstRow = childrenByKey(listNode).value(QStringLiteral("library_curation_library_clip_row_") + first->clipId);
    ASSERT_NE(firstRow, nullptr);
    QAccessibleInterface* checkbox = childrenByKey(firstRow).value(QStringLiteral("library_curation_row_checkbox_") + first->clipId);
    ASSERT_NE(checkbox, nullptr);
    EXPECT_TRUE(checkbox->state().checkable);
    EXPECT_FALSE(checkbox->state().checked);
    checkbox->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(waitUntil([&] { return page->surface()->selectedIds().contains(first->clipId); }));
    // The same node is asked again without a new lookup, so its state has to be read live from the
    // selection.
    EXPECT_TRUE(checkbox->state().checked);
}

TEST_F(LibraryPagePlaylistsTest, AHugeEngineSuppliedNameIsShownCutAndKeptWholeForTheWire)
{
    // Ten mebi characters, which take twice as many bytes in memory because a QString stores 16
    // bits for each.
    const QString huge(10 * 1024 * 1024, u'n');
    // Ten megabytes go to the engine and back: a loaded machine takes its time.
    constexpr int kGenerousMs = 60000;
    ASSERT_TRUE(run(store.createPlaylist(huge), kGenerousMs));
    auto* rail = page->findChild<PlaylistRail*>();
    ASSERT_TRUE(waitUntil([&] { return rail->list()->model()->rowCount() == store.playlists().size(); }, kGenerousMs));
    const int row = int(store.playlists().indexOf(huge));
    ASSERT_GE(row, 0);
    const QModelIndex index = rail->list()->model()->index(row, 0);
    // The full name stays available under its own role, since requests to the engine must use it
    // exactly, while the display role gives the shortened text for painting.
    EXPECT_EQ(index.data(PlaylistRail::kNameRole).toString(), huge);
    EXPECT_LE(index.data(Qt::DisplayRole).toString().size(), ShownText::kMaxChars + 1);
    // Lets the rail lay out and paint with the huge name in its model, which would stall or fail
    // here if the whole text reached the painter.
    QCoreApplication::processEvents();

    // A song title goes through the same cap. This row is built by hand and needs no engine, as
    // the text function reads nothing but the row.
    QueryClipRow song;
    song.clipId = QStringLiteral("c");
    song.title = huge;
    EXPECT_LE(ClipRowTile::textsOf(song).title.size(), ShownText::kMaxChars + 1);
}
