#include "library_shots.h"

#include "services/album_art/album_art_images.h"
#include "services/album_art/album_art_service.h"
#include "shot_session.h"
#include "state/library/library_filter_store.h"
#include "state/library/query_library_store.h"
#include "widgets/library/library_curation_page.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"

#include <QTextStream>
#include <QToolButton>
#include <nlohmann/json.hpp>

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

    auto* page = new LibraryCurationPage(LibraryCurationPage::Services{
        &session.mixStore(), &filters, &store, &images, nullptr,
        [&link](OrderedJson frame, std::chrono::milliseconds timeout) { return link.sendRequest(std::move(frame), timeout); }, nullptr});
    session.showPage(page);
    bool saved = true;

    session.window().resize(1700, 1000);
    if (!ShotSession::waitUntil([&store] { return store.rows().size() >= 100; }, 30000))
        return fail("the library did not load");
    ShotSession::waitUntil([] { return false; }, 1500);  // album art
    saved &= session.save(QStringLiteral("library-wide"));

    session.window().resize(760, 1000);
    ShotSession::settle();
    saved &= session.save(QStringLiteral("library-narrow"));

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
