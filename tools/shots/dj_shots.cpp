/*
 * Takes three pictures: the collapsed DJ controls, the expanded controls under a stack of status
 * banners, and the now-playing strip. The banners are driven by publishing made-up states into
 * local values and into the session's mix store, while the controls and the strip use that same
 * store with its real mix. The pages hold pointers to locals of the function, so each page is
 * deleted by hand before those locals go out of scope.
 */
#include "dj_shots.h"

#include "models/mix/mix_limit_status.h"
#include "shot_session.h"
#include "constants/palette.h"
#include "models/mix/mix_limit_read_warnings.h"
#include "platform/stepped_frame_ticker.h"
#include "services/album_art/album_art_images.h"
#include "services/album_art/album_art_service.h"
#include "services/timeline/timeline_requests.h"
#include "services/workers/worker_requests.h"
#include "services/mix/dj_control_requests.h"
#include "shot_steps.h"
#include "utils/json_document.h"
#include "widgets/dj_controls/dj_controls_panel.h"
#include "widgets/mix_banners/mix_status_banners.h"
#include "widgets/now_playing/now_playing_banner.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/theme/theme_roles.h"

#include <QLabel>
#include <memory>
#include <QTextStream>
#include <QVBoxLayout>
#include <QCoroTask>
#include <simdjson.h>

bool takeDjShots(ShotSession& session)
{
    MixStore& mix = session.mixStore();
    TimelineRequests timeline(session.link());
    WorkerRequests workers(session.link());
    DjControlRequests requests(session.link(), timeline);
    PublishedValue<EngineStartupStatus> startup;
    PublishedValue<EngineCapabilityReport> capabilities;

    // The window the panel's cap is measured against; earlier pictures leave it smaller and may leave a snack bar.
    session.window().resize(1280, 800);
    if (OverlayHost* overlay = session.root().overlayHost()) {
        while (overlay->currentSnackBar())
            overlay->removeCurrentSnackBar();
    }
    QWidget* page = ShotSteps::darkPage();
    session.showPage(page);
    MixStatusBanners::Sources sources;
    sources.mix = &mix;
    sources.startup = &startup;
    sources.capabilities = &capabilities;
    sources.restartWorker = [&workers] { return workers.requestStartMixWorker(); };
    // The result is not kept because the page owns the banners as their parent. The restart
    // callback refers to the local workers, which is one more reason the page must go before the
    // function returns.
    new MixStatusBanners(std::move(sources), page);
    // Stepped by hand, so the pictures show the badge and the panel at rest.
    auto steppedTicker = std::make_unique<SteppedFrameTicker>();
    // The panel takes ownership of the ticker, so this plain pointer is valid only as long as the
    // panel is; it is last used before the page is deleted.
    SteppedFrameTicker* ticker = steppedTicker.get();
    auto* panel = new DjControlsPanel(&mix, &requests, std::move(steppedTicker), page);
    bool saved = session.save(QStringLiteral("dj-badge"));

    panel->expand();
    // Time moves only through this ticker, so stepping by the full resize time brings the panel to
    // its final height at once.
    ticker->stepMs(DjControlsPanel::kResizeMs);
    // The result is not checked: after 3 seconds the picture is taken with or without a visible
    // BPM readout.
    ShotSession::waitUntil([&] { return page->findChild<QWidget*>(QStringLiteral("target-bpm-readout")) != nullptr
                                        && page->findChild<QWidget*>(QStringLiteral("target-bpm-readout"))->isVisible(); },
                           3000);
    // Every banner that can show together: a restarting engine, a broken
    // capability, a stopped worker and a mix near its limit.
    EngineCapabilityReport report;
    report.phase = EngineCapabilityReport::kCompletePhase;
    report.degraded.push_back({QStringLiteral("speech_to_text"), QString(), QStringLiteral("import failed")});
    capabilities.publish(report);
    EngineStartupStatus worker;
    worker.workerHealth = EngineStartupStatus::kDegradedHealth;
    startup.publish(worker);
    // Segments are numbered from 0, so 39 of them end at index 38. One below the limit of 40 is
    // near the limit but not at the end, which selects the warning rather than the stop.
    const JsonDocument limit = JsonDocument::parse(R"({"limit":40,"compseg_count":39,"last_index":38,"near_limit":true,"at_end":false})");
    MixLimitReadWarnings warnings;
    mix.setMixLimit(MixLimitStatus::fromWire(limit.root(), warnings));
    mix.setEngineHealth(QStringLiteral("restarting"));
    saved &= session.save(QStringLiteral("dj-panel-and-banners"));
    // The mix store belongs to the session and is used again below and by other pictures, so the
    // made-up health must not stay in it.
    mix.setEngineHealth(QStringLiteral("healthy"));

    AlbumArtService addresses;
    addresses.configure(QStringLiteral("127.0.0.1"));
    AlbumArtImages images(addresses);
    QWidget* nowPlayingPage = ShotSteps::darkPage();
    auto* column = new QVBoxLayout(nowPlayingPage);
    column->setContentsMargins(0, 0, 12, 0);
    auto* banner = new NowPlayingBanner(&mix, &images, nowPlayingPage);
    column->addWidget(banner);
    column->addStretch(1);
    session.showPage(nowPlayingPage);
    delete page;  // now, not later: its controls use this function's locals
    // Art loads in the background; a picture without it still shows the layout.
    ShotSession::waitUntil([&] {
        // With no song under the playhead there is no clip id, and the wait uses up its 3 seconds.
        // A state other than Loading ends it, so art that failed does not hold up the picture.
        const std::optional<QString> clipId = banner->shown().mainClipId;
        return clipId && images.art(*clipId).state != ClipArt::State::Loading;
    }, 3000);
    saved &= session.save(QStringLiteral("now-playing"));
    // Only a message: a hidden strip does not make the function answer false.
    if (!banner->isVisible())
        QTextStream(stderr) << "shots: the now-playing strip has no song under the playhead" << Qt::endl;
    // The strip points to the local album art objects, so it is destroyed while they still exist.
    delete nowPlayingPage;
    return saved;
}
