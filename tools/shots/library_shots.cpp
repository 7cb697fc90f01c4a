/*
 * Drives the library page against the session's engine link and saves pictures of its layouts,
 * filters, song details, playlists and drags. Each of the two functions builds its own stores on
 * the stack, hands their addresses to a page, waits for the data and then acts as a user would,
 * through callbacks, clicks or mouse events. The page has to be deleted before its stores, which
 * one function does by hand and the other with a guard. The playlist pictures follow when the
 * first set was saved in full.
 */
#include "library_shots.h"

#include "services/album_art/album_art_images.h"
#include "services/album_art/album_art_service.h"
#include "models/clip/query_clip_row.h"
#include "services/library/library_feed.h"
#include "services/library/query_clips_request.h"
#include "shot_steps.h"
#include "state/library/catalog_processing_store.h"
#include "state/library/library_store.h"
#include "state/library/transcribe_store.h"
#include "state/readiness_store.h"
#include "widgets/library/browse_surface.h"
#include "shot_session.h"
#include "state/library/library_filter_store.h"
#include "state/library/query_library_store.h"
#include "services/playlists/playlist_requests.h"
#include "state/library/open_playlist_controller.h"
#include "state/library/playlist_store.h"
#include "widgets/library/playlist_store_access.h"
#include "widgets/library/browse_surface.h"
#include "widgets/library/library_curation_page.h"
#include "widgets/library/song_list_view.h"
#include "widgets/playlists/home_playlist_shelf.h"
#include "widgets/playlists/open_playlist_panel.h"
#include "widgets/playlists/playlist_rail.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"

#include "platform/json_file_preference_store.h"
#include "state/mix_status_store.h"
#include "tutorial/tutorial_controller.h"
#include "tutorial/tutorial_flyout_host.h"
#include "tutorial/tutorial_moments.h"
#include "utils/detached_task.h"

#include <QApplication>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>
#include <nlohmann/json.hpp>
#include <QCoroTask>

