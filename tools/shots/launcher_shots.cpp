/*
 * Shows the mix launcher's controls on a dark page, then brings up its question sheets, the
 * opening-song pickers and the mix switcher over that same page, with a picture of each. The
 * question sheets are coroutines that wait for an answer, so they run detached and are
 * photographed while they wait. Each sheet is closed before the next one is shown, because the
 * overlay host is asked for its top dialog. Songs come through the session's link, while saved
 * mixes and suggestions are made up here.
 */
#include "launcher_shots.h"

#include "constants/palette.h"
#include "models/mix/secondary_main_view.h"
#include "platform/clock.h"
#include "services/album_art/album_art_images.h"
#include "services/album_art/album_art_service.h"
#include "services/engine_link/link_engine_request.h"
#include "shot_session.h"
#include "shot_steps.h"
#include "utils/detached_task.h"
#include "widgets/mix_launcher/launch_questions.h"
#include "widgets/mix_launcher/opener_picker_sheet.h"
#include "widgets/mix_launcher/opener_reselect_sheet.h"
#include "widgets/mix_launcher/start_mix_from_song_button.h"
#include "widgets/mix_launcher/start_with_mix_controls.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/saved_mixes/mix_library_panel.h"
#include "widgets/saved_mixes/mix_switcher_sheet.h"
#include "widgets/theme/theme_roles.h"

#include <QVBoxLayout>
#include <QCoroTask>

