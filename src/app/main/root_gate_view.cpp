/*
 * Keeps the page on screen in step with the connection, account, arrival, guest and library scan
 * state. A change in one of them runs the same cycle: gather the facts, let RootPageChoice pick a
 * page, then refresh the current widget or build a new one and drop the old. Page actions start
 * coroutines that change those stores, and the change signals lead back into the cycle. Code that
 * goes on after a wait checks its guarded pointers again, because the view or a store may have
 * gone meanwhile.
 */
#include "main/root_gate_view.h"

#include "constants/palette.h"
#include "main/guest_pages.h"
#include "main/root_gate.h"
#include "platform/clipboard.h"
#include "services/app_log/app_logger.h"
#include "services/discovery/host_address.h"
#include "services/discovery/host_address_result.h"
#include "services/discovery/local_lan_address.h"
#include "services/engine_link/web_socket_service.h"
#include "services/workers/worker_requests.h"
#include "services/library/library_progress_feed.h"
#include "state/account_store.h"
#include "state/arrival_store.h"
#include "state/guest_session_store.h"
#include "state/mix_store.h"
#include "state/scan_library_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/provider_registry.h"
#include "widgets/arrival/arrival_back_frame.h"
#include "widgets/arrival/arrival_chooser_page.h"
#include "widgets/arrival/arrival_device_approval.h"
#include "widgets/arrival/arrival_sign_in_frame.h"
#include "widgets/engine_pages/engine_offline_page.h"
#include "widgets/engine_pages/engine_startup_screen.h"
#include "widgets/onboarding/first_run_wizard_container.h"
#include "widgets/onboarding/onboarding_container.h"
#include "tutorial/tutorial_controller.h"
#include "services/accounts/device_signin_backend.h"
#include "services/accounts/google_sign_in_adapter.h"
#include "widgets/account/account_gate_page.h"
#include "widgets/root/saved_settings_error.h"
#include "widgets/shell/app_shell.h"
#include "widgets/theme/theme_roles.h"

#include <QPointer>
#include <QProgressBar>
#include <QTimer>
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
    // An empty range makes the bar a busy indicator with no percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(160);
    auto* column = new QVBoxLayout(page);
    column->addStretch();
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addStretch();
    return page;
}

// The guarded pointer is taken by value, so the coroutine frame holds its own copy and not one
// that belongs to the page's callback.
QCoro::Task<> retrySavedSettings(QPointer<RootGate> gate)
{
    if (!gate)
        co_return;
    QCoro::Task<> retrying = gate->retrySavedSettings();
    co_await retrying;
}

// The offline page stays on screen through a change of its variant, and keeps its state.
bool samePage(const RootPageChoice& a, const RootPageChoice& b)
{
    // These fields decide whether choose() keeps the widget or builds a new one.
    // `wizardShownLastBuild` and `scheduleDirectJoin` are left out, so a change in them alone
    // rebuilds nothing.
    return a.page == b.page && a.initialTab == b.initialTab && a.accountGateJoinAction == b.accountGateJoinAction
           && a.accountGateBack == b.accountGateBack && a.accountGateHostFraming == b.accountGateHostFraming
           && (a.page == RootPage::engineOffline || a.offlineVariant == b.offlineVariant);
}

EngineStartupScreen::Inputs startupInputs(const RootGateFacts& facts)
{
    EngineStartupScreen::Inputs inputs;
    inputs.engineOnThisComputer = LocalLanAddress::addressIsLoopbackHost(facts.targetAddress);
    inputs.connected = facts.connected;
    // The clocks keep the last worker status through a drop, so it counts here only while
    // connected. After a drop during a worker start, `reconnecting` is true and `workerStarting`
    // false, yet the patience hint below still shows.
    inputs.workerStarting = facts.connected && facts.workerStarting;
    inputs.reconnecting = facts.hasConnected && !facts.connected;
    inputs.showPatienceHint =
        facts.workerStarting || (inputs.engineOnThisComputer && facts.localEngineHint && !facts.hasConnected);
    return inputs;
}

