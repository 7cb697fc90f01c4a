/*
 * Turns the home tab's button presses into requests to the services, mostly as detached
 * coroutines. A public method gathers what its action needs and passes it by value to a free
 * coroutine in the unnamed namespace, so the coroutine never touches the actions object after
 * that. The coroutine awaits the reply, then reports it in a snack bar, updates a store, or both.
 * Stores and the overlay are held as `QPointer`, which becomes null when its object is destroyed,
 * so they can be tested again after a wait. Saved-mix actions go through `MixSwitcher` instead,
 * with services assembled anew for each call.
 */
#include "widgets/home/home_dashboard_actions.h"

#include "widgets/home/home_log_tag.h"
#include "generated/product_copy.h"
#include "services/library/library_feed.h"
#include "services/saved_mixes/saved_mix_requests.h"
#include "services/workers/worker_requests.h"
#include "state/library/catalog_processing_store.h"
#include "state/library/playlist_store.h"
#include "state/mix_library_store.h"
#include "state/mix_store.h"
#include "state/scan_library_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/failure_copy.h"
#include "utils/provider_registry.h"
#include "widgets/home/stop_processing_message.h"
#include "widgets/onboarding/onboarding_container.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/overlay/page_pusher.h"
#include "widgets/overlay/replacing_snack_bar.h"
#include "widgets/saved_mixes/mix_switcher.h"
#include "widgets/shell/app_shell.h"

#include <QCoroTask>

#include <memory>

namespace {


MixSwitcher::Services switcherServices(const HomeDashboardActions::Services& services)
{
    return MixSwitcher::Services{
        .requests = services.savedMixes,
        .mixes = services.mixLibrary,
        .mix = services.mix,
        .clock = services.clock,
    };
}

QPointer<OverlayHost> messengerOf(const QPointer<QWidget>& view)
{
    return OverlayHost::of(view);
}

// `connected` was read by the caller when the action began, so the sentence is built from the
// link's state at that time, not at the time of the failure.
void showFailure(const QPointer<OverlayHost>& messenger, const EngineFailure& failure, const QString& inWords,
                 bool connected, const QString& key)
{
    showReplacingSnackBar(messenger, FailureCopy::sentenceFor(failure, inWords, connected), key,
                          SnackBar::kDefaultDurationMs, true);
}

// The parameters are taken by value because the coroutine can outlive the call that started it;
// references to the caller's values would dangle after the first suspension.
QCoro::Task<> reconnectAudioReported(QPointer<OverlayHost> messenger, WorkerRequests* workers, bool connected)
{
    showReplacingSnackBar(messenger, QStringLiteral("Restarting the audio engine…"),
                          HomeDashboardActions::kReconnectAudioFired, HomeDashboardActions::kNoticeMs);
    // This starting value stands when there is no service to ask, so a missing service is reported
    // through the same path as a failed request. The other coroutines here that start from
    // `notConnected` work the same way.
    EngineResult<void> done = EngineFailure::notConnected();
    if (workers) {
        QCoro::Task<EngineResult<void>> request = workers->reconnectAudio();
        done = co_await std::move(request);
    }
    if (!done.ok())
        showFailure(messenger, done.error(), QStringLiteral("reconnect the audio"), connected,
                    HomeDashboardActions::kReconnectAudioError);
}

QCoro::Task<> resumeReported(QPointer<OverlayHost> messenger, QPointer<LibraryFeed> library, QString directory,
                             bool connected)
{
    // Shown before the request goes out, so the press is answered at once. A failure later
    // replaces this notice; success adds nothing.
    showReplacingSnackBar(messenger, QStringLiteral("Picking your library back up. This runs in the background."),
                          HomeDashboardActions::kResumeStarted, HomeDashboardActions::kNoticeMs);
    EngineResult<void> started = EngineFailure::notConnected();
    if (library) {
        QCoro::Task<EngineResult<void>> request = library->sendScanAndMatchLibrary(directory, nullptr);
        started = co_await std::move(request);
    }
    if (!started.ok())
        showFailure(messenger, started.error(), QStringLiteral("resume preparing"), connected,
                    HomeDashboardActions::kResumeError);
}

// Asks the host to stop preparing and tells apart three results: no usable reply, a reply that
// latched the stop, and a reply that didn't. The last two share one snack bar, whose text is made
// from the reply.
QCoro::Task<> stopReported(QPointer<OverlayHost> messenger, QPointer<LibraryFeed> library,
                           QPointer<CatalogProcessingStore> processing)
{
    EngineResult<StopProcessingReply> reply = EngineFailure::notConnected();
    if (library) {
        QCoro::Task<EngineResult<StopProcessingReply>> request = library->requests().sendStopCatalogProcessing();
        reply = co_await std::move(request);
    }
    if (!reply.ok()) {
        AppLog::w(QStringLiteral("catalog-processing"), QStringLiteral("stop_catalog_processing failed"),
                  reply.error().detail());
        // The text asks the user to look instead of saying that preparing goes on, because without
        // a reply it isn't known whether the stop took effect.
        showReplacingSnackBar(messenger,
                              QStringLiteral("No reply from the host. Check the connection, then see whether preparing stopped."),
                              HomeDashboardActions::kStopProcessingFailed, HomeDashboardActions::kNoticeMs, true);
        co_return;
    }
    // Only a latched stop marks the store. `processing` is tested here, after the wait, since the
    // store may have been destroyed in the meantime.
    if (reply->latched() && processing)
        processing->markUserStopped(true);
    showReplacingSnackBar(messenger, stopProcessingMessage(*reply), HomeDashboardActions::kStopProcessingResult,
                          HomeDashboardActions::kStopResultMs);
}

// "process_now" took the work on. An answer whose status is "success" is
// read as a refusal by the request, but it says the same.
bool processingStarted(const EngineResult<ProcessNowStarted>& reply)
{
    if (reply.ok())
        return true;
    // Not every error carries a refusal, so its presence is tested first. An error with no refusal
    // gives false, a refusal with status "success" gives true, and one with any other status gives
    // false.
    const std::optional<ReplyFailure>& refusal = reply.error().refusal();
    return refusal && refusal->status() == QStringLiteral("success");
}

// Sends the hand start and shows no snack bar, whatever the outcome. The store is changed only
// when the work was taken on.
QCoro::Task<> processNowFollowed(QPointer<LibraryFeed> library, QPointer<CatalogProcessingStore> processing)
{
    if (!library)
        co_return;
    QCoro::Task<EngineResult<ProcessNowStarted>> request = library->requests().sendProcessNow();
    const EngineResult<ProcessNowStarted> reply = co_await std::move(request);
    if (!processingStarted(reply) || !processing)
        co_return;
    // Undoes the mark that `stopReported` sets and clears the gave-up state. Both wait for an
    // accepted start, so a refused or failed one leaves the earlier state standing.
    processing->markUserStopped(false);
    processing->clearGaveUp();
}

// Sends the whole new selection, not just the addition: a lane of A and B with playlist C goes out
// as A, B, C. `mainLane` is this coroutine's own copy, so appending to it leaves the caller's list
// as it was.
QCoro::Task<> addToMainLaneReported(QPointer<OverlayHost> messenger, QPointer<PlaylistStore> playlists, QString playlist,
                                    QStringList mainLane)
{
    mainLane.append(playlist);
    QCoro::Task<bool> selecting = playlists->setMainSelection(mainLane);
    const bool added = co_await std::move(selecting);
    // The store is tested again after the wait, because the outcome and the error below are read
    // from it.
    if (added || !playlists)
        co_return;
    // An unknown outcome isn't reported as a failure, since the playlist may have been added after
    // all.
    if (playlists->actionOutcomeUnknown()) {
        showReplacingSnackBar(messenger, QStringLiteral("Checking that the playlist was added…"),
                              HomeDashboardActions::kLivePoolAddChecking, HomeDashboardActions::kNoticeMs);
    } else {
        const QString cause = playlists->actionError().value_or(FailureCopy::kTryAgain);
        showReplacingSnackBar(messenger, ProductCopy::homeLivePoolAddFailed(playlist, cause),
                              HomeDashboardActions::kLivePoolAddFailed, SnackBar::kDefaultDurationMs, true);
    }
    // Cleared last, because the branches above still read the outcome and the error from the
    // store.
    playlists->clearActionError();
}

}  // namespace