namespace {

// Saves the sheet a detached task shows, then closes it.
bool saveSheet(ShotSession& session, QWidget* page, QCoro::Task<> shown, const QString& key, const QString& name)
{
    // Awaiting the task here would not work: it ends once the sheet is answered or closed, and the
    // picture is needed before that.
    startDetached(std::move(shown), QStringLiteral("shots"), name);
    OverlayHost* host = OverlayHost::of(page);
    // Compares the object name, so another dialog on top is not taken for the expected sheet. The
    // wait lasts at most 3000 ms.
    ShotSession::waitUntil([&] { return host && host->topDialog() && host->topDialog()->objectName() == key; }, 3000);
    ShotSession::settle();
    const bool saved = session.save(name);
    // Closes stacked dialogs from the top down until none is left. The loop relies on close()
    // taking the dialog off the host, as topDialog() is its end condition.
    while (host && host->topDialog())
        host->topDialog()->close();
    ShotSession::settle();
    return saved;
}

// Turns a task with a result of some type into one without, so that saveSheet() can take sheets
// with different answers. The task is held by value, which keeps it alive in the coroutine's frame
// while the sheet is open.
template <typename T>
QCoro::Task<> ignoreAnswer(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// The time is counted back from now, so the ages shown stay the same from run to run: 4 minutes is
// 240,000 ms ago, and 3 * 24 * 60 = 4320 minutes is three days ago. The name fills the first two
// fields alike.
SavedMix savedMix(const QString& name, qint64 minutesAgo, std::optional<qint64> parts, const QString& theme)
{
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(Clock::system().wallMs() - minutesAgo * 60'000);
    return SavedMix{name, name, when, theme, parts};
}

}  // namespace

bool takeLauncherShots(ShotSession& session)
{
    WebSocketService& link = session.link();
    // The image cache is built on this service and the launch services point to the cache, so the
    // three are set up in this order.
    AlbumArtService art;
    art.configure(session.engineHost());
    AlbumArtImages images(art);
    MixLaunchServices services;
    services.link = &link;
    services.queries = LibraryQueries(linkEngineRequest(&link));
    services.mix = &session.mixStore();
    services.art = &images;

    session.window().resize(1100, 760);
    QWidget* page = ShotSteps::darkPage();
    session.showPage(page);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    auto* controls = new StartWithMixControls(
        services,
        {.playlists = {}, .label = QStringLiteral("your music"), .text = QStringLiteral("Mix my music"),
         .tooltip = QStringLiteral("Mix all your songs that can play"), .prominent = true, .buttonKey = QStringLiteral("library_mix_my_music")},
        page);
    column->addWidget(controls);
    auto* startHere = new StartMixFromSongButton(services, QStringLiteral("c1"), QStringLiteral("Song A"), true, page);
    // Left alignment keeps the button at its own width; without it the column would be free to
    // stretch it across the page.
    column->addWidget(startHere, 0, Qt::AlignLeft);
    // Takes up the spare height, so the two controls stay at the top.
    column->addStretch(1);
    bool saved = session.save(QStringLiteral("launcher-controls"));

    // The tags in the mix name make it visible in the picture whether the name is drawn as plain
    // text or read as markup.
    saved &= saveSheet(session, page, ignoreAnswer(LaunchQuestions::showThinVocalsSheet(page, QStringLiteral("Gym <b>Mix</b>"))),
                       LaunchQuestions::kThinVocalsSheet, QStringLiteral("launcher-thin-vocals"));
    saved &= saveSheet(session, page,
                       ignoreAnswer(LaunchQuestions::showNowOrBlendSheet(page, QStringLiteral("Friday night"), true,
                                                                          QStringLiteral("\"Gym\""))),
                       LaunchQuestions::kNowOrBlendSheet, QStringLiteral("launcher-now-or-blend"));
    saved &= saveSheet(session, page,
                       ignoreAnswer(LaunchQuestions::showRebuildFromSongSheet(page, true, QStringLiteral("Song A — Artist"))),
                       LaunchQuestions::kRebuildSheet, QStringLiteral("launcher-rebuild-from-song"));
    const QList<SecondaryMainView> suggestions{{QStringLiteral("c2"), false, std::nullopt, 0},
                                               {QStringLiteral("c3"), false, std::nullopt, 1}};
    // One short title and one too long for its line, so a single picture shows both a full and a
    // cut label.
    const auto labelOf = [](const SecondaryMainView& view) {
        return view.toClipId == QStringLiteral("c2") ? QStringLiteral("Bright Lights — The Examples")
                                                     : QStringLiteral("A very long song title that will not fit on one line — Someone");
    };
    saved &= saveSheet(session, page,
                       ignoreAnswer(showOpenerReselectSheet(page, services, suggestions, QStringLiteral("Song A"), labelOf, BrowseScope{})),
                       OpenerReselectSheet::kSheet, QStringLiteral("launcher-opener-reselect"));

    // Does not go through saveSheet(), which takes its picture soon after the dialog is up. A
    // condition that is never true makes the wait last its full 2500 ms, time for the contents to
    // arrive.
    startDetached(ignoreAnswer(showOpenerPickerSheet(page, services, BrowseScope{})), QStringLiteral("shots"), QStringLiteral("picker"));
    ShotSession::waitUntil([] { return false; }, 2500);  // the songs and their art
    saved &= session.save(QStringLiteral("launcher-opener-picker"));
    if (OverlayHost* host = OverlayHost::of(page); host && host->topDialog())
        host->topDialog()->close();
    ShotSession::settle();

    // The switcher with three saved mixes, one of them open.
    MixLibraryPanel::Inputs inputs{
        .currentMixName = QStringLiteral("Friday night"),
        .savedMixes = {savedMix(QStringLiteral("Friday night"), 4, 12, QStringLiteral("rainy day")),
                       savedMix(QStringLiteral("Gym <b>hard</b>"), 3 * 60, 1, QString()),
                       savedMix(QStringLiteral("Sunday brunch with a name long enough to be cut"), 3 * 24 * 60, std::nullopt, QString())},
        .suggestedName = QStringLiteral("Mix 1"),
    };
    // The inputs cover a mix with several parts, one with a single part and one with an unknown
    // number, with and without a theme.
    auto* panel = new MixLibraryPanel(inputs, {}, Clock::system());
    if (OverlayHost* host = OverlayHost::of(page)) {
        MixSwitcherSheet::show(*host, panel);
        ShotSession::settle();
        saved &= session.save(QStringLiteral("mix-switcher"));
        // The panel went into the dialog that show() put on top, so closing that dialog ends the
        // switcher.
        host->topDialog()->close();
        ShotSession::settle();
    }
    return saved;
}