// The worker requests live as long as the providers, which outlive every page.
QCoro::Task<EngineResult<void>> startMixWorker(WorkerRequests* workers)
{
    // Missing worker requests come back as an ordinary failed result, which the page can handle
    // like a refused request.
    if (!workers)
        co_return EngineFailure::notConnected();
    co_return co_await workers->requestStartMixWorker();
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
    // Each provider is optional: a missing one connects no signal here, and facts() leaves its
    // part at the default.
    if (_gate)
        connect(_gate, &RootGate::changed, this, &RootGateView::choose);
    if (_mix)
        connect(_mix, &MixStore::connectionChanged, this, &RootGateView::choose);
    if (_account)
        connect(_account, &AccountStore::changed, this, &RootGateView::choose);
    if (_arrival)
        connect(_arrival, &ArrivalStore::changed, this, &RootGateView::choose);
    if (_guests)
        connect(_guests, &GuestSessionStore::changed, this, &RootGateView::choose);
    if (_libraryProgress) {
        // The new scan is watched before the page is chosen, so its later stage changes also reach
        // choose().
        connect(_libraryProgress, &LibraryProgressFeed::followedScanChanged, this, [this] {
            watchFollowedScan();
            choose();
        });
        watchFollowedScan();
    }
    // Builds the first page; until here `_page` is empty.
    choose();
}

void RootGateView::watchFollowedScan()
{
    ScanLibraryStore* followed = _libraryProgress ? _libraryProgress->followedScan() : nullptr;
    // Connecting to the same scan twice would run choose() twice for each change.
    if (followed == _watchedScan)
        return;
    // The null arguments match every signal and slot, so this drops all connections from the old
    // scan to this view and no others.
    if (_watchedScan)
        disconnect(_watchedScan, nullptr, this, nullptr);
    _watchedScan = followed;
    if (followed)
        connect(followed, &ScanLibraryStore::changed, this, &RootGateView::choose);
}

