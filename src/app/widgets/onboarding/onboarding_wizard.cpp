/*
 * Runs the first-run flow as a stack of pages chosen from the latest scan snapshot. A change of
 * the followed progress, the capability report or the inputs ends in refresh(), which picks the
 * screen, gets its page and hands it the new state. User actions go the other way: signals of the
 * pages reach scanPath(), startScan() or igniteFirstMix(), which call the container's callbacks.
 * The folder text lives in the folder screen's field, while the result of its check and the state
 * of the picker are kept here; folderView() joins them for display.
 */
#include "widgets/onboarding/onboarding_wizard.h"

#include "platform/clipboard.h"
#include "platform/folder_picker.h"
#include "state/mix_status_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "widgets/onboarding/folder_screen.h"
#include "widgets/onboarding/live_scan_screen.h"
#include "widgets/onboarding/mid_scan_hatch.h"
#include "widgets/onboarding/onboarding_blocks.h"
#include "widgets/onboarding/scan_outcome_page.h"

#include <QCoroTask>
#include <QFileInfo>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const QString kOnboardingTag = QStringLiteral("onboarding");

// One shared default state stands in while there is no snapshot, so users of snapshot() can
// dereference it without a null test.
const OnboardingWizard::Snapshot& idleSnapshot()
{
    static const OnboardingWizard::Snapshot idle = std::make_shared<const ScanProgressState>();
    return idle;
}

const EngineCapabilityReport& defaultReport()
{
    static const EngineCapabilityReport report;
    return report;
}

}  // namespace

OnboardingWizard::OnboardingWizard(OnboardingWizardInputs inputs, OnboardingWizardServices services, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _services(std::move(services))
    , _stack(new QStackedWidget(this))
    , _folder(new FolderScreen())
    , _folderPage(OnboardingBlocks::centredScrollable(_folder, _stack))
    , _pathCheckTimer(_services.clock ? *_services.clock : Clock::system())
    , _capabilityTimer(_services.clock ? *_services.clock : Clock::system())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_stack);
    _stack->addWidget(_folderPage);

    // An engine elsewhere shows the typed field from the start, and no picker.
    _manualEntry = !localFilesystem();
    // The field is filled and checked before the signals are connected, so this first text does
    // not reach onPathChanged() and its delayed check.
    _folder->pathField()->setText(_inputs.initialDirectory.value_or(QString()));
    checkPathNow();

    connect(_folder, &FolderScreen::pathEdited, this, &OnboardingWizard::onPathChanged);
    connect(_folder, &FolderScreen::chooseFolderPressed, this,
            [this] { startDetached(pickFolder(), kOnboardingTag, QStringLiteral("Choosing a folder")); });
    connect(_folder, &FolderScreen::manualTogglePressed, this, [this] {
        _manualEntry = !_manualEntry;
        _pickerError.clear();
        refreshFolder();
    });
    connect(_folder, &FolderScreen::scanPressed, this, &OnboardingWizard::scanPath);
    connect(_folder, &FolderScreen::skipPressed, this, [this] {
        if (_inputs.onDone)
            _inputs.onDone();
    });
    // The signal brings its own folder, which startScan() also writes to the field; the scan
    // button instead sends what the field holds.
    connect(_folder, &FolderScreen::resumePressed, this, &OnboardingWizard::startScan);
    if (_services.capabilities)
        connect(_services.capabilities, &ChangeNotifier::changed, this, &OnboardingWizard::refresh);
    if (_services.mixStatus)
        connect(_services.mixStatus, &ChangeNotifier::changed, this, [this] {
            // Only the label of a mix being started needs pushing here; at other times
            // refreshOutcome() reads the current label itself.
            if (_igniting && _outcome)
                _outcome->setIgniting(true, activationLabel());
        });

    // follow() comes first because the other two read the snapshot through _progress. The timer is
    // synced by hand as well: a scan that is already preparing songs may publish no change that
    // would start it.
    follow(_inputs.progress);
    syncCapabilityRefresh();
    refresh();
}

OnboardingWizard::~OnboardingWizard() = default;