// Looks up each service once, except the onboarding services, which are gathered when the page is
// opened. That callback keeps a reference to `providers`, so the registry must outlive it.
HomeDashboardActions::Services HomeDashboardActions::Services::from(const ProviderRegistry& providers)
{
    return Services{
        .savedMixes = providers.find<SavedMixRequests>(),
        .mixLibrary = providers.find<MixLibraryStore>(),
        .mix = providers.find<MixStore>(),
        .playlists = providers.find<PlaylistStore>(),
        .processing = providers.find<CatalogProcessingStore>(),
        .library = providers.find<LibraryFeed>(),
        .workers = providers.find<WorkerRequests>(),
        .transport = TransportGestures::from(providers),
        .pages = providers.find<PagePusher>(),
        .onboarding = [&providers] { return OnboardingContainerServices::from(providers); },
        .clock = nullptr,
    };
}

HomeDashboardActions::HomeDashboardActions(Services services, std::function<void(const QString& label)> selectTab,
                                           QWidget* view)
    : _services(std::move(services))
    , _selectTab(std::move(selectTab))
    , _view(view)
{
}

// Asks the switcher's services, so these actions judge the connection by the same test as the mix
// switcher.
bool HomeDashboardActions::connected() const
{
    return switcherServices(_services).connected();
}

// With no store at hand, the name is chosen as if no mixes were saved.
QString HomeDashboardActions::nextDefaultMixNameNow() const
{
    return MixSwitcher::nextDefaultMixName(_services.mixLibrary ? _services.mixLibrary->mixes() : QList<SavedMix>());
}

