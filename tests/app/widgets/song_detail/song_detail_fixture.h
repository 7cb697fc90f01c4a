/*
 * Builds the surroundings that song detail tests need on top of the engine link fixture: stores, a
 * feed, a fake clipboard and a shown window with an overlay host. SetUp makes the feed and the
 * window before it connects to the simulated engine, and services() then bundles pointers to these
 * members for the views under test. Tests seed data with row() or holdResident(), and read results
 * back from the snack bar or from the frames the engine received. TearDown destroys the window and
 * drains events while the stores still exist.
 */
#pragma once

#include "services/library/library_clips_of.h"
#include "services/library/library_feed.h"
#include "state/library/catalog_processing_store.h"
#include "state/library/library_filter_store.h"
#include "state/library/library_store.h"
#include "state/library/transcribe_store.h"
#include "state/mix_status_store.h"
#include "state/readiness_store.h"
#include "support/engine_link_fixture.h"
#include "support/fake_clipboard.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/song_detail/song_detail_services.h"

#include "models/clip/query_clip_row.h"
#include "services/engine_link/link_engine_request.h"
#include "support/parsed_json.h"

#include <QCoreApplication>
#include <QLabel>
#include <QWidget>

#include <memory>

// The song detail views on the engine link against `engine_sim`, inside a
// window with an overlay host, every store present and the host's role.
class SongDetailFixture : public EngineLinkFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The result holds raw pointers into the fixture, so it must not outlive it. Call it after
    // SetUp, because the feed is null until then.
    [[nodiscard]] SongDetailServices services();
    // A row decoded from its wire JSON.
    [[nodiscard]] static std::shared_ptr<const QueryClipRow> row(const char* json);
    // Puts one full record in the library store and selects it.
    void holdResident(const char* json);

    template <typename T = QWidget>
    T* find(const QString& key) const
    {
        return window->findChild<T*>(key);
    }
    // The text of the snack bar on screen, or empty.
    [[nodiscard]] QString snackText() const;
    [[nodiscard]] QString snackKey() const;
    static void settleEvents();
    // The frames the engine received for `action`.
    [[nodiscard]] EngineSim::Frames sent(const char* action) const;

    LibraryStore library{[this] { return service.isConnected(); }};
    TranscribeStore transcribe{clock};
    CatalogProcessingStore processing;
    MixStatusStore mixStatus{clock};
    LibraryFilterStore filters;
    // Created in SetUp and declared after the stores it points to, so it is destroyed before them.
    std::unique_ptr<LibraryFeed> feed;
    FakeClipboard clipboard;
    std::unique_ptr<QWidget> window;
    // Both host and page are owned by the window as its children and dangle once TearDown has
    // reset it.
    OverlayHost* host = nullptr;
    QWidget* page = nullptr;
};

inline void SongDetailFixture::SetUp()
{
    EngineLinkFixture::SetUp();
    mixStore.setNeedsLibraryOnboarding(false);
    answerHeartbeats();
    feed = std::make_unique<LibraryFeed>(service, LibraryFeed::Stores{&library, nullptr, &transcribe});
    window = std::make_unique<QWidget>();
    window->resize(800, 900);
    page = new QWidget(window.get());
    page->setGeometry(0, 0, 800, 900);
    // Created after the page, so it stacks above it. No layout is involved, hence the same
    // explicit geometry for both.
    host = new OverlayHost(window.get(), clock);
    host->setGeometry(0, 0, 800, 900);
    window->show();
    connectToSim();
}

inline void SongDetailFixture::TearDown()
{
    window.reset();
    settleEvents();
}

inline SongDetailServices SongDetailFixture::services()
{
    SongDetailServices services;
    services.library = &library;
    services.mix = &mixStore;
    services.mixStatus = &mixStatus;
    services.transcribe = &transcribe;
    services.processing = &processing;
    services.feed = feed.get();
    services.filters = &filters;
    services.queries = LibraryQueries(linkEngineRequest(&service));
    services.clock = &clock;
    services.clipboard = &clipboard;
    return services;
}

inline std::shared_ptr<const QueryClipRow> SongDetailFixture::row(const char* json)
{
    const TestSupport::ParsedJson parsed(json);
    // The decoded row is dereferenced directly, so the JSON must be a complete, valid row.
    return std::make_shared<const QueryClipRow>(*QueryClipRow::fromWire(parsed.element()));
}

inline void SongDetailFixture::holdResident(const char* json)
{
    // Wraps the record as a one-item list, so {"clip_id":"x"} becomes {"clips":[{"clip_id":"x"}]}.
    // The record is then parsed again alone to read the id to select.
    const std::string reply = std::string(R"({"clips":[)") + json + "]}";
    const TestSupport::ParsedJson parsed(reply);
    library.replaceClips(libraryClipsOf(parsed.object()["clips"].value_unsafe()), 1);
    const TestSupport::ParsedJson one(json);
    library.setSelectedClipId(QString::fromStdString(std::string(one.object()["clip_id"].get_string().value_unsafe())));
}

inline QString SongDetailFixture::snackText() const
{
    QWidget* snack = host->currentSnackBar();
    if (!snack)
        return {};
    auto* label = snack->findChild<QLabel*>();
    return label ? label->text() : QString();
}

inline QString SongDetailFixture::snackKey() const
{
    QWidget* snack = host->currentSnackBar();
    return snack ? snack->objectName() : QString();
}

inline void SongDetailFixture::settleEvents()
{
    // Handling one event can post another, so a single pass may not be enough.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

inline EngineSim::Frames SongDetailFixture::sent(const char* action) const
{
    return sim.receivedActions(QString::fromLatin1(action));
}