void OnboardingWizard::setInputs(OnboardingWizardInputs inputs)
{
    // The old directory and the old progress have to be compared before the move below replaces
    // them.
    const std::optional<QString> previousDirectory = _inputs.initialDirectory;
    const bool otherProgress = inputs.progress != _inputs.progress;
    _inputs = std::move(inputs);
    if (otherProgress) {
        follow(_inputs.progress);
        syncCapabilityRefresh();
    }
    const QString directory = _inputs.initialDirectory.value_or(QString());
    // A folder fills the field only when it is newly named and the field is blank. If the engine
    // named /a before and the user cleared the field, a second /a leaves it empty, while /b fills
    // it.
    if (!directory.isEmpty() && _inputs.initialDirectory != previousDirectory && path().isEmpty()) {
        setPath(directory);
        checkPathNow();
    }
    refresh();
}

QString OnboardingWizard::path() const
{
    return _folder->pathField()->text().trimmed();
}

OnboardingWizard::Snapshot OnboardingWizard::snapshot() const
{
    // _progress is a guarded pointer, so a progress object that was destroyed reads as idle, just
    // like one that holds no snapshot.
    if (_progress && _progress->value())
        return _progress->value();
    return idleSnapshot();
}

void OnboardingWizard::follow(const PublishedValue<Snapshot>* progress)
{
    // Without the disconnect the earlier progress would go on triggering refreshes. Null is
    // accepted and leaves the wizard on the idle snapshot.
    if (_progress)
        disconnect(_progress, nullptr, this, nullptr);
    _progress = progress;
    if (progress)
        connect(progress, &ChangeNotifier::changed, this, &OnboardingWizard::progressChanged);
}

void OnboardingWizard::progressChanged()
{
    syncCapabilityRefresh();
    refresh();
}

void OnboardingWizard::refresh()
{
    const Snapshot state = snapshot();
    _screen = screenFor(state);
    // pageFor() creates a page on first use, so it must run before refreshOutcome(), which relies
    // on _outcome being set, and before liveScreen(), which returns the pointer stored there.
    QWidget* page = pageFor(_screen);
    if (_stack->currentWidget() != page)
        _stack->setCurrentWidget(page);
    if (_screen == OnboardingScreen::folder) {
        refreshFolder();
        return;
    }
    if (_screen == OnboardingScreen::outcome) {
        refreshOutcome(state);
        return;
    }
    if (LiveScanScreen* live = liveScreen(_screen)) {
        const EngineCapabilityReport& report = _services.capabilities ? _services.capabilities->value() : defaultReport();
        live->showState(*state, report);
        live->hatch()->setIgniting(_igniting);
    }
}

OnboardingScreen OnboardingWizard::screenFor(const Snapshot& state) const
{
    // The shared pointers are compared, so a new completed snapshot brings the outcome page back
    // even when its counts are the same. A failed scan is not covered by the dismissal.
    if (state->stage == ScanStage::completed && state == _dismissedSnapshot)
        return OnboardingScreen::folder;
    return onboardingScreenFor(state->stage);
}

void OnboardingWizard::refreshOutcome(const Snapshot& state)
{
    const EngineCapabilityReport& report = _services.capabilities ? _services.capabilities->value() : defaultReport();
    _outcome->showOutcome(state, report, _inputs.posture);
    // Retry goes through scanPath(), which sends the field's text, so it is offered only when
    // there is text to send.
    _outcome->setRetryAvailable(!path().isEmpty());
    _outcome->setIgniting(_igniting, activationLabel());
}

QString OnboardingWizard::activationLabel() const
{
    if (_services.mixStatus) {
        if (std::optional<QString> label = _services.mixStatus->activationLabel())
            return *label;
    }
    return kStartingMixLabel;
}

void OnboardingWizard::refreshFolder()
{
    _folder->showView(folderView());
}

FolderScreenView OnboardingWizard::folderView() const
{
    FolderScreenView view;
    view.path = path();
    view.manualEntry = _manualEntry;
    view.pickerUnavailable = _pickerUnavailable;
    view.pickerOffered = localFilesystem() && !_pickerUnavailable;
    // An absent value is not equal to false, so only an engine known to be elsewhere sets this.
    view.engineElsewhere = _inputs.localFilesystem == false;
    view.pathHint = localFilesystem() ? QStringLiteral("For example, /home/you/Music") : QStringLiteral("Folder path");
    view.pickerError = _pickerError;
    view.pathError = _pathError;
    // For an engine elsewhere _pathError stays empty after a check, so a path that is not blank is
    // enough to scan.
    view.canScan = !view.path.isEmpty() && _pathError.isEmpty();
    view.resume = snapshot()->resume;
    return view;
}

