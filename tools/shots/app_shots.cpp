/*
 * Runs the real application in a window of its own and writes PNG pictures of its pages.
 * takeAppShots saves the preferences of a returning host, attaches the application through its
 * host entry point and waits for a live mix. It then hands the window to the helpers, which find
 * widgets by type or object name, drive them and call saveWindow. The helpers share one window and
 * one application state, so they put back much of what they open or resize, and their order
 * matters. A failed picture makes the final answer false but does not stop the run, while a page
 * that does not appear usually ends it.
 */
#include "app_shots.h"

#include "main/app_entry_point.h"
#include "main/app_startup.h"
#include "platform/json_file_preference_store.h"
#include "platform/local_method_channel_messenger.h"
#include "services/discovery/server_address_settings.h"
#include "shot_session.h"
#include "shot_steps.h"
#include "models/mix/mix_segment_view.h"
#include "models/mix/selected_roll_object.h"
#include "platform/channel_names.h"
#include "platform/method_call_result.h"
#include "state/account_store.h"
#include "state/arrival_store.h"
#include "state/mix_store.h"
#include "state/roll_selection.h"
#include "state/roll_viewport_store.h"
#include "state/library/playlist_store.h"
#include "state/library/query_library_store.h"
#include "utils/detached_task.h"
#include "widgets/dj_controls/dj_controls_panel.h"
#include "widgets/library/browse_surface.h"
#include "widgets/library/browse_surface_inputs.h"
#include "widgets/library/library_curation_page.h"
#include "widgets/mix_page/mix_page.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/requests/clip_list_model.h"
#include "widgets/requests/clip_list_panel.h"
#include "widgets/requests/request_page.h"
#include "widgets/shell/app_shell.h"
#include "state/request_store.h"

#include <QCoroTask>
#include <QDir>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QTextStream>

// The application library's entry point, which the host program looks up at run time.
extern "C" int quorbel_app_attach(const QuorbelHostContext* context);

