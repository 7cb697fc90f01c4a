/*
 * Connects the first-run wizard to the engine and the app's stores. It owns the scan store, which
 * the progress feed fills during a scan and which status replies fill on opening, after a
 * reconnect and at the end of a scan. The wizard gets its data and callbacks through `pushInputs`,
 * and its actions come back as `scan`, `done` and `igniteFirstMix`. Engine calls are coroutines
 * that can outlast this widget, so they hold a `QPointer` to it and check it before they touch
 * members after a wait.
 */
#include "widgets/onboarding/onboarding_container.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "models/onboarding/scan_status_reply.h"
#include "platform/clock.h"
#include "platform/folder_picker.h"
#include "services/library/library_feed.h"
#include "services/library/library_progress_feed.h"
#include "services/mix/launch_request.h"
#include "services/onboarding/onboarding_link.h"
#include "state/library/playlist_store.h"
#include "state/library/processing_posture_store.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "state/scan_library_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/failure_copy.h"
#include "utils/provider_registry.h"
#include "widgets/onboarding/onboarding_wizard.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/overlay/replacing_snack_bar.h"

#include <QCoroTask>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kOnboardingArea = QStringLiteral("onboarding");
const QString kStartTheMix = QStringLiteral("start the mix");

void showSnack(const QPointer<OverlayHost>& messenger, const QString& message, const QString& key, qint64 durationMs,
               bool failure)
{
    // The host can be destroyed while a coroutine waits; its `QPointer` is then null and the
    // message is dropped.
    if (!messenger)
        return;
    SnackBar snackBar{.message = message, .key = key, .durationMs = durationMs, .action = std::nullopt};
    if (failure)
        snackBar.background = Palette::kFailureSnackBar;
    messenger->showSnackBar(std::move(snackBar));
}

}  // namespace

// The clock and the clipboard aren't looked up here. Without a clock of its own the container uses
// the link's, see `clock()`.
OnboardingContainerServices OnboardingContainerServices::from(const ProviderRegistry& providers)
{
    OnboardingContainerServices services;
    services.link = OnboardingLink::from(providers);
    services.library = providers.find<LibraryFeed>();
    services.progress = providers.find<LibraryProgressFeed>();
    services.mix = providers.find<MixStore>();
    services.mixStatus = providers.find<MixStatusStore>();
    services.playlists = providers.find<PlaylistStore>();
    services.posture = providers.find<ProcessingPostureStore>();
    services.picker = providers.find<FolderPicker>();
    return services;
}