QWidget* OnboardingWizard::pageFor(OnboardingScreen screen)
{
    switch (screen) {
    case OnboardingScreen::folder: return _folderPage;
    case OnboardingScreen::scanning:
    case OnboardingScreen::preparing: {
        const bool preparing = screen == OnboardingScreen::preparing;
        // A reference to the member, so the assignment below stores the page for later calls and
        // each phase gets its page built once.
        QWidget*& page = preparing ? _preparingPage : _scanningPage;
        if (!page) {
            auto* live = new LiveScanScreen(preparing ? LiveScanScreen::Phase::preparing : LiveScanScreen::Phase::scanning);
            connect(live->hatch(), &MidScanHatch::playPressed, this, &OnboardingWizard::igniteFirstMix);
            connect(live->hatch(), &MidScanHatch::continuePressed, this, [this] {
                if (_inputs.onDone)
                    _inputs.onDone();
            });
            (preparing ? _preparing : _scanning) = live;
            // The stack holds the scrollable wrapper while _scanning and _preparing point to the
            // screen inside it, which is why each phase keeps two pointers.
            page = OnboardingBlocks::centredScrollable(live, _stack);
            _stack->addWidget(page);
        }
        return page;
    }
    case OnboardingScreen::outcome:
        if (!_outcome) {
            _outcome = new ScanOutcomePage(_services.clipboard ? *_services.clipboard : Clipboard::system(), _stack);
            connect(_outcome, &ScanOutcomePage::playPressed, this, &OnboardingWizard::igniteFirstMix);
            connect(_outcome, &ScanOutcomePage::retryPressed, this, &OnboardingWizard::scanPath);
            for (auto signal : {&ScanOutcomePage::donePressed, &ScanOutcomePage::skipPressed})
                connect(_outcome, signal, this, [this] {
                    if (_inputs.onDone)
                        _inputs.onDone();
                });
            connect(_outcome, &ScanOutcomePage::pickAnotherPressed, this, [this](const Snapshot& shown) {
                // The snapshot the page was showing is remembered, not the current one, so a
                // result published in the meantime is not dismissed unseen.
                _dismissedSnapshot = shown;
                refresh();
            });
            _stack->addWidget(_outcome);
        }
        return _outcome;
    }
    return _folderPage;
}

LiveScanScreen* OnboardingWizard::liveScreen(OnboardingScreen screen)
{
    if (screen == OnboardingScreen::scanning)
        return _scanning;
    if (screen == OnboardingScreen::preparing)
        return _preparing;
    return nullptr;
}

void OnboardingWizard::setPath(const QString& path)
{
    _folder->pathField()->setText(path);
}

void OnboardingWizard::onPathChanged()
{
    // The view follows the text at once, but the disk is looked at only 250 ms later. The second
    // refresh is needed because checkPathNow() stores its result without showing it.
    refreshFolder();
    _pathCheckTimer.start(kPathCheckDelayMs, [this] {
        checkPathNow();
        refreshFolder();
    });
}

void OnboardingWizard::checkPathNow()
{
    // A check made now replaces the delayed one. An empty field is no error here, since canScan
    // already rules it out; a path that names a file is one, because isDir() is false for it.
    _pathCheckTimer.stop();
    const QString folder = path();
    // An engine elsewhere reads the path on its own computer: nothing here can check it.
    if (localFilesystem() && !folder.isEmpty() && !QFileInfo(folder).isDir())
        _pathError = QStringLiteral("Can't find that folder on this computer. Check the path or choose the folder again.");
    else
        _pathError.clear();
}

QCoro::Task<void> OnboardingWizard::pickFolder()
{
    // The wizard can be destroyed while the picker is open. The coroutine then still resumes, and
    // the guarded pointer stops it before it touches members.
    QPointer<OnboardingWizard> self(this);
    FolderPicker* const picker = _services.picker;
    if (!picker) {
        markPickerUnavailable(QStringLiteral("no folder picker on this platform"));
        co_return;
    }
    const FolderPick pick = co_await picker->pickFolder(window(), path(), QStringLiteral("Use this folder"));
    if (!self)
        co_return;
    takePick(pick);
}

