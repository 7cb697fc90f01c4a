#include "main/root_gate_view.h"

#include "constants/palette.h"
#include "main/root_gate.h"
#include "services/library/library_progress_feed.h"
#include "state/account_store.h"
#include "state/arrival_store.h"
#include "state/guest_session_store.h"
#include "state/mix_store.h"
#include "state/scan_library_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/provider_registry.h"
#include "services/accounts/device_signin_backend.h"
#include "services/accounts/google_sign_in_adapter.h"
#include "widgets/account/account_gate_page.h"
#include "widgets/root/saved_settings_error.h"
#include "widgets/shell/app_shell.h"
#include "widgets/shell/unbuilt_page.h"
#include "widgets/theme/theme_roles.h"

#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QCoroTask>

namespace {

// A centred progress indicator on the page background.
QWidget* loadingPage()
{
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("account-gate-loading"));
    ThemeRoles::setBackground(page, Palette::kBackground);
    auto* spinner = new QProgressBar(page);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(160);
    auto* column = new QVBoxLayout(page);
    column->addStretch();
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addStretch();
    return page;
}

QString offlineName(std::optional<EngineOfflineVariant> variant)
{
    switch (variant.value_or(EngineOfflineVariant::engineNotRunning)) {
    case EngineOfflineVariant::workerStalled: return QStringLiteral("Engine offline: mix worker stalled");
    case EngineOfflineVariant::engineNotRunning: return QStringLiteral("Engine offline: engine not running");
    case EngineOfflineVariant::connectionLost: return QStringLiteral("Engine offline: connection lost");
    }
    return {};
}

QCoro::Task<> retrySavedSettings(QPointer<RootGate> gate)
{
    if (!gate)
        co_return;
    QCoro::Task<> retrying = gate->retrySavedSettings();
    co_await retrying;
}

bool samePage(const RootPageChoice& a, const RootPageChoice& b)
{
    return a.page == b.page && a.initialTab == b.initialTab && a.offlineVariant == b.offlineVariant
           && a.accountGateJoinAction == b.accountGateJoinAction
           && a.accountGateHostFraming == b.accountGateHostFraming;
}

}  // namespace

RootGateView::RootGateView(const ProviderRegistry& providers, QStackedWidget& pages, QObject* parent)
    : QObject(parent)
    , _providers(providers)
    , _pages(pages)
    , _gate(providers.find<RootGate>())
    , _mix(providers.find<MixStore>())
    , _account(providers.find<AccountStore>())
    , _arrival(providers.find<ArrivalStore>())
    , _guests(providers.find<GuestSessionStore>())
    , _libraryProgress(providers.find<LibraryProgressFeed>())
{
    if (_gate)
        connect(_gate, &RootGate::changed, this, &RootGateView::choose);
    if (_mix)
        connect(_mix, &MixStore::changed, this, &RootGateView::choose);
    if (_account)
        connect(_account, &AccountStore::changed, this, &RootGateView::choose);
    if (_arrival)
        connect(_arrival, &ArrivalStore::changed, this, &RootGateView::choose);
    if (_guests)
        connect(_guests, &GuestSessionStore::changed, this, &RootGateView::choose);
    if (_libraryProgress) {
        connect(_libraryProgress, &LibraryProgressFeed::followedScanChanged, this, [this] {
            watchFollowedScan();
            choose();
        });
        watchFollowedScan();
    }
    choose();
}

void RootGateView::watchFollowedScan()
{
    ScanLibraryStore* followed = _libraryProgress ? _libraryProgress->followedScan() : nullptr;
    if (followed == _watchedScan)
        return;
    if (_watchedScan)
        disconnect(_watchedScan, nullptr, this, nullptr);
    _watchedScan = followed;
    if (followed)
        connect(followed, &ScanLibraryStore::changed, this, &RootGateView::choose);
}

RootGateView::~RootGateView()
{
    delete _page;
}

RootGateFacts RootGateView::facts() const
{
    RootGateFacts facts;
    if (_gate) {
        const RootGateClocks& clocks = _gate->clocks();
        facts.settingsUnreadable = _gate->settingsUnreadable();
        facts.targetAddress = clocks.targetAddress();
        facts.connectTimedOut = clocks.connectTimedOut();
        facts.localEngineHint = clocks.localEngineHint();
        facts.hasConnected = clocks.hasConnected();
        facts.dropGraceExpired = clocks.dropGraceExpired();
        facts.workerStarting = clocks.engineStartup().workerStarting;
        facts.workerHealth = clocks.engineStartup().workerHealth;
        facts.workerStalled = clocks.workerStalled();
    }
    facts.wizardDone = _wizardDone;
    facts.wizardShownLastBuild = _wizardShownLastBuild;
    facts.openLiveMixTab = _openLiveMixTab;
    if (_mix) {
        facts.connected = _mix->isConnected();
        facts.needsLibraryOnboarding = _mix->needsLibraryOnboarding();
    }
    if (const ScanLibraryStore* scan = _libraryProgress ? _libraryProgress->followedScan() : nullptr)
        facts.scanEngaged = scan->stage() != ScanStage::idle;
    if (_guests)
        facts.guestPhase = _guests->phase();
    if (_account)
        facts.account = RootGateFacts::Account{_account->status(), _account->needsFirstRunChoice(),
                                               _account->settingsUnreadable()};
    if (_arrival)
        facts.arrival = RootGateFacts::Arrival{_arrival->loaded(), _arrival->role(), _arrival->resolved(),
                                               _arrival->pendingApproval().has_value()};
    return facts;
}

