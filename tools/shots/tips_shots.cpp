/*
 * Puts a mix into chosen states and photographs the notices and tips that follow. The two toasts
 * share one page and the session's mix store, and a missing toast ends the whole run. Each flyout
 * picture gets its own page, controller and preference file. The section tile picture builds a
 * separate mix on a virtual clock, so a minute of play passes without waiting. A tip that fails to
 * appear makes the answer false, but the remaining tip pictures are still tried.
 */
#include "tips_shots.h"

#include "demo_mix.h"
#include "models/engine/connection_class.h"
#include "models/engine/tap_refusal.h"
#include "platform/virtual_clock.h"
#include "services/mix/mix_store_feed.h"
#include "utils/json_document.h"
#include "utils/json_writer.h"
#include "widgets/timeline/piano_roll.h"
#include "platform/json_file_preference_store.h"
#include "shot_session.h"
#include "shot_steps.h"
#include "state/mix_status_store.h"
#include "tutorial/tutorial_anchor.h"
#include "tutorial/tutorial_controller.h"
#include "tutorial/tutorial_flyout_host.h"
#include "tutorial/tutorial_moments.h"
#include "utils/detached_task.h"
#include "widgets/mix/audio_dropout_toast.h"
#include "widgets/mix/overlay_loss_notice.h"
#include "widgets/mix/tap_give_up_toast.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/timeline/end_section_cell.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>

#include <memory>
#include <QCoroTask>

namespace {

// A page like the request list: a title, an advisory line and song rows,
// at the top of the page or at its bottom.
QWidget* songPage(MixStore& mix, QList<QPushButton*>& rows, bool rowsAtBottom = false)
{
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(48, 32, 48, 32);
    column->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("Requests"), page);
    ThemeRoles::makeTitle(title);
    column->addWidget(title);
    // The line watches the same store that takeTipShots later reports an overlay loss to.
    column->addWidget(new OverlayLossNotice(&mix, page));
    // Of the two stretches around the rows, the one with factor 1 takes the spare height. With
    // rowsAtBottom it is this one, so the rows sink to the bottom margin; otherwise the one after
    // the loop holds them at the top.
    column->addStretch(rowsAtBottom ? 1 : 0);
    for (const char* song : {"Midnight Drive — Lumen", "Paper Planes — Okra", "Glass Harbour — The Tides", "Northern Line — Vesper",
                             "Slow Bloom — Ada Moss", "Static Hearts — Neon Field"}) {
        auto* row = new QPushButton(QString::fromUtf8(song), page);
        row->setMinimumHeight(56);
        row->setMaximumWidth(560);
        column->addWidget(row);
        // Rows come back in song order for use by index: 1 is the second song, 5 the last. The
        // page owns the buttons, so the pointers are good only while it lives.
        rows << row;
    }
    column->addStretch(rowsAtBottom ? 0 : 1);
    return page;
}

// A controller of its own run, loaded from a fresh preference file.
std::unique_ptr<TutorialController> freshController(ShotSession& session, MixStatusStore& status, const QTemporaryDir& folder,
                                                    const QString& name)
{
    // The controller is given plain pointers to the mix and the status store, so both have to
    // outlive it.
    TutorialController::Sources sources;
    sources.mix = &session.mixStore();
    sources.mixStatus = &status;
    auto controller = std::make_unique<TutorialController>(std::move(sources));
    auto preferences = std::make_shared<JsonFilePreferenceStore>(folder.filePath(name));
    startDetached(controller->load(preferences), QStringLiteral("shots"), QStringLiteral("loading the tips"));
    // The result of the wait is not passed on: after a timeout the controller is returned all the
    // same, so the caller has to check loaded() itself.
    ShotSession::waitUntil([&] { return controller->loaded(); });
    return controller;
}

bool flyoutShot(ShotSession& session, MixStatusStore& status, const QTemporaryDir& folder, bool rowsAtBottom, int row,
                const QString& name)
{
    // The picture's name also names the preference file, so each picture needs a different name to
    // start with no stored tip state.
    const std::unique_ptr<TutorialController> controller = freshController(session, status, folder, name + QStringLiteral(".json"));
    if (!controller->loaded())
        return ShotSteps::fail("the tips did not load");
    QList<QPushButton*> rows;
    QWidget* page = songPage(session.mixStore(), rows, rowsAtBottom);
    new TutorialFlyoutHost(controller.get(), page);
    new TutorialAnchor(controller.get(), QStringLiteral("request-tap"), rows.at(row));
    session.showPage(page);
    controller->setActiveSurface(TutorialSurfaces::kRequests);
    // Whichever tip becomes visible first ends the wait; its id is not compared here.
    if (!ShotSession::waitUntil([&] { return controller->visibleMoment() != nullptr; }))
        return ShotSteps::fail("no tip on the request page");
    return session.save(name);
}