void OnboardingWizard::takePick(const FolderPick& pick)
{
    switch (pick.kind) {
    case FolderPick::Kind::chosen:
        _pickerError.clear();
        setPath(pick.folder);
        checkPathNow();
        refreshFolder();
        return;
    case FolderPick::Kind::none:
        // Nothing is changed: the typed path, an earlier picker error and the entry mode stay as
        // they were.
        AppLog::i(kOnboardingTag, QStringLiteral("folder picker returned no folder on this system: cancelled, or never shown; "
                                                 "a sandboxed build needs the desktop portal's file chooser"));
        return;
    case FolderPick::Kind::unavailable: markPickerUnavailable(pick.message); return;
    case FolderPick::Kind::error:
        AppLog::w(kOnboardingTag, QStringLiteral("folder picker failed"), pick.message.isEmpty() ? pick.code : pick.message);
        // Unlike an unavailable picker, a failed one is still offered, because _pickerUnavailable
        // is left alone; the typed field is opened beside it.
        _pickerError = QStringLiteral("Couldn't open the folder picker. Type the path instead.");
        _manualEntry = true;
        refreshFolder();
        return;
    }
}

void OnboardingWizard::markPickerUnavailable(const QString& detail)
{
    AppLog::w(kOnboardingTag, QStringLiteral("folder picker unavailable — falling back to manual entry"), detail);
    // Never reset, so folderView() offers no picker for the rest of the wizard's life.
    _pickerUnavailable = true;
    _manualEntry = true;
    _pickerError.clear();
    refreshFolder();
}

void OnboardingWizard::scanPath()
{
    if (_inputs.onScan)
        _inputs.onScan(path());
}

void OnboardingWizard::startScan(const QString& directory)
{
    // The field takes over the resumed folder so that a later retry, which reads the field, sends
    // the same one.
    if (path() != directory) {
        setPath(directory);
        checkPathNow();
        refreshFolder();
    }
    if (_inputs.onScan)
        _inputs.onScan(directory);
}

void OnboardingWizard::syncCapabilityRefresh()
{
    // Runs for each new snapshot but acts only when the preparing stage is entered or left.
    // Entering at 0 s sends a request at once and starts the timer; a snapshot at 10 s changes
    // nothing, and the next request is due at 25 s.
    const bool wanted = snapshot()->stage == ScanStage::preparing;
    const bool running = _capabilityTimer.isActive();
    if (wanted && !running) {
        requestEngineCapabilities();
        _capabilityTimer.startRepeating(kCapabilityRefreshMs, [this] { requestEngineCapabilities(); });
    } else if (running && !wanted) {
        _capabilityTimer.stop();
    }
}

void OnboardingWizard::requestEngineCapabilities()
{
    if (_services.requestCapabilities)
        _services.requestCapabilities();
}

void OnboardingWizard::igniteFirstMix()
{
    // The play buttons of the live screens and the outcome page all lead here. runFirstMix() sets
    // the flag before its first suspension, so a second press finds it set.
    if (_igniting)
        return;
    startDetached(runFirstMix(), kOnboardingTag, QStringLiteral("Starting the first mix"));
}

QCoro::Task<void> OnboardingWizard::runFirstMix()
{
    QPointer<OnboardingWizard> self(this);
    // Thrown before _igniting is set, so the play buttons are not left in their starting state.
    if (!_inputs.onStartMix)
        throw std::logic_error("a play button was pressed without a way to start the mix");
    // The copy keeps the callable alive in the coroutine while it is awaited, even if setInputs()
    // replaces _inputs or the wizard is destroyed.
    const std::function<QCoro::Task<void>()> start = _inputs.onStartMix;
    _igniting = true;
    refresh();
    std::exception_ptr failure;
    try {
        co_await start();
    } catch (...) {
        // The exception is held back so that success and failure share the reset below, then
        // rethrown to the detached task that runs this.
        failure = std::current_exception();
    }
    if (self) {
        _igniting = false;
        refresh();
    }
    if (failure)
        std::rethrow_exception(failure);
}