namespace {

// Settles before grabbing, so pending layout and paint work is in the picture. The path goes to
// stdout on success and to stderr on failure. QPixmap::save does not create directories, so a
// missing folder shows up here as a failed write.
bool saveWindow(QMainWindow& window, const QDir& folder, const QString& name)
{
    ShotSession::settle();
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    const bool saved = window.grab().save(path);
    QTextStream(saved ? stdout : stderr) << (saved ? "wrote " : "could not write ") << path << Qt::endl;
    return saved;
}

// label picks the tab in the shell and name is the file name without ".png". Both are converted
// with fromLatin1, so they must stay within Latin-1.
struct TabShot {
    const char* label;
    const char* name;
};

void closeTopDialog(QWidget* page)
{
    // A missing overlay host or an absent dialog is not an error; then the call just settles.
    if (OverlayHost* host = OverlayHost::of(page); host && host->topDialog())
        host->topDialog()->close();
    ShotSession::settle();
}

// Waits a moment for what has no signal to wait on: album art, an identity answer, an animation.
void pause(int ms)
{
    // The condition never holds, so waitUntil runs for its full timeout while events are still
    // handled, which a plain sleep would not allow.
    ShotSession::waitUntil([] { return false; }, ms);
}

// The library, an open playlist, a song's detail and the BPM range sheet, then
// the mix page with the DJ panel open and with the inspector, at one window size.
bool takeSizedShots(QMainWindow& window, AppShell& shell, AppStartup& startup, const QDir& folder, QSize size)
{
    // Keeps the pictures of each size apart: 1000 by 700 gives "_1000x700", so the library picture
    // becomes app_library_1000x700.png.
    const QString suffix = QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
    const auto save = [&](const char* name) { return saveWindow(window, folder, QString::fromLatin1(name) + suffix); };
    window.resize(size);
    // Collected with &= rather than &&, so one failed picture does not skip the ones after it.
    bool saved = true;

    shell.selectTabByLabel(QStringLiteral("Library"));
    auto* library = window.findChild<LibraryCurationPage*>();
    QueryLibraryStore* rows = library ? library->surface()->store() : nullptr;
    // Waits up to 30 seconds for the first rows. The pictures below need at least one row to tap,
    // so an empty library ends this size as a failure.
    if (!rows || !ShotSession::waitUntil([rows] { return !rows->rows().isEmpty(); }, 30000)) {
        QTextStream(stderr) << "shots: the library did not load" << Qt::endl;
        return false;
    }
    pause(800);
    saved &= save("app_library");

    // Calls the surface's own row callback instead of faking a mouse press, so the picture does
    // not depend on where the first row is drawn.
    library->surface()->inputs().onRowTap(rows->rows().first());
    pause(800);
    saved &= save("app_library_song_detail");
    closeTopDialog(library);

    // Without the BPM chip this picture is skipped and the result stays as it was.
    if (auto* bpm = library->findChild<QToolButton*>(QStringLiteral("library_filter_chip_bpm"))) {
        bpm->click();
        ShotSession::settle();
        saved &= save("app_library_bpm_sheet");
        closeTopDialog(library);
    }

    PlaylistStore* playlists = startup.providers().find<PlaylistStore>();
    // An account with no playlists, or a store that does not load in time, skips the playlist
    // picture without counting as a failure.
    if (playlists && ShotSession::waitUntil([playlists] { return playlists->loaded() && !playlists->playlists().isEmpty(); })) {
        // Opening is a coroutine. It is started detached so that the wait below can run the event
        // loop that carries it forward.
        startDetached(library->openPlaylistNamed(playlists->playlists().constFirst()), QStringLiteral("shots"),
                      QStringLiteral("Opening a playlist"));
        ShotSession::waitUntil([library] { return library->openPanel() != nullptr; });
        pause(800);
        saved &= save("app_library_playlist");
        // Closed again so that the pass for the next window size starts from the plain library.
        library->closePlaylist();
        ShotSession::settle();
    }

    shell.selectTabByLabel(QStringLiteral("Live Mix"));
    MixPage* mix = shell.mixPage();
    if (!mix)
        return false;
    saved &= save("app_mix");
    if (auto* panel = mix->findChild<DjControlsPanel*>()) {
        panel->expand();
        // The panel animates for kResizeMs; the extra 300 ms lets the last frame and its layout
        // arrive before the grab.
        pause(DjControlsPanel::kResizeMs + 300);
        saved &= save("app_mix_dj_panel");
        panel->collapse();
        pause(DjControlsPanel::kResizeMs + 300);
    }
    // Relies on the live check in takeAppShots, which waits for a connected mix with at least one
    // segment before any sized picture is taken.
    const MixSegmentView& part = startup.providers().find<MixStore>()->segments().constFirst();
    SelectedRollObject selected;
    selected.compseg = part.compsegIndex;
    selected.mainClip = part.instrumentalClipId;
    mix->stores().selection().select(selected);
    saved &= save("app_mix_inspector");
    // A manual view a little zoomed out: the ruler bar, its lane chips and the Follow button.
    mix->stores().viewport().setView(RollViewport(0.75, false, part.startDownbeat));
    ShotSession::settle();
    saved &= save("app_mix_inspector_manual");
    // Puts the roll back to following the playhead and drops the selection, since the same mix
    // page is used again for the next size.
    mix->stores().viewport().setView(RollViewport::followView());
    mix->stores().selection().clear();
    ShotSession::settle();
    return saved;
}

// The Home tab of a live mix, then with its "More" drawer open, then with the
// settings open under its status header.
bool takeHomeShots(QMainWindow& window, AppShell& shell, const QDir& folder)
{
    shell.selectTabByLabel(QStringLiteral("Home"));
    pause(800);
    bool saved = saveWindow(window, folder, QStringLiteral("app_home_live"));
    // A tap that finds no target ends the Home pictures here, because the next two would show the
    // wrong state.
    if (!ShotSteps::tap(&window, QStringLiteral("pipeline-panel-header-more")))
        return ShotSteps::fail("no More drawer on the home tab");
    pause(300);
    // The scroll range is read only after the pause, when the drawer has had time to open and
    // lengthen the list; read earlier, the maximum could stop short of its end.
    if (auto* list = window.findChild<QScrollArea*>(QStringLiteral("home-dashboard-list"))) {
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        pause(300);
    }
    saved &= saveWindow(window, folder, QStringLiteral("app_home_more"));
    if (auto* list = window.findChild<QScrollArea*>(QStringLiteral("home-dashboard-list")))
        list->verticalScrollBar()->setValue(0);
    // The second tap on the same header shuts the drawer, so the settings picture below shows the
    // settings alone.
    ShotSteps::tap(&window, QStringLiteral("pipeline-panel-header-more"));
    if (!ShotSteps::tap(&window, QStringLiteral("home-settings-header")))
        return ShotSteps::fail("no status header on the home tab");
    pause(500);
    saved &= saveWindow(window, folder, QStringLiteral("app_home_settings"));
    ShotSteps::tap(&window, QStringLiteral("home-settings-header"));
    ShotSession::settle();
    return saved;
}

// The Requests tab as a press on its bar item opens it: loaded from the test
// engine, four panels a row at 1280 px with a letter section open, and two a
// row in a narrow window.
bool takeRequestShots(QMainWindow& window, AppShell& shell, AppStartup& startup, const QDir& folder)
{
    RequestStore* requests = startup.providers().find<RequestStore>();
    // The index is looked up from the label, so reordering the tabs does not break this step. The
    // cast is there because indexOf returns a qsizetype.
    shell.tapTab(int(shell.tabLabels().indexOf(AppShell::kRequests)));
    if (!requests || !ShotSession::waitUntil([requests] { return requests->hasLoaded(); }, 30000)) {
        QTextStream(stderr) << "shots: the requests did not load" << Qt::endl;
        return false;
    }
    bool saved = true;
    RequestPage* page = shell.requestPage();
    // songs is null when there is no request page, and an unsectioned list is left alone. In both
    // cases the pictures are still taken, only without an open section.
    if (ClipListModel* songs = page ? page->panel(RequestPage::mainSongs)->model() : nullptr; songs && songs->isSectioned()) {
        if (const std::optional<QString> first = songs->sectionAt(0))
            songs->toggleSection(*first);
    }
    pause(800);
    saved &= saveWindow(window, folder, QStringLiteral("app_requests_1280x800"));
    window.resize(560, 800);
    pause(300);
    saved &= saveWindow(window, folder, QStringLiteral("app_requests_560x800"));
    // Back to the starting size, because the inspector rail picture taken later in takeAppShots
    // expects a 1280 px window.
    window.resize(1280, 800);
    ShotSession::settle();
    return saved;
}

}  // namespace