OnboardingContainer::OnboardingContainer(OnboardingContainerServices services, Options options, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _options(std::move(options))
    , _store(std::make_unique<ScanLibraryStore>())
{
    // The feed gets a reference to a store this widget owns, so the destructor has to end the
    // following.
    if (_services.progress)
        _services.progress->followScan(*_store);
    connect(_store.get(), &ChangeNotifier::changed, this, &OnboardingContainer::onStoreChanged);

    if (!_services.mix) {
        AppLog::d(kOnboardingArea,
                  QStringLiteral("no MixStore above this container — the reconnect scan re-sync is inactive (test harness?)"));
    } else {
        // The status at the start is kept, so a later signal that still reports the same status
        // isn't taken for a reconnect.
        _lastWsStatus = _services.mix->wsStatus();
        connect(_services.mix, &MixStore::connectionChanged, this, &OnboardingContainer::onConnectionChanged);
    }
    if (_services.posture)
        connect(_services.posture, &ChangeNotifier::changed, this, &OnboardingContainer::pushInputs);

    // The wizard is built with empty inputs, because `pushInputs` writes to `_wizard` and can run
    // only once that is set.
    OnboardingWizardInputs inputs;
    OnboardingWizardServices wizardServices;
    wizardServices.clock = &clock();
    wizardServices.picker = _services.picker;
    wizardServices.clipboard = _services.clipboard;
    wizardServices.mixStatus = _services.mixStatus;
    wizardServices.capabilities = _services.link.capabilities();
    // The link is captured by value, so this callback doesn't reach back into the container.
    wizardServices.requestCapabilities = [link = _services.link] { link.requestCapabilities(); };
    _wizard = new OnboardingWizard(std::move(inputs), std::move(wizardServices), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_wizard);
    pushInputs();

    // Both tasks come last because their replies can call `pushInputs`, which needs the wizard.
    // They run independently: if their replies name different folders, the one handled later is
    // remembered.
    startDetached(restoreScanStatus(), kOnboardingArea, QStringLiteral("restoring the scan status"));
    startDetached(probeResumeState(), kOnboardingArea, QStringLiteral("probing the resume state"));
}

OnboardingContainer::~OnboardingContainer()
{
    // Members are destroyed after this body, so the store is still valid here. It is cut off from
    // this widget first, so that no change it reports during the teardown starts `onStoreChanged`,
    // and then taken from the feed.
    disconnect(_store.get(), nullptr, this, nullptr);
    if (_services.progress)
        _services.progress->stopFollowingScan(*_store);
}

Clock& OnboardingContainer::clock() const
{
    if (_services.clock)
        return *_services.clock;
    return _services.link.clock();
}

bool OnboardingContainer::connected() const
{
    if (_services.mix)
        return _services.mix->isConnected();
    return _services.link.isConnected();
}

std::optional<QString> OnboardingContainer::postureName() const
{
    if (!_services.posture || !_services.posture->posture())
        return std::nullopt;
    return _services.posture->posture()->posture;
}

// Answers false or none, never true. A host named `studio-pc` gives false: the engine's files are
// on another computer. `LOCALHOST` is lowered, matches the list and gives none, as do an empty,
// invalid or hostless address, so none means that nothing was ruled out.
std::optional<bool> OnboardingContainer::localFilesystemForServerUrl(const QString& serverUrl)
{
    if (serverUrl.isEmpty())
        return std::nullopt;
    const QUrl url(serverUrl, QUrl::StrictMode);
    const QString host = url.isValid() ? url.host().toLower() : QString();
    static const QStringList kThisComputer{QStringLiteral("localhost"), QStringLiteral("127.0.0.1"),
                                           QStringLiteral("0.0.0.0"), QStringLiteral("::1")};
    if (host.isEmpty() || kThisComputer.contains(host))
        return std::nullopt;
    return false;
}

void OnboardingContainer::pushInputs()
{
    // The whole set is built anew each time, so a caller changes its own field and calls this
    // without knowing the rest. `progress` points into the store and isn't a copy.
    OnboardingWizardInputs inputs;
    inputs.progress = &_store->progress();
    inputs.onScan = [this](const QString& folder) { scan(folder); };
    inputs.onDone = [this] { startDetached(done(), kOnboardingArea, QStringLiteral("leaving onboarding")); };
    inputs.onStartMix = [this] { return igniteFirstMix(); };
    inputs.initialDirectory = _rememberedFolder;
    inputs.localFilesystem = localFilesystemForServerUrl(_services.link.serverUrl());
    inputs.posture = postureName();
    _wizard->setInputs(std::move(inputs));
}

void OnboardingContainer::rememberDirectory(const std::optional<QString>& directory)
{
    // A reply without a folder never erases one already known, and the same folder again doesn't
    // push the inputs a second time.
    if (!directory || directory == _rememberedFolder)
        return;
    _rememberedFolder = directory;
    pushInputs();
}

QCoro::Task<void> OnboardingContainer::restoreScanStatus()
{
    QPointer<OnboardingContainer> self(this);
    if (!_services.library)
        co_return;
    QCoro::Task<EngineResult<ScanStatusReply>> asking = _services.library->requests().getScanStatus();
    const EngineResult<ScanStatusReply> reply = co_await asking;
    if (!reply.ok()) {
        AppLog::d(kOnboardingArea, QStringLiteral("get_scan_status restore skipped"), reply.error().detail());
        co_return;
    }
    // The widget may have been deleted during the wait, so members are off limits until this
    // check. The failure branch above can run before it because it only logs.
    if (!self)
        co_return;
    rememberDirectory(reply->directory);
    // The option `showSummary` is passed on here alone; the later status calls use the default.
    _store->recordScanStatus(*reply, _options.showSummary);
}

QCoro::Task<void> OnboardingContainer::probeResumeState()
{
    QPointer<OnboardingContainer> self(this);
    // Works like `restoreScanStatus`, but records what the engine can resume instead of the scan's
    // status.
    if (!_services.library)
        co_return;
    QCoro::Task<EngineResult<CapabilitiesResume>> asking = _services.library->requests().probeLibraryResume();
    const EngineResult<CapabilitiesResume> reply = co_await asking;
    if (!reply.ok()) {
        AppLog::d(kOnboardingArea, QStringLiteral("get_engine_capabilities resume probe skipped"), reply.error().detail());
        co_return;
    }
    if (!self)
        co_return;
    rememberDirectory(reply->directory);
    _store->recordEngineCapabilities(reply->resume);
}

void OnboardingContainer::onConnectionChanged()
{
    const QString status = _services.mix ? _services.mix->wsStatus() : QString();
    // Acts on the step into connected, not on the state itself: from another status to connected
    // asks for a re-sync, while connected to connected does nothing. The last status is updated in
    // both cases, or the next drop and return couldn't be told apart.
    if (status == MixStore::kStatusConnected && _lastWsStatus != status)
        startDetached(resyncScanAfterReconnect(), kOnboardingArea, QStringLiteral("re-syncing the scan after a reconnect"));
    _lastWsStatus = status;
}

QCoro::Task<void> OnboardingContainer::resyncScanAfterReconnect()
{
    QPointer<OnboardingContainer> self(this);
    const ScanStage stage = _store->stage();
    // Only a scan that the store believes to be under way can have missed events while the link
    // was down. Other stages keep what they show.
    if ((stage != ScanStage::scanning && stage != ScanStage::preparing) || !_services.library)
        co_return;
    QCoro::Task<EngineResult<ScanStatusReply>> asking = _services.library->requests().getScanStatus();
    const EngineResult<ScanStatusReply> reply = co_await asking;
    if (!reply.ok()) {
        AppLog::w(kOnboardingArea, QStringLiteral("reconnect scan re-sync failed"), reply.error().detail());
        co_return;
    }
    if (!self)
        co_return;
    // The request got through but the engine answered no, so the store is left as it was.
    if (!reply->success) {
        AppLog::w(kOnboardingArea, QStringLiteral("reconnect scan re-sync refused"), QStringLiteral("status: ") + reply->status);
        co_return;
    }
    rememberDirectory(reply->directory);
    // Three outcomes for a scan that was under way: it still runs, and its status is recorded; it
    // ended during the gap, and its summary stands in for the missed final event; or it neither
    // runs nor has a summary, which is recorded as an interruption so that the screen doesn't wait
    // forever.
    if (reply->running)
        _store->recordScanStatus(*reply);
    else if (reply->summary)
        _store->recordSummary(*reply->summary);
    else
        _store->recordError(kInterruptedMessage, QStringLiteral("scan_interrupted"));
}

void OnboardingContainer::onStoreChanged()
{
    if (_summaryFetched)
        return;
    const ScanStage stage = _store->stage();
    if (stage != ScanStage::completed && stage != ScanStage::cloudError)
        return;
    // Set before the task starts, because `enrichSummary` records into the same store and that
    // change can lead back here. Without the flag each answer could trigger another request.
    // `scan` clears it for the next run.
    _summaryFetched = true;
    startDetached(enrichSummary(), kOnboardingArea, QStringLiteral("fetching the scan summary"));
}

QCoro::Task<void> OnboardingContainer::enrichSummary()
{
    QPointer<OnboardingContainer> self(this);
    if (!_services.library)
        co_return;
    const QPointer<LibraryFeed> library = _services.library;
    // Taken before the first wait, since `clock()` reads members of this widget.
    Clock& timers = clock();
    QCoro::Task<EngineResult<ScanStatusReply>> asking = library->requests().getScanStatus();
    EngineResult<ScanStatusReply> reply = co_await asking;
    // The end can reach the store while the engine still reports the scan as running. One pause
    // and one more request cover this; the second answer is used whatever it says, and there is no
    // third.
    if (reply.ok() && reply->running) {
        QCoro::Task<void> pause = timers.sleep(kSummaryRetryMs);
        co_await pause;
        if (!self || !library)
            co_return;
        QCoro::Task<EngineResult<ScanStatusReply>> again = library->requests().getScanStatus();
        reply = co_await again;
    }
    if (!reply.ok()) {
        AppLog::w(kOnboardingArea, QStringLiteral("summary enrichment failed (summary counts already shown)"),
                  reply.error().detail());
        co_return;
    }
    if (!self)
        co_return;
    rememberDirectory(reply->directory);
    _store->recordScanStatus(*reply);
}

void OnboardingContainer::scan(const QString& folder)
{
    // Cleared before sending, so that the end of this new scan fetches its own summary.
    _summaryFetched = false;
    startDetached(sendScan(folder), kOnboardingArea, QStringLiteral("starting a scan"));
}

// The folder is taken by value: it then lives in the coroutine's frame, while a reference could
// dangle after the first wait.
QCoro::Task<void> OnboardingContainer::sendScan(QString folder)
{
    if (!_services.library) {
        // With no library feed nothing could report back, so the error is recorded here for the
        // wizard to show.
        _store->recordError(QStringLiteral("transport: not connected"));
        co_return;
    }
    QCoro::Task<EngineResult<void>> sending = _services.library->sendScanAndMatchLibrary(folder, _store.get());
    const EngineResult<void> sent = co_await sending;
    // A refusal isn't logged; only transport errors are. No member is used after the wait, so this
    // needs no check that the widget still lives.
    if (!sent.ok() && !sent.error().isRefusal())
        AppLog::w(kOnboardingArea, QStringLiteral("scan_and_match_library transport error (already surfaced via the scan store)"),
                  sent.error().detail());
}

QCoro::Task<void> OnboardingContainer::done()
{
    QPointer<OnboardingContainer> self(this);
    // The first run is marked before `onDone` is called, and `onDone` is skipped if the page has
    // gone by then.
    if (_options.markFirstRun) {
        QCoro::Task<void> marking = _options.markFirstRun();
        co_await marking;
    }
    if (self && _options.onDone)
        _options.onDone();
}

QCoro::Task<void> OnboardingContainer::igniteFirstMix()
{
    QPointer<OnboardingContainer> self(this);
    // What the later steps need is copied now, so that failures can be reported and the mix
    // followed after this page is gone. `wasConnected` records the link as it was at the press, so
    // the failure sentences don't depend on a change during the wait.
    const QPointer<OverlayHost> messenger = OverlayHost::of(this);
    const bool wasConnected = connected();
    const QPointer<PlaylistStore> playlists = _services.playlists;
    const OnboardingLink link = _services.link;
    const std::function<QCoro::Task<void>()> markFirstRun = _options.markFirstRun;

    std::optional<QString> cause;
    if (!playlists) {
        cause = FailureCopy::kTryAgain;
    } else {
        try {
            // An empty selection is what the failure message below calls Everything. It has to be
            // stored before the mix is started; if that fails, `cause` is set and no start is
            // sent.
            QCoro::Task<bool> selecting = playlists->setMixSelection({});
            const bool selected = co_await selecting;
            if (!selected && playlists) {
                // `error` refers to text inside the store, so it is copied into `cause` before
                // `clearActionError` runs. A blank error, or a store destroyed during the wait,
                // gives the general "try again" text.
                const std::optional<QString>& error = playlists->actionError();
                cause = error && !error->trimmed().isEmpty() ? *error : FailureCopy::kTryAgain;
                playlists->clearActionError();
            } else if (!selected) {
                cause = FailureCopy::kTryAgain;
            }
        } catch (const std::exception& error) {
            AppLog::e(kOnboardingArea, QStringLiteral("first-mix Everything write failed"), QString::fromUtf8(error.what()));
            cause = FailureCopy::userMessageFor(std::current_exception(), kStartTheMix, wasConnected);
        }
    }
    if (cause) {
        showSnack(messenger, ProductCopy::mixLaunchSelectionFailed(QStringLiteral("Everything"), *cause), kMixStartErrorKey,
                  SnackBar::kDefaultDurationMs, true);
        co_return;
    }
    if (!self)
        co_return;

    QCoro::Task<EngineResult<MixStartReply>> starting = link.startMixOnEverything();
    const EngineResult<MixStartReply> reply = co_await starting;
    // Transport failures are shown even if this page has gone, because the messenger is held
    // separately. A refusal is shown only while the page is still there, with the engine's own
    // sentence if it has one.
    if (!reply.ok() && !reply.error().isRefusal()) {
        AppLog::e(kOnboardingArea, QStringLiteral("first-mix ignition failed"), reply.error().detail());
        showSnack(messenger, FailureCopy::sentenceFor(reply.error(), kStartTheMix, wasConnected), kMixStartErrorKey,
                  SnackBar::kDefaultDurationMs, true);
        co_return;
    }
    if (!self)
        co_return;
    if (!reply.ok()) {
        showSnack(messenger, reply.error().sentence().value_or(QStringLiteral("Couldn't start the mix. Try again.")),
                  kMixStartErrorKey, SnackBar::kDefaultDurationMs, true);
        co_return;
    }

    // Reached only when the engine accepted the start, so a failed attempt leaves the first run
    // unmarked.
    if (markFirstRun) {
        QCoro::Task<void> marking = markFirstRun();
        co_await marking;
    }
    if (!self)
        co_return;
    showSnack(messenger, QStringLiteral("Your mix starts playing once its first parts are built."), kMixStartedKey,
              kStartedSnackMs, false);
    // The root gate may replace this page now: nothing below touches it.
    if (const std::function<void()> started = _options.onStartedMix)
        started();
    // From here on the coroutine works with its own copies of the link and the messenger. The
    // snack bar above promised that playback will follow; if the wait ends without it, the message
    // below replaces that promise and tells the user to press play.
    QCoro::Task<bool> playing = playLaunchedMix(link.link(), kPlayMinSurplus, std::chrono::milliseconds(kPlayPollMs),
                                                std::chrono::milliseconds(kPlayTimeoutMs));
    const bool played = co_await playing;
    if (!played) {
        showReplacingSnackBar(messenger, QStringLiteral("The mix isn't ready to play yet. Wait a minute, then press play."),
                              kPlayTimeoutKey, kPlayTimeoutSnackMs);
    }
}
