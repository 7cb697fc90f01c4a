#include "library_shots.h"

#include "services/album_art/album_art_images.h"
#include "services/album_art/album_art_service.h"
#include "models/clip/query_clip_row.h"
#include "services/library/library_feed.h"
#include "state/library/catalog_processing_store.h"
#include "state/library/library_store.h"
#include "state/library/transcribe_store.h"
#include "state/readiness_store.h"
#include "widgets/library/browse_surface.h"
#include "shot_session.h"
#include "state/library/library_filter_store.h"
#include "state/library/query_library_store.h"
#include "widgets/library/library_curation_page.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"

#include <QTextStream>
#include <QToolButton>

namespace {

bool fail(const char* step)
{
    QTextStream(stderr) << "shots: " << step << Qt::endl;
    return false;
}

}  // namespace

bool takeLibraryShots(ShotSession& session)
{
    WebSocketService& link = session.link();
    LibraryFilterStore filters;
    QueryLibraryStore store([&link](OrderedJson frame, std::chrono::milliseconds timeout) { return link.sendRequest(std::move(frame), timeout); });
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
    session.mixStore().setCanProcessNow(true);

    auto* page = new LibraryCurationPage(LibraryCurationPage::Services{
        &session.mixStore(), &filters, &store, &images, nullptr,
        [&link](OrderedJson frame, std::chrono::milliseconds timeout) { return link.sendRequest(std::move(frame), timeout); }, nullptr,
        nullptr, detail});
    session.showPage(page);
    bool saved = true;

    session.window().resize(1700, 1000);
    if (!ShotSession::waitUntil([&store] { return store.rows().size() >= 100; }, 30000))
        return fail("the library did not load");
    ShotSession::waitUntil([] { return false; }, 1500);  // album art
    saved &= session.save(QStringLiteral("library-wide"));

    // A song without its vocals and instrumental shows the prepare button.
    QueryRowPtr tapped = store.rows().first();
    for (const QueryRowPtr& row : store.rows()) {
        if (row->hasStems == false) {
            tapped = row;
            break;
        }
    }
    page->surface()->inputs().onRowTap(tapped);
    ShotSession::waitUntil([] { return false; }, 800);  // the identity answer
    saved &= session.save(QStringLiteral("library-detail-drawer"));

    session.window().resize(760, 1000);
    ShotSession::settle();
    saved &= session.save(QStringLiteral("library-narrow"));
    page->surface()->inputs().onRowTap(tapped);
    ShotSession::waitUntil([] { return false; }, 800);
    saved &= session.save(QStringLiteral("library-detail-sheet"));
    if (OverlayHost* host = OverlayHost::of(page); host && host->topDialog())
        host->topDialog()->close();
    ShotSession::settle();

    filters.toggleFilter(QStringLiteral("bpm:120-140"));
    filters.toggleFilter(QStringLiteral("energy:high"));
    session.window().resize(1280, 800);
    ShotSession::waitUntil([&store] { return !store.loading(); }, 10000);
    ShotSession::settle();
    saved &= session.save(QStringLiteral("library-filtered"));

    if (auto* duration = page->findChild<QToolButton*>(QStringLiteral("library_filter_chip_duration"))) {
        duration->click();
        ShotSession::settle();
        saved &= session.save(QStringLiteral("library-duration-sheet"));
    }
    if (OverlayHost* host = OverlayHost::of(page); host && host->topDialog())
        host->topDialog()->close();
    delete page;  // before the stores it reads
    ShotSession::settle();
    return saved;
}