namespace {

// A left-button mouse event on `widget` with the pointer at `global`, as a drag sends them.
void mouseAt(QWidget* widget, QEvent::Type type, const QPoint& global)
{
    // The last argument but one is the set of buttons still held after the event: none on a
    // release, the left one on a press or a move. The local position is worked out from the global
    // one, so callers can aim at a different widget than the one receiving the event.
    QMouseEvent event(type, QPointF(widget->mapFromGlobal(global)), QPointF(global), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    // Delivered before the call returns, which is why the event can live on the stack.
    QApplication::sendEvent(widget, &event);
}

}  // namespace

// Declared ahead because takeLibraryShots() ends by calling it.
bool takePlaylistShots(ShotSession& session);

bool takeLibraryShots(ShotSession& session)
{
    WebSocketService& link = session.link();
    LibraryFilterStore filters;
    // Song rows come from the engine through this function; the store itself knows nothing of the
    // link.
    QueryLibraryStore store(queryClipsThrough(
        [&link](OrderedJson frame, std::chrono::milliseconds timeout) { return link.sendRequest(std::move(frame), timeout); }));
    AlbumArtService art;
    art.configure(session.engineHost());
    AlbumArtImages images(art);

    LibraryStore library([&link] { return link.isConnected(); });
    TranscribeStore transcribe(Clock::system());
    CatalogProcessingStore processing;
    LibraryFeed feed(link, LibraryFeed::Stores{&library, nullptr, &transcribe});
    SongDetailServices detail;
    detail.library = &library;
    detail.transcribe = &transcribe;
    detail.processing = &processing;
    detail.feed = &feed;
    detail.launch = MixLaunchServices{.link = &link, .mix = &session.mixStore()};
    // Set on the session's own mix store, not on a local one, so it stays in force for the
    // pictures that follow.
    session.mixStore().setCanProcessNow(true);
    // The playlists region as the application shows it, from the engine's playlists.
    PlaylistRequests playlistRequests(link);
    PlaylistStore playlists(&playlistRequests, [&link] { return link.isConnected(); }, nullptr, Clock::system());
    PlaylistStoreAccess access(playlists);
    // Started before the page exists and left running; the wait further down checks that it has
    // finished.
    startDetached(playlists.loadAll(), QStringLiteral("shots"), QStringLiteral("loading the playlists"));

    auto* page = new LibraryCurationPage(LibraryCurationPage::Services{
        .mix = &session.mixStore(), .filters = &filters, .appStore = &store, .art = &images, .playlists = &access,
        .queries = LibraryQueries([&link](OrderedJson frame, std::chrono::milliseconds timeout) { return link.sendRequest(std::move(frame), timeout); }),
        .clock = nullptr, .posture = nullptr, .playlistStore = &playlists, .detail = detail,
        .playlistRequests = &playlistRequests});
    session.showPage(page);
    bool saved = true;

    session.window().resize(1700, 1000);
    // Needs an engine with at least 100 songs; with fewer rows the run ends here after 30 seconds.
    if (!ShotSession::waitUntil([&store] { return store.rows().size() >= 100; }, 30000))
        return ShotSteps::fail("the library did not load");
    if (!ShotSession::waitUntil([&playlists] { return playlists.loaded(); }, 10000))
        return ShotSteps::fail("the playlists did not load");
    // A condition that is never true turns the wait into a fixed pause in which events are still
    // handled. The other waits of this kind work the same way.
    ShotSession::waitUntil([] { return false; }, 1500);  // album art
    saved &= session.save(QStringLiteral("library-wide"));

    // A song without its vocals and instrumental shows the prepare button.
    QueryRowPtr tapped = store.rows().first();
    // Takes the first row known to have no stems; if there is none, the list's first row stays
    // chosen.
    for (const QueryRowPtr& row : store.rows()) {
        if (row->hasStems == false) {
            tapped = row;
            break;
        }
    }
    // Calls the surface's tap callback directly, so the row need not be scrolled into view.
    page->surface()->inputs().onRowTap(tapped);
    ShotSession::waitUntil([] { return false; }, 800);  // the identity answer
    saved &= session.save(QStringLiteral("library-detail-drawer"));

    session.window().resize(760, 1000);
    ShotSession::settle();
    saved &= session.save(QStringLiteral("library-narrow"));
    // The same tap as in the wide window, but now the details come up in an overlay dialog, which
    // is why one is closed below.
    page->surface()->inputs().onRowTap(tapped);
    ShotSession::waitUntil([] { return false; }, 800);
    saved &= session.save(QStringLiteral("library-detail-sheet"));
    if (OverlayHost* host = OverlayHost::of(page); host && host->topDialog())
        host->topDialog()->close();
    ShotSession::settle();

    filters.toggleFilter(QStringLiteral("bpm:120-140"));
    filters.toggleFilter(QStringLiteral("energy:high"));
    session.window().resize(1280, 800);
    // Changing the filters loads the rows anew, so the picture waits until loading has ended and
    // not just for the layout.
    ShotSession::waitUntil([&store] { return !store.loading(); }, 10000);
    ShotSession::settle();
    saved &= session.save(QStringLiteral("library-filtered"));

    // When the chip, the dialog or the button is not found, its pictures are left out and the run
    // does not fail.
    if (auto* duration = page->findChild<QToolButton*>(QStringLiteral("library_filter_chip_duration"))) {
        duration->click();
        ShotSession::settle();
        saved &= session.save(QStringLiteral("library-duration-sheet"));
        // "Use range" with both fields empty: the refusal shows inside the sheet.
        if (OverlayHost* host = OverlayHost::of(page); host && host->topDialog()) {
            if (auto* use = host->topDialog()->findChild<QPushButton*>(QStringLiteral("library_filter_duration_custom_apply"))) {
                use->click();
                ShotSession::settle();
                saved &= session.save(QStringLiteral("library-duration-sheet-refusal"));
            }
        }
    }
    // The dialog is closed whether or not the refusal was shown, so the page has no sheet open
    // when it is deleted.
    if (OverlayHost* host = OverlayHost::of(page); host && host->topDialog())
        host->topDialog()->close();
    delete page;  // before the stores it reads
    ShotSession::settle();
    // The playlist pictures are not taken once a save above has failed, because && stops at the
    // first false.
    return saved && takePlaylistShots(session);
}

// Starts from new stores, so the filters switched on for the earlier pictures do not narrow this
// list.
bool takePlaylistShots(ShotSession& session)
{
    WebSocketService& link = session.link();
    // One function serves both the row store and the page's queries. It refers to the session's
    // link, which outlives this call.
    const EngineRequest request = [&link](OrderedJson frame, std::chrono::milliseconds timeout) {
        return link.sendRequest(std::move(frame), timeout);
    };
    LibraryFilterStore filters;
    QueryLibraryStore store(queryClipsThrough(request));
    PlaylistRequests playlistRequests(link);
    PlaylistStore playlists(&playlistRequests, [&link] { return link.isConnected(); }, nullptr, Clock::system());
    PlaylistStoreAccess access(playlists);
    bool saved = true;

    // Tips of a first run, from a fresh preference file.
    QTemporaryDir tipsFolder;
    MixStatusStore status;
    TutorialController::Sources tipSources;
    tipSources.mix = &session.mixStore();
    tipSources.mixStatus = &status;
    tipSources.playlists = &playlists;
    // Asked anew at each call, so the answer follows the playlists as they load.
    tipSources.playlistExists = [&playlists] { return !playlists.playlists().isEmpty(); };
    TutorialController tips(std::move(tipSources));
    startDetached(tips.load(std::make_shared<JsonFilePreferenceStore>(tipsFolder.filePath(QStringLiteral("library-tips.json")))),
                  QStringLiteral("shots"), QStringLiteral("loading the tips"));
    // The saved tip state has to be read before a tip can be chosen, so the page is not built
    // until then.
    if (!ShotSession::waitUntil([&tips] { return tips.loaded(); }))
        return ShotSteps::fail("the tips did not load");

    // Built without album art or song detail services, as the steps below do not open a song's
    // details.
    auto* page = new LibraryCurationPage(LibraryCurationPage::Services{
        .mix = &session.mixStore(), .filters = &filters, .appStore = &store, .art = nullptr, .playlists = &access,
        .queries = LibraryQueries(request), .clock = nullptr, .posture = nullptr, .playlistStore = &playlists, .playlistRequests = &playlistRequests,
        .tutorial = &tips});
    new TutorialFlyoutHost(&tips, page);
    session.showPage(page);
    // The page goes before the stores it reads, also when a step fails.
    std::unique_ptr<QWidget, void (*)(QWidget*)> pageGuard(page, [](QWidget* shown) {
        // The guard is declared after the stores, and locals are destroyed in reverse order, so an
        // early return also deletes the page first. Settling afterwards lets pending events run
        // while the stores still exist.
        delete shown;
        ShotSession::settle();
    });
    session.window().resize(1400, 900);
    // One wait for both sources. 20 rows are enough here, since the steps below use the first
    // song.
    if (!ShotSession::waitUntil([&] { return playlists.loaded() && store.rows().size() >= 20; }, 30000))
        return ShotSteps::fail("the playlists did not load");
    ShotSession::settle();
    saved &= session.save(QStringLiteral("library-playlists"));

    // On the Library tab the first tip points at the list's first song.
    tips.setActiveSurface(TutorialSurfaces::kLibrary);
    // The tip appears some time after the surface is made active, so this waits for it instead of
    // settling once.
    if (!ShotSession::waitUntil([&tips] { return tips.visibleMoment() != nullptr; }))
        return ShotSteps::fail("no tip on the library's first song");
    ShotSession::settle();
    saved &= session.save(QStringLiteral("library-tip-drag-to-add"));
    // Resized while the tip is up, to show that its card follows the song it points at.
    session.window().resize(1000, 700);
    ShotSession::waitUntil([] { return false; }, 400);  // the anchor poll moves the card
    saved &= session.save(QStringLiteral("library-tip-drag-to-add-1000x700"));
    session.window().resize(1400, 900);
    ShotSession::settle();
    // Puts the tip away, so its card does not cover the drag pictures.
    tips.dismissVisible(true);
    ShotSession::settle();

    // A song carried over the "Late night" row of the rail.
    SongListView* list = page->surface()->list();
    // Item rectangles are relative to the viewport. Both ends of the drag are therefore mapped to
    // global positions, the one system the list and the rail share.
    const QRect first = list->visualRect(list->model()->index(0, 0));
    auto* rail = page->findChild<PlaylistRail*>();
    // A missing rail and a missing row both give an empty value, so the single check below covers
    // them.
    const std::optional<PlaylistRailDelegate::Part> target =
        rail ? rail->part(QStringLiteral("library_curation_playlist_row_Late night")) : std::nullopt;
    if (!target)
        return ShotSteps::fail("no rail row for Late night");
    // Picked up by its title, as the user would: the row stays behind, dimmed.
    const QPoint from = list->viewport()->mapToGlobal(QPoint(first.left() + 150, first.center().y()));
    const QPoint over = rail->list()->viewport()->mapToGlobal(target->rect.center());
    // A drag has to be built up in steps: press, a short move, then the long one. The short move
    // of 12 pixels goes beyond Qt's default drag distance of 10.
    mouseAt(list->viewport(), QEvent::MouseButtonPress, from);
    mouseAt(list->viewport(), QEvent::MouseMove, from + QPoint(0, 12));
    // Sent to the list although the pointer is over the rail, because Qt keeps sending mouse
    // events to the widget that took the press.
    mouseAt(list->viewport(), QEvent::MouseMove, over);
    ShotSession::settle();
    saved &= session.save(QStringLiteral("library-drag-onto-playlist"));
    // The picture before this line needed the button still held; the release is what drops the
    // song. The pause then gives the drop time to show its result.
    mouseAt(list->viewport(), QEvent::MouseButtonRelease, over);
    ShotSession::waitUntil([&] { return false; }, 800);
    saved &= session.save(QStringLiteral("library-dropped-onto-playlist"));

    // A short window: the playlists region in its compact form.
    session.window().resize(520, 440);
    ShotSession::settle();
    saved &= session.save(QStringLiteral("library-playlists-short"));
    // Back to the large window, so the open playlist is not shown in the compact form.
    session.window().resize(1400, 900);
    ShotSession::settle();

    // Opening runs detached. The wait checks that the panel exists before it asks for its rows,
    // and wants two of them, as one song alone could not be reordered.
    startDetached(page->openPlaylistNamed(QStringLiteral("Late night")), QStringLiteral("shots"), QStringLiteral("Opening a playlist"));
    if (!ShotSession::waitUntil([&] { return page->openPanel() && page->openPanel()->store()->rows().size() >= 2; }, 10000))
        return ShotSteps::fail("the open playlist did not load");
    ShotSession::settle();
    saved &= session.save(QStringLiteral("library-open-playlist"));

    // Its first song carried below its third, by the drag handle.
    SongListView* own = page->openPanel()->surface()->list();
    const QRect top = own->visualRect(own->model()->index(0, 0));
    // Asks the tile for its own layout of this row, so the drag starts at the handle even if the
    // tile's spacing changes.
    const ClipRowTile::Geometry topParts =
        page->openPanel()->surface()->tile()->geometry(top, *page->openPanel()->store()->rows().first(), own->font());
    // The handle is taken as the last control, and last() needs a list that is not empty.
    if (topParts.controls.isEmpty())
        return ShotSteps::fail("the open playlist's first row has no drag handle");
    // Limited to the last row: with two songs min(2, 1) gives index 1, the second song, and from
    // three songs on it gives index 2, the third.
    const QRect third = own->visualRect(own->model()->index(std::min(2, own->model()->rowCount() - 1), 0));
    const QPoint handle = own->viewport()->mapToGlobal(topParts.controls.last().center());
    // Straight down from the handle, as a hand would carry it.
    const QPoint below = own->viewport()->mapToGlobal(QPoint(topParts.controls.last().center().x(), third.bottom() - 4));
    // The target lies 4 pixels above the lower edge of that row, so the pointer is in its lower
    // half and the song lands below it. The horizontal position stays that of the handle.
    mouseAt(own->viewport(), QEvent::MouseButtonPress, handle);
    mouseAt(own->viewport(), QEvent::MouseMove, below);
    ShotSession::settle();
    saved &= session.save(QStringLiteral("library-open-playlist-reorder"));
    // Released at the point of the last move, so the drop goes where the picture showed it.
    mouseAt(own->viewport(), QEvent::MouseButtonRelease, below);
    ShotSession::waitUntil([&] { return false; }, 800);
    saved &= session.save(QStringLiteral("library-open-playlist-reordered"));
    // Deletes the library page now instead of at the end, before another page is shown.
    pageGuard.reset();

    auto* home = new QWidget();
    auto* shelf = new HomePlaylistShelfSection(&playlists, {}, home);
    // Placed by hand, as the widget has no layout: the shelf ends at 16 + 740 = 756 across and 16
    // + 200 = 216 down, inside the window of 780 by 260.
    shelf->setGeometry(16, 16, 740, 200);
    session.showPage(home);
    session.window().resize(780, 260);
    ShotSession::settle();
    saved &= session.save(QStringLiteral("home-playlist-shelf"));
    // The shelf points at the local playlist store, so it goes before that store does.
    delete home;
    ShotSession::settle();
    return saved;
}