QCoro::Task<> RootGateView::startGuestJoin()
{
    if (!_guests) {
        AppLog::e(QStringLiteral("root-gate"), QStringLiteral("a join was asked for, but this build has no guest journey"));
        co_return;
    }
    QPointer<RootGateView> self(this);
    if (_arrival && _arrival->role() != ArrivalRole::join) {
        QCoro::Task<> choosing = _arrival->choose(ArrivalRole::join);
        co_await choosing;
    }
    if (self && self->_guests)
        self->_guests->beginJoin();
}

void RootGateView::arrivalChosen(ArrivalRole role)
{
    if (role == ArrivalRole::join) {
        startDetached(startGuestJoin(), QStringLiteral("root-gate"), QStringLiteral("starting a guest join"));
        return;
    }
    if (_arrival)
        startDetached(_arrival->choose(role), QStringLiteral("arrival"), QStringLiteral("saving the arrival role"));
}

void RootGateView::wizardFinished()
{
    _wizardDone = true;
    choose();
}

void RootGateView::wizardStartedMix()
{
    _wizardDone = true;
    _openLiveMixTab = true;
    choose();
}

void RootGateView::choose()
{
    const RootPageChoice next = RootPageChoice::choose(facts());
    _wizardShownLastBuild = next.wizardShownLastBuild;
    if (_chosen && samePage(next, _choice))
        return;
    _chosen = true;
    _choice = next;
    QWidget* previous = _page;
    _page = makePage(next);
    _pages.addWidget(_page);
    _pages.setCurrentWidget(_page);
    if (previous) {
        _pages.removeWidget(previous);
        previous->deleteLater();
    }
}

QWidget* RootGateView::accountGatePage(const RootPageChoice& choice)
{
    if (!_account)
        return loadingPage();
    // The root gate gives no `onDone`: it leaves the gate when the account state changes.
    AccountGatePage::Options options;
    options.offerGuest = true;
    options.hostFraming = choice.accountGateHostFraming;
    options.deviceSignin = _providers.find<DeviceSigninBackend>();
    if (choice.accountGateJoinAction && _guests) {
        options.onJoinMix = [self = QPointer<RootGateView>(this)]() -> QCoro::Task<void> {
            if (!self)
                co_return;
            if (QPointer<AccountStore> account = self->_account; account && account->needsFirstRunChoice()) {
                QCoro::Task<void> continuing = account->continueAsGuest();
                co_await continuing;
                if (!self)
                    co_return;
            }
            QCoro::Task<void> joining = self->startGuestJoin();
            co_await joining;
        };
    }
    return new AccountGatePage(*_account, _providers.find<GoogleSignInAdapter>(), std::move(options));
}

QWidget* RootGateView::makePage(const RootPageChoice& choice)
{
    const auto unbuilt = [](const char* key, const QString& name) { return new UnbuiltPage(QString::fromLatin1(key), name); };
    switch (choice.page) {
    case RootPage::shell: return new AppShell(_providers, choice.initialTab);
    case RootPage::loading: return loadingPage();
    case RootPage::savedSettingsError:
        return new SavedSettingsError([gate = _gate] { return retrySavedSettings(gate); });
    case RootPage::arrivalChooser: return unbuilt("arrival-chooser-page", QStringLiteral("Arrival: choose a role"));
    case RootPage::waitingRoom: return unbuilt("waiting-room-page", QStringLiteral("Waiting room"));
    case RootPage::accountGate: return accountGatePage(choice);
    case RootPage::arrivalSignIn: return unbuilt("arrival-sign-in-page", QStringLiteral("Arrival: sign in"));
    case RootPage::deviceApproval: return unbuilt("device-approval-page", QStringLiteral("Device approval"));
    case RootPage::joinFlow: return unbuilt("join-flow-page", QStringLiteral("Join a mix"));
    case RootPage::firstRunWizard: return unbuilt("first-run-wizard-page", QStringLiteral("First-run wizard"));
    case RootPage::engineStartup: return unbuilt("engine-startup-page", QStringLiteral("Engine start-up"));
    case RootPage::engineOffline: return unbuilt("engine-offline-page", offlineName(choice.offlineVariant));
    case RootPage::hostPicker: return unbuilt("host-picker-page", QStringLiteral("Host picker"));
    }
    return loadingPage();
}