// Writes its settings to the preference file at the default path, so the profile found there gets
// these values and keeps them after the run.
bool takeAppShots(const QString& outputFolder, const QString& engineAddress)
{
    const QDir folder(outputFolder);
    {
        // The inner block destroys this store before the application is attached. Each waitFor
        // blocks until its write has finished, so the application starts with all four values in
        // place.
        JsonFilePreferenceStore preferences(JsonFilePreferenceStore::defaultPath());
        QCoro::waitFor(preferences.setString(ServerAddressSettings::kKey, engineAddress));
        // A returning host: this computer mixes, has reached its engine and goes on as a guest account.
        QCoro::waitFor(preferences.setString(ArrivalStore::kRoleKey, QStringLiteral("host")));
        QCoro::waitFor(preferences.setBool(ArrivalStore::kResolvedKey, true));
        QCoro::waitFor(preferences.setString(AccountStore::kGuidKey, QStringLiteral("a0000000-0000-4000-8000-000000000001")));
    }

    // Declared before the window so that it is destroyed after it: the application lives in the
    // window and is given a pointer to this messenger.
    LocalMethodChannelMessenger messenger;
    // An empty keyring, as a desktop's would be for this demo profile.
    messenger.setMethodCallHandler(QString::fromLatin1(ChannelNames::kTokenVault),
                                   [](const QString&, const QVariant&, MethodChannelMessenger::Reply reply) {
                                       // Success without a value is how an empty keyring answers.
                                       // The handler replies the same way to each method, so a
                                       // write to the vault succeeds but stores nothing.
                                       reply(MethodCallResult::success());
                                   });
    QMainWindow window;
    window.resize(1280, 800);
    QuorbelEventErrorHook hook = nullptr;
    const QuorbelHostContext context{kQuorbelHostAbiVersion, &window, &messenger, &hook};
    if (quorbel_app_attach(&context) != 0) {
        QTextStream(stderr) << "shots: the application did not attach" << Qt::endl;
        return false;
    }
    window.show();
    bool saved = true;
    // The first page, before the engine has answered.
    saved &= saveWindow(window, folder, QStringLiteral("app_first_page"));

    auto* startup = window.findChild<AppStartup*>();
    // A lookup rather than a stored pointer, because the shell may not exist yet at this point;
    // the wait below is what establishes that it does.
    const auto shell = [&window] { return window.findChild<AppShell*>(); };
    // If no AppStartup was found, mix stays null and the wait fails. The code after it can
    // therefore dereference both startup and the shell.
    const bool live = ShotSession::waitUntil([&] {
        const MixStore* mix = startup ? startup->providers().find<MixStore>() : nullptr;
        return shell() && mix && mix->isConnected() && !mix->segments().isEmpty();
    });
    if (!live) {
        QTextStream(stderr) << "shots: the shell did not show the live mix" << Qt::endl;
        // Kept as a record of the page the application stopped on. Its result is ignored because
        // the run has already failed.
        saveWindow(window, folder, QStringLiteral("app_stuck"));
        return false;
    }

    for (const TabShot& tab : {TabShot{"Home", "app_tab_home"}, TabShot{"Live Mix", "app_tab_live_mix_1280"},
                               TabShot{"Library", "app_tab_library"}, TabShot{"Requests", "app_tab_requests"}}) {
        shell()->selectTabByLabel(QString::fromLatin1(tab.label));
        saved &= saveWindow(window, folder, QString::fromLatin1(tab.name));
    }
    saved &= takeHomeShots(window, *shell(), folder);
    saved &= takeRequestShots(window, *shell(), *startup, folder);
    // The Requests pictures leave their own tab in front, so the mix tab has to be chosen again
    // before the inspector is shown.
    shell()->selectTabByLabel(QStringLiteral("Live Mix"));
    if (MixPage* page = shell()->mixPage()) {
        // The part under the playhead, selected as a tap in a manual view would.
        const MixSegmentView& part = startup->providers().find<MixStore>()->segments().constFirst();
        SelectedRollObject selected;
        selected.compseg = part.compsegIndex;
        selected.mainClip = part.instrumentalClipId;
        page->stores().selection().select(selected);
        saved &= saveWindow(window, folder, QStringLiteral("app_tab_live_mix_1280_inspector_rail"));
        // The selection is kept across the resize, so the same part appears first in the rail and
        // then in the sheet that replaces it at this width.
        window.resize(1000, 800);
        saved &= saveWindow(window, folder, QStringLiteral("app_tab_live_mix_1000_inspector_sheet"));
        page->stores().selection().clear();
        saved &= saveWindow(window, folder, QStringLiteral("app_tab_live_mix_1000"));
    }
    for (const QSize size : {QSize(1280, 800), QSize(1000, 700)})
        saved &= takeSizedShots(window, *shell(), *startup, folder, size);
    return saved;
}