// Does nothing once the view is gone, even if the store is still there.
void HomeDashboardActions::refreshMixLibrary()
{
    if (_view && _services.mixLibrary)
        startDetached(_services.mixLibrary->refresh(), kHomeLogTag, QStringLiteral("refreshing the saved mixes"));
}

void HomeDashboardActions::newMix(const QString& name)
{
    startDetached(MixSwitcher::newMix(MixSwitcher::Audience::of(_view), switcherServices(_services), name), kHomeLogTag,
                  QStringLiteral("new_mix"));
}

void HomeDashboardActions::loadMix(const QString& name)
{
    startDetached(MixSwitcher::loadMix(switcherServices(_services), name), kHomeLogTag, QStringLiteral("load_mix"));
}

void HomeDashboardActions::openMixSwitcher()
{
    MixSwitcher::openMixSwitcher(_view, switcherServices(_services));
}

void HomeDashboardActions::duplicateMix(const QString& name)
{
    startDetached(MixSwitcher::duplicateMix(MixSwitcher::Audience::of(_view), switcherServices(_services), name),
                  kHomeLogTag, QStringLiteral("duplicate_mix"));
}

void HomeDashboardActions::deleteMix(const QString& name)
{
    startDetached(MixSwitcher::deleteMix(MixSwitcher::Audience::of(_view), switcherServices(_services), name), kHomeLogTag,
                  QStringLiteral("delete_mix"));
}

void HomeDashboardActions::renameMix(const QString& name, const QString& newName)
{
    startDetached(
        MixSwitcher::renameMix(MixSwitcher::Audience::of(_view), switcherServices(_services), name, newName), kHomeLogTag,
        QStringLiteral("rename_mix"));
}

void HomeDashboardActions::play()
{
    _services.transport.play();
}

void HomeDashboardActions::pause()
{
    _services.transport.pause();
}

void HomeDashboardActions::reconnectAudio()
{
    startDetached(reconnectAudioReported(messengerOf(_view), _services.workers, connected()), kHomeLogTag,
                  QStringLiteral("reconnect_audio"));
}

void HomeDashboardActions::openLibrary()
{
    if (_selectTab)
        _selectTab(AppShell::kLibrary);
}

// Opens the onboarding page over the current one. Without a pusher or an onboarding factory it
// returns before making anything.
void HomeDashboardActions::openOnboarding()
{
    if (!_services.pages || !_services.onboarding)
        return;
    // The page is made after its callbacks, which close it once it is there.
    auto page = std::make_shared<QPointer<QWidget>>();
    // A copy is captured in place of `this`, so the page's callbacks still work after the actions
    // object is destroyed.
    const std::function<void(const QString&)> selectTab = _selectTab;
    OnboardingContainer::Options options{
        .onDone =
            [page] {
                // The holder is a `QPointer`, so a page already destroyed is skipped.
                // `deleteLater` waits for the event loop, which lets a callback called from the
                // page's own code return before the page goes.
                if (*page)
                    (*page)->deleteLater();
            },
        .markFirstRun = nullptr,
        .onStartedMix =
            [page, selectTab] {
                // The page is still alive when the tab is switched below, because its deletion is
                // only queued here.
                if (*page)
                    (*page)->deleteLater();
                if (selectTab)
                    selectTab(AppShell::kLiveMix);
            },
        .showSummary = false,
    };
    // The callbacks share ownership of the holder, but the holder doesn't own the page, so page
    // and callbacks don't keep each other alive.
    auto* container = new OnboardingContainer(_services.onboarding(), std::move(options));
    *page = container;
    _services.pages->pushPage(container);
}

void HomeDashboardActions::resumeLibrary()
{
    const std::optional<QString> directory =
        _services.mix ? _services.mix->libraryResume().directory : std::optional<QString>();
    // A missing mix store, no saved directory and an empty one all lead to onboarding, where there
    // is no folder to resume from.
    if (!directory || directory->isEmpty()) {
        openOnboarding();
        return;
    }
    startDetached(resumeReported(messengerOf(_view), _services.library, *directory, connected()), kHomeLogTag,
                  QStringLiteral("resuming the library"));
}

void HomeDashboardActions::stopProcessing()
{
    startDetached(stopReported(messengerOf(_view), _services.library, _services.processing), kHomeLogTag,
                  QStringLiteral("stop_catalog_processing"));
}

void HomeDashboardActions::processNow()
{
    startDetached(processNowFollowed(_services.library, _services.processing), kHomeLogTag, QStringLiteral("process_now"));
}

void HomeDashboardActions::addPlaylistToLiveMix(const QString& playlist, const QStringList& mainLane)
{
    // A playlist already in the lane is left alone without a message, so the lane never gets it
    // twice from here. The test uses the list the caller passed, not the store's present
    // selection.
    if (mainLane.contains(playlist) || !_services.playlists)
        return;
    startDetached(addToMainLaneReported(messengerOf(_view), _services.playlists, playlist, mainLane), kHomeLogTag,
                  QStringLiteral("adding a playlist to the live mix"));
}