RootGateView::~RootGateView()
{
    // The arrival chooser and the first-run wizard call back through a bare `this`, so the current
    // page must not outlive the view.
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
    if (_gate)
        facts.launchJoin = _gate->launchJoin().has_value();
    facts.launchJoinScheduled = _launchJoinScheduled;
    facts.launchJoinInFlight = _launchJoinInFlight;
    facts.wizardDone = _wizardDone;
    facts.wizardShownLastBuild = _wizardShownLastBuild;
    facts.openLiveMixTab = _openLiveMixTab;
    if (_mix) {
        facts.connected = _mix->isConnected();
        facts.needsLibraryOnboarding = _mix->needsLibraryOnboarding();
    }
    // A feed that follows no scan leaves `scanEngaged` empty, the same as no feed. That differs
    // from false, which stands for a followed scan that is idle.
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

// Opens the guest journey in a fixed order: answer the first-run choice as a guest, save the join
// role, begin the join, then submit the link if there is one. A failure in the first step is
// logged and passed over; one in a later step ends the task. `link` is taken by value because it
// is used after the waits.
QCoro::Task<> RootGateView::startGuestJoin(std::optional<QString> link)
{
    if (!_guests) {
        AppLog::e(QStringLiteral("root-gate"), QStringLiteral("a join was asked for, but this build has no guest journey"));
        co_return;
    }
    QPointer<RootGateView> self(this);
    if (QPointer<AccountStore> account = _account; account && account->needsFirstRunChoice()) {
        // Without a stored guest id the join still opens, and says it cannot start.
        try {
            QCoro::Task<> continuing = account->continueAsGuest();
            co_await continuing;
        } catch (...) {
            AppLog::w(QStringLiteral("root-gate"), QStringLiteral("could not answer the first-run choice as a guest"),
                      exceptionText(std::current_exception()));
        }
        // The members read below belong to the view, which may have been destroyed during the
        // wait.
        if (!self)
            co_return;
    }
    if (_arrival && _arrival->role() != ArrivalRole::join) {
        QCoro::Task<> choosing = _arrival->choose(ArrivalRole::join);
        co_await choosing;
    }
    if (!self || !self->_guests)
        co_return;
    const QPointer<GuestSessionStore> guests = self->_guests;
    // The code is submitted after the join has begun. Without a link the task ends here, with the
    // join open and no code given.
    guests->beginJoin();
    if (link) {
        QCoro::Task<> joining = guests->submitCode(*link);
        co_await joining;
    }
}

void RootGateView::arrivalChosen(ArrivalRole role)
{
    // The join role is not saved directly here, because startGuestJoin() first answers the
    // first-run choice and then saves the role itself.
    if (role == ArrivalRole::join) {
        startDetached(startGuestJoin(), QStringLiteral("root-gate"), QStringLiteral("starting a guest join"));
        return;
    }
    if (_arrival)
        startDetached(_arrival->choose(role), QStringLiteral("arrival"), QStringLiteral("saving the arrival role"));
}

void RootGateView::wizardFinished()
{
    noteWizardCompleted();
    // Set before choose(), which reads it through facts(); set afterwards, the page would be
    // picked from the old value.
    _wizardDone = true;
    choose();
}

void RootGateView::wizardStartedMix()
{
    noteWizardCompleted();
    _wizardDone = true;
    // The one difference from wizardFinished(): the next choice also learns that the live mix tab
    // is wanted.
    _openLiveMixTab = true;
    choose();
}

// The single place where the gate's page changes. It may run at every store notification, so an
// unchanged choice must stay cheap and keep the widget with its state.
void RootGateView::choose()
{
    const RootGateFacts now = facts();
    const RootPageChoice next = RootPageChoice::choose(now);
    // Fed back through facts() as an input to the next choice.
    _wizardShownLastBuild = next.wizardShownLastBuild;
    if (next.scheduleDirectJoin) {
        // Both flags are set before the timer starts, so a choose() that runs before the join does
        // already sees it as scheduled and in flight.
        _launchJoinScheduled = true;
        _launchJoinInFlight = true;
        // The zero timer lets this call finish first; runDirectJoin() ends in choose() and would
        // otherwise nest inside it. With `this` as context, the call is dropped if the view goes
        // away.
        QTimer::singleShot(0, this, [this] {
            startDetached(runDirectJoin(), QStringLiteral("root-gate"), QStringLiteral("the launcher's direct join"));
        });
    }
    // `_chosen` is false on the first run only, when `_choice` is still a default that could match
    // `next` with no page built.
    if (_chosen && samePage(next, _choice)) {
        _choice = next;
        updatePage(now);
        return;
    }
    _chosen = true;
    _choice = next;
    // The early return above leaves an open picker alone, so a mere refresh does not interrupt the
    // user.
    closeHostPicker();
    QWidget* previous = _page;
    // The new page is added and made current before the old one is removed, so the stack has no
    // moment in which it must pick a page by itself.
    _page = makePage(next);
    _pages.addWidget(_page);
    _pages.setCurrentWidget(_page);
    if (previous) {
        _pages.removeWidget(previous);
        // Deletion is deferred because this call may come from one of the old page's own
        // callbacks, such as wizardFinished().
        previous->deleteLater();
    }
}

QWidget* RootGateView::withArrivalBack(const RootPageChoice& choice, QWidget* accountGate)
{
    // Without a back action or an arrival store, the account gate is returned as it is, with no
    // frame.
    if (!choice.accountGateBack || !_arrival)
        return accountGate;
    return new ArrivalBackFrame(
        [arrival = _arrival] {
            if (arrival)
                startDetached(arrival->startOver(), QStringLiteral("arrival"), QStringLiteral("starting the arrival over"));
        },
        accountGate);
}

QWidget* RootGateView::withApprovalBanner(QWidget* accountGate)
{
    if (!_arrival || !_arrival->pendingApproval())
        return accountGate;
    // A copy, so the banner and its clear action keep to the approval the page was built for, even
    // if the store holds another by then.
    const DeviceApproval approval = *_arrival->pendingApproval();
    return new ArrivalSignInFrame(approval, clearApprovalAction(approval), accountGate);
}

std::function<void()> RootGateView::clearApprovalAction(const DeviceApproval& approval) const
{
    return [arrival = _arrival, approval] {
        if (arrival)
            startDetached(arrival->clearPendingApproval(approval), QStringLiteral("arrival"),
                          QStringLiteral("dropping the pending device approval"));
    };
}

QWidget* RootGateView::deviceApprovalPage()
{
    // The approval can be missing by the time the page is built, so the loading page stands in for
    // it.
    if (!_arrival || !_arrival->pendingApproval())
        return loadingPage();
    const DeviceApproval approval = *_arrival->pendingApproval();
    QWidget* page = deviceApprovalScreenBuilder(_providers, approval, clearApprovalAction(approval));
    // choose() adds the result to the stack, so a builder that gives no widget must not pass a
    // null on.
    return page ? page : loadingPage();
}

void RootGateView::updatePage(const RootGateFacts& facts)
{
    // These two page types take new facts in place. Other pages keep what they were built with
    // until a different choice replaces them.
    if (auto* startup = qobject_cast<EngineStartupScreen*>(_page.data()))
        startup->setInputs(startupInputs(facts));
    else if (auto* offline = qobject_cast<EngineOfflinePage*>(_page.data()); offline && _choice.offlineVariant)
        offline->setSituation(*_choice.offlineVariant, facts.workerHealth);
}

QWidget* RootGateView::makeEngineOfflinePage(EngineOfflineVariant variant, const RootGateFacts& facts)
{
    EngineOfflinePage::Inputs inputs;
    inputs.address = facts.targetAddress;
    inputs.variant = variant;
    inputs.workerHealth = facts.workerHealth;
    // The page gets a pointer into the link, not a copy, so the link has to outlive the page's use
    // of it.
    if (const WebSocketService* link = _providers.find<WebSocketService>())
        inputs.retryStatus = &link->connectRetry();
    inputs.onFindAnotherHost = [self = QPointer<RootGateView>(this)] {
        if (self)
            self->openHostPicker();
    };
    // The lambda is not a coroutine itself. It passes the pointer as a parameter, which the
    // coroutine frame keeps even if the page and this lambda go while the request is pending.
    inputs.restartMixing = [workers = _providers.find<WorkerRequests>()] {
        return startMixWorker(workers);
    };
    inputs.appLogFolder = AppLog::logger().directory();
    if (_gate)
        inputs.clock = &_gate->clocks().clock();
    inputs.clipboard = _providers.find<Clipboard>();
    return new EngineOfflinePage(std::move(inputs));
}

void RootGateView::openHostPicker()
{
    // A second request while the picker is open does nothing, so at most one is in the stack.
    if (_hostPicker)
        return;
    // The picker is a page of its own over the gate's page; a new choice of page closes it.
    _hostPicker = hostPickerPage(true);
    _pages.addWidget(_hostPicker);
    _pages.setCurrentWidget(_hostPicker);
}

void RootGateView::closeHostPicker()
{
    if (!_hostPicker)
        return;
    _pages.removeWidget(_hostPicker);
    // The picker's own back action can lead here, so it is deleted later. The pointer is cleared
    // at once, which lets openHostPicker() open a new one straight away.
    _hostPicker->deleteLater();
    _hostPicker = nullptr;
}

// Runs the launcher's join without the user's input: answer the first-run choice as a guest, parse
// the host, save the join role, then join with the secret. The stores are copied into guarded
// locals up front, so they can be tested without going through the view after a wait.
QCoro::Task<> RootGateView::runDirectJoin()
{
    QPointer<RootGateView> self(this);
    const std::optional<RootGate::LaunchJoin> join = _gate ? _gate->launchJoin() : std::nullopt;
    const QPointer<AccountStore> account = _account;
    const QPointer<ArrivalStore> arrival = _arrival;
    const QPointer<GuestSessionStore> guests = _guests;
    // Needed on success and on failure alike: with the flag left set, later page choices would
    // still take the join as running. `_launchJoinScheduled` is not reset here.
    const auto finish = [self] {
        if (!self)
            return;
        self->_launchJoinInFlight = false;
        self->choose();
    };
    try {
        // Unlike in startGuestJoin(), a failure here is not passed over: it goes to the handler
        // below and ends the join.
        if (join && account && account->needsFirstRunChoice()) {
            QCoro::Task<> continuing = account->continueAsGuest();
            co_await continuing;
        }
        // With no join to run, an empty failure stands in. The branches below test `join` as well,
        // so nothing is logged for it.
        const HostAddressResult parsed = join ? parseHostAddress(join->host) : HostAddressResult::failure(QString());
        // An unreadable host ends the join before the arrival role is touched, though the
        // first-run choice may already have been answered.
        if (self && join && !parsed.ok()) {
            AppLog::e(QStringLiteral("root-gate"),
                      QStringLiteral("direct-join host extra unparseable: ") + parsed.error().value_or(QString()));
        } else if (self && join) {
            if (arrival && arrival->role() != ArrivalRole::join) {
                QCoro::Task<> choosing = arrival->choose(ArrivalRole::join);
                co_await choosing;
            }
            const HostAddress address = *parsed.address();
            if (self && guests) {
                QCoro::Task<> joining = guests->joinDirect(address.host, join->secret, address.port);
                co_await joining;
            }
        }
    } catch (...) {
        // The in-flight flag is released before the exception goes on to the detached task's
        // caller.
        finish();
        throw;
    }
    finish();
}

QWidget* RootGateView::accountGatePage(const RootPageChoice& choice)
{
    // The account page takes the store by reference, so it cannot be built without one.
    if (!_account)
        return loadingPage();
    // The root gate gives no `onDone`: it leaves the gate when the account state changes.
    AccountGatePage::Options options;
    options.offerGuest = true;
    options.hostFraming = choice.accountGateHostFraming;
    options.deviceSignin = _providers.find<DeviceSigninBackend>();
    // The action stays unset unless the page choice asks for it and there is a guest store to run
    // the join.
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

QWidget* RootGateView::firstRunWizardPage()
{
    QWidget* page = FirstRunWizardContainer::create(_providers, [this] { wizardFinished(); }, [this] { wizardStartedMix(); });
    page->setObjectName(QStringLiteral("first-run-wizard-page"));
    return page;
}

void RootGateView::noteWizardCompleted()
{
    if (auto* tips = _providers.find<TutorialController>())
        tips->noteWizardCompleted();
}

QWidget* RootGateView::makePage(const RootPageChoice& choice)
{
    switch (choice.page) {
    case RootPage::shell:
        // The shell's switch goes to switchHost(), which expects an address already saved and
        // leaves the connect clocks alone. The pickers use commitEngineAddress(), which saves the
        // address and starts fresh clocks.
        return new AppShell(_providers, choice.initialTab, [gate = _gate](const QString& address) {
            if (gate)
                gate->switchHost(address);
        });
    case RootPage::loading: return loadingPage();
    case RootPage::savedSettingsError:
        return new SavedSettingsError([gate = _gate] { return retrySavedSettings(gate); });
    case RootPage::arrivalChooser: return new ArrivalChooserPage([this](ArrivalRole role) { arrivalChosen(role); });
    case RootPage::waitingRoom: return waitingRoomPage();
    case RootPage::accountGate: return withArrivalBack(choice, accountGatePage(choice));
    case RootPage::arrivalSignIn: return withApprovalBanner(accountGatePage(choice));
    case RootPage::deviceApproval: return deviceApprovalPage();
    case RootPage::joinFlow: return joinFlowPage();
    case RootPage::firstRunWizard: return firstRunWizardPage();
    // The facts are gathered anew for the first inputs; updatePage() supplies the later ones.
    case RootPage::engineStartup: return new EngineStartupScreen(startupInputs(facts()));
    case RootPage::engineOffline:
        // A choice without a variant falls back to the "engine not running" page.
        return makeEngineOfflinePage(choice.offlineVariant.value_or(EngineOfflineVariant::engineNotRunning), facts());
    case RootPage::hostPicker: return hostPickerPage(false);
    }
    // Reached for a value outside the cases above; the caller still needs a widget.
    return loadingPage();
}

QWidget* RootGateView::joinFlowPage()
{
    return GuestPages::joinFlow(_providers, [guests = _guests] {
        if (guests)
            guests->leave();
    });
}

// Builds the picker in both of its roles: the gate's own page, and the page that openHostPicker()
// lays over another one. They differ in the back action alone.
QWidget* RootGateView::hostPickerPage(bool asRoute)
{
    GuestPages::HostPickerActions actions;
    actions.pick = [gate = _gate](const QString& address) {
        if (gate)
            startDetached(gate->commitEngineAddress(address), QStringLiteral("root-gate"),
                          QStringLiteral("connecting to the picked host"));
    };
    if (_guests) {
        actions.join = [guests = _guests] {
            if (guests)
                guests->beginJoin();
        };
    }
    // As the gate's own page, the picker has nothing beneath it to return to, so `back` stays
    // unset.
    if (asRoute) {
        actions.back = [self = QPointer<RootGateView>(this)] {
            if (self)
                self->closeHostPicker();
        };
    }
    // The address is the target at the time of building; updatePage() does not refresh it.
    return GuestPages::hostPicker(_providers, facts().targetAddress, std::move(actions));
}

QWidget* RootGateView::waitingRoomPage()
{
    const QPointer<RootGateView> self(this);
    GuestPages::WaitingRoomActions actions;
    actions.pick = [self](const QString& address) {
        if (self)
            startDetached(self->connectFromWaitingRoom(address), QStringLiteral("root-gate"),
                          QStringLiteral("connecting to a found computer"));
    };
    actions.join = [self] {
        if (self)
            startDetached(self->startGuestJoin(), QStringLiteral("root-gate"), QStringLiteral("starting a guest join"));
    };
    // startGuestJoin() takes the link by value, so the caller's string need not last until the
    // join ends.
    actions.clipboardJoin = [self](const QString& link) {
        if (self)
            startDetached(self->startGuestJoin(link), QStringLiteral("root-gate"), QStringLiteral("joining a copied link"));
    };
    actions.hostPicker = [self] {
        if (self)
            self->openHostPicker();
    };
    // Starting over is offered only if the arrival is unresolved when the page is built; this is
    // not tested again while the page stays.
    if (_arrival && !_arrival->resolved()) {
        actions.startOver = [arrival = _arrival] {
            if (arrival)
                startDetached(arrival->startOver(), QStringLiteral("arrival"), QStringLiteral("starting the arrival over"));
        };
    }
    return GuestPages::waitingRoom(_providers, std::move(actions));
}

// Saves the remote role before committing the address, so if saving the role throws, no new
// address is saved or dialled. A role that is already remote is not saved again.
QCoro::Task<> RootGateView::connectFromWaitingRoom(QString address)
{
    QPointer<RootGateView> self(this);
    if (QPointer<ArrivalStore> arrival = _arrival; arrival && arrival->role() != ArrivalRole::remote) {
        QCoro::Task<> choosing = arrival->choose(ArrivalRole::remote);
        co_await choosing;
    }
    // After the wait, either the view or the gate may be gone; the address is then dropped without
    // a dial.
    if (!self || !self->_gate)
        co_return;
    QCoro::Task<> committing = self->_gate->commitEngineAddress(address);
    co_await committing;
}