// The live timeline of a demo mix the host has played for a minute: the
// section-advance tip points at the end column's section tile.
bool sectionTileTipShot(ShotSession& session, MixStatusStore& status, const QTemporaryDir& folder)
{
    // The mix, the controller and the piano roll all get this one clock, so a single advance moves
    // time for all three. It is declared first and is therefore destroyed after the store and the
    // controller.
    VirtualClock clock;
    MixStore mix(clock);
    const auto sections = DemoMix::generatedSections(12);
    // The demo mix is written out as JSON and parsed again because the feed takes a parsed object.
    // value_unsafe() skips the error check, so the text must have an object at its root.
    const JsonDocument content =
        JsonDocument::parse(JsonWriter::compact(DemoMix::mixContent(sections, DemoMix::generatedDirectory(sections), 0)));
    MixStoreFeed::applyMixContent(mix, content.root().get_object().value_unsafe());
    const JsonDocument playback = JsonDocument::parse(R"({"current_downbeat":6,"bpm":118})");
    MixStoreFeed::applyPlaybackReport(mix, playback.root().get_object().value_unsafe(), 0, 0);
    mix.setWsStatus(MixStore::kStatusConnected);
    mix.setConnectionClass(ConnectionClass::host);

    TutorialController::Sources sources;
    sources.mix = &mix;
    sources.mixStatus = &status;
    TutorialController controller(std::move(sources), clock);
    auto preferences = std::make_shared<JsonFilePreferenceStore>(folder.filePath(QStringLiteral("section-tile-tip.json")));
    startDetached(controller.load(preferences), QStringLiteral("shots"), QStringLiteral("loading the tips"));
    if (!ShotSession::waitUntil([&] { return controller.loaded(); }))
        return ShotSteps::fail("the tips did not load");

    // Starts at the same downbeat as the playback report above, so the roll and the store agree on
    // the position.
    PublishedValue<double> playhead{6.0};
    PianoRollInputs inputs;
    inputs.store = &mix;
    inputs.playhead = &playhead;
    inputs.tutorial = &controller;
    inputs.clock = &clock;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    // The tall margins leave free page above and below the roll, where a flyout has room.
    column->setContentsMargins(0, 120, 0, 120);
    column->addWidget(new PianoRoll(std::move(inputs), page));
    new TutorialFlyoutHost(&controller, page);
    session.showPage(page);

    controller.setActiveSurface(TutorialSurfaces::kLiveMix);
    mix.setEnginePlaying(true);
    // Play has to start before the clock moves: only then has the mix been playing for 61 seconds,
    // just over a minute, when the next report arrives.
    clock.advanceMs(61'000);
    // The tips look again on the mix's next playback report.
    const JsonDocument later = JsonDocument::parse(R"({"current_downbeat":6.25,"bpm":118})");
    MixStoreFeed::applyPlaybackReport(mix, later.root().get_object().value_unsafe(), 0, 0);
    // The id is compared too, so another tip showing up on this surface does not end the wait.
    if (!ShotSession::waitUntil(
            [&] { return controller.visibleMoment() && controller.visibleMoment()->id == EndSectionCell::kSectionAdvanceTip; }))
        return ShotSteps::fail("no tip on the section tile");
    return session.save(QStringLiteral("tutorial-section-tile"));
}

}  // namespace

bool takeTipShots(ShotSession& session)
{
    MixStore& mix = session.mixStore();
    QList<QPushButton*> rows;
    QWidget* page = songPage(mix, rows);
    new AudioDropoutToast(&mix, page);
    new TapGiveUpToast(&mix, &session.support(), page);
    session.showPage(page);
    OverlayHost* overlay = session.root().overlayHost();

    // The loss line sits in the page rather than in the overlay, so removing the snack bars below
    // does not touch it.
    mix.recordOverlayLoss(3, 3);
    mix.recordAudioDropout(QStringLiteral("start"), std::nullopt);
    // No events are run between the record and this check, so the toast has to be raised within
    // the call itself.
    if (!overlay->currentSnackBar())
        return ShotSteps::fail("no dropout toast");
    bool saved = session.save(QStringLiteral("toast-audio-dropout"));
    // The dropout is ended and its toast taken away, so that the next currentSnackBar() check can
    // only be met by the tap toast.
    mix.recordAudioDropout(QStringLiteral("end"), std::nullopt);
    overlay->removeCurrentSnackBar();

    TapRefusal refusal;
    refusal.code = QStringLiteral("lane_bed_unavailable");
    refusal.laneBedReason = QStringLiteral("preparing");
    mix.recordTapGiveUp(QStringLiteral("set_active_lane"), QStringLiteral("refused"), refusal);
    if (!overlay->currentSnackBar())
        return ShotSteps::fail("no tap toast");
    saved &= session.save(QStringLiteral("toast-tap-refused"));
    overlay->removeCurrentSnackBar();

    // The folder is deleted with its preference files when this function returns, so every run
    // starts without stored tips. It and the status store serve all three tip pictures.
    QTemporaryDir folder;
    MixStatusStore status;
    // Row 1 near the top leaves the free space below it, while row 5 in a page filled from the
    // bottom leaves it above; that gives one picture for each side.
    saved &= flyoutShot(session, status, folder, false, 1, QStringLiteral("tutorial-flyout-below"));
    saved &= flyoutShot(session, status, folder, true, 5, QStringLiteral("tutorial-flyout-above"));
    saved &= sectionTileTipShot(session, status, folder);
    return saved;
}
