/*
 * Decides which engine address to dial, follows the link's life and tells its listeners when the
 * outcome changes. Start-up tries a launch join, an address override and the saved address in that
 * order, and the chosen address goes through the clocks to the link. Each finished handshake then
 * binds the account, checks the engine's build where that applies and hydrates the host's stores.
 * Nearly all the work is in detached coroutines that can outlive the gate, so they test a QPointer
 * to it after a wait before touching members again.
 */
#include "main/root_gate.h"

#include "main/connect_with_settings.h"
#include "platform/preference_store.h"
#include "services/accounts/link_host_session.h"
#include "services/discovery/local_lan_address.h"
#include "services/discovery/own_ipv4_snapshot.h"
#include "services/discovery/server_address_settings.h"
#include "services/engine_build/engine_build_checker.h"
#include "services/engine_link/link_log_tag.h"
#include "services/engine_link/web_socket_service.h"
#include "services/launch/launch_host.h"
#include "state/account_store.h"
#include "state/arrival_store.h"
#include "state/mix_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"

#include <QPointer>
#include <QUrl>

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>
#include <QCoroTask>

namespace {

const QString kRootGateTag = QStringLiteral("root-gate");

// The name of the error's type, for a log line that must not carry its text.
QString errorTypeName(const std::exception_ptr& error)
{
    // Rethrowing is the way to get at the type behind an exception_ptr. Anything not derived from
    // std::exception ends as "unknown".
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& known) {
        int status = 0;
        // Returns a malloc'd buffer that the caller must free, with status 0 on success. On
        // failure the raw type name is used, and freeing a null pointer does nothing.
        char* readable = abi::__cxa_demangle(typeid(known).name(), nullptr, nullptr, &status);
        const QString name = QString::fromLatin1(status == 0 && readable ? readable : typeid(known).name());
        std::free(readable);
        return name;
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

}  // namespace

RootGate::RootGate(WebSocketService& link, MixStore& mix, HostIdentity& hostIdentity,
                   std::shared_ptr<PreferenceStore> preferences, HostSurfaceHydration hydration, Clock& clock,
                   QObject* parent)
    : ChangeNotifier(parent)
    , _link(link)
    , _mix(mix)
    , _hostIdentity(hostIdentity)
    , _preferences(std::move(preferences))
    , _hydration(std::move(hydration))
    , _clocks(clock)
{
    QObject::connect(&_clocks, &RootGateClocks::changed, this, &RootGate::changed);
    // Every notification of the mix store steps the gate, not only a change of
    // connection: the host-reached check also reads the arrival and account
    // stores, which may settle between two connection changes.
    for (const auto concern : {&MixStore::connectionChanged, &MixStore::playbackChanged, &MixStore::contentChanged,
                               &MixStore::healthChanged, &MixStore::countersChanged})
        QObject::connect(&_mix, concern, this, &RootGate::onConnectionChanged);
    QObject::connect(&_link, &WebSocketService::addressChanged, this,
                     [this](const QString& address) { _clocks.adoptSupersededAddress(address); });
    QObject::connect(&_link, &WebSocketService::addressConfirmed, this, [this](const QString& address) {
        startDetached(saveConfirmedAddress(address), kRootGateTag, QStringLiteral("saving the confirmed engine address"));
    });
    // Fires for each finished handshake, so the after-connect work runs again on a reconnect, not
    // only the first time.
    QObject::connect(&_link, &WebSocketService::handshakeFinished, this,
                     [this] { startDetached(afterHostConnect(), kRootGateTag, QStringLiteral("the after-connect work")); });
    // The signal connected below reports later changes only, so the present state is applied by
    // hand first. Recording whether the worker is starting now lets its end be noticed even if it
    // began before the gate existed.
    _clocks.applyEngineStartup(_link.engineStartup().value(), false);
    _workerWasStarting = _link.engineStartup().value().workerStarting;
    QObject::connect(&_link.engineStartup(), &ChangeNotifier::changed, this, &RootGate::onEngineStartupChanged);
    // Gives the link a build check to wait for, or nullopt when none applies. It passes false so
    // that a skipped check is logged by the after-connect work alone, not twice for one handshake.
    _link.setBuildCheckHold([this]() -> std::optional<QCoro::Task<bool>> {
        if (!engineBuildCheckApplies(false))
            return std::nullopt;
        return engineBuildAllowsDriving();
    });
}

RootGate::~RootGate()
{
    // The hold captures `this`, and the link can outlive the gate, so it must not keep the
    // callback.
    _link.setBuildCheckHold({});
}

void RootGate::start(std::function<void()> refreshUpdateNudge)
{
    _clocks.startUpdateNudge(std::move(refreshUpdateNudge));
    startDetached(initServices(), kRootGateTag, QStringLiteral("the service start-up"));
}

// Ends early at the first source that settles the matter. The order is the precedence: a launch
// join dials nothing here, an override hides the saved address, and the saved address comes last.
QCoro::Task<> RootGate::initServices()
{
    QPointer<RootGate> self(this);
    // A copy in the coroutine frame keeps the store alive across the waits, even if the gate is
    // destroyed meanwhile.
    const std::shared_ptr<PreferenceStore> preferences = _preferences;
    QCoro::Task<bool> launching = readLaunchValues();
    const bool launchJoin = co_await launching;
    if (!self || launchJoin)
        co_return;
    // `connectTo` consults this snapshot to rewrite the address, so it has to be ready before
    // anything is dialled.
    if (const QPointer<OwnIpv4Snapshot> ownAddresses = _ownAddresses) {
        QCoro::Task<> reading = ownAddresses->ready();
        co_await reading;
        if (!self)
            co_return;
    }
    if (_addressOverride) {
        setAndNotify(_settingsUnreadable, false);
        connectTo(*_addressOverride);
        co_return;
    }
    QString address;
    try {
        address = co_await ServerAddressSettings::loadSettings(*preferences);
    } catch (...) {
        if (!self)
            co_return;
        AppLog::e(kRootGateTag, QStringLiteral("Saved connection settings could not be read"),
                  errorTypeName(std::current_exception()));
        // Nothing is dialled from here; the flag stays up until a later run, such as
        // `retrySavedSettings`, gets past this point.
        setAndNotify(_settingsUnreadable, true);
        co_return;
    }
    if (!self)
        co_return;
    setAndNotify(_settingsUnreadable, false);
    connectTo(address);
}

// True only when both a join secret and a host were given. A secret without a host is logged and
// dropped, and the launch host step still runs; with no secret that step runs directly, and both
// cases return false so the saved address is read next.
QCoro::Task<bool> RootGate::readLaunchValues()
{
    if (!_launchChannel)
        co_return false;
    QPointer<RootGate> self(this);
    const MethodChannel channel = *_launchChannel;
    const std::shared_ptr<PreferenceStore> preferences = _preferences;
    const std::optional<QString> secret = co_await readLaunchJoinSecret(channel);
    if (!self)
        co_return false;
    if (secret) {
        const std::optional<QString> host = co_await readLaunchHost(channel);
        if (!self)
            co_return false;
        if (host) {
            _launchJoin = LaunchJoin{*host, *secret};
            notifyChanged();
            co_return true;
        }
        AppLog::w(kRootGateTag, QStringLiteral("join_secret launch extra without a host extra — ignored"));
    }
    try {
        (void)co_await applyLaunchHostIfPresent(channel, preferences);
    } catch (...) {
        // The saved address is read next; a store that cannot be written is reported there.
        AppLog::w(kRootGateTag, QStringLiteral("the launch host could not be saved"), errorTypeName(std::current_exception()));
    }
    co_return false;
}

// Reopens the preferences, reloads the account and, if that can now be read, repeats the whole
// start-up. An account still unreadable stops it there, leaving the gate's flag as it was.
QCoro::Task<> RootGate::retrySavedSettings()
{
    QPointer<RootGate> self(this);
    const std::shared_ptr<PreferenceStore> preferences = _preferences;
    if (preferences)
        preferences->retryOpen();
    if (const QPointer<AccountStore> account = _account) {
        QCoro::Task<> loading = account->load(preferences);
        co_await loading;
        if (!self || !account || account->settingsUnreadable())
            co_return;
    }
    QCoro::Task<> starting = initServices();
    co_await starting;
}

void RootGate::setOwnAddresses(OwnIpv4Snapshot* snapshot)
{
    _ownAddresses = snapshot;
}

void RootGate::setBuildChecker(EngineBuildChecker* checker)
{
    _buildChecker = checker;
}

void RootGate::watchArrival(ArrivalStore* arrival, AccountStore* account)
{
    _arrival = arrival;
    _account = account;
}

void RootGate::onConnectionChanged()
{
    const QString status = _mix.wsStatus();
    if (status == MixStore::kStatusConnected)
        noteHostReached();
    else
        _buildCheckedGeneration = -1;
    _clocks.applyConnectionStatus(status);
}

// Marks the arrival resolved once, when a host is reached and the user's part is known. With no
// role chosen but the account in guest status, `accountKnown` is true and the mark is saved; with
// neither, it waits for a later mix notification.
void RootGate::noteHostReached()
{
    if (!_arrival || !_arrival->loaded() || _arrival->resolved())
        return;
    const bool accountKnown = _account
                              && (_account->status() == AccountStatus::guest
                                  || _account->status() == AccountStatus::signedIn);
    if (_arrival->role() || accountKnown)
        startDetached(_arrival->markResolved(), QStringLiteral("arrival"), QStringLiteral("saving that a host was reached"));
}

// The address may be swapped for loopback when it is this machine's own. The dial callback keeps
// the rewritten address, so each dial it makes uses the same one.
void RootGate::connectTo(const QString& address)
{
    const QString dialled = _ownAddresses ? _ownAddresses->preferLoopbackOnHostBox(address) : address;
    _clocks.arm(dialled, [this, dialled] { connectWithSettings(_link, _hostIdentity, dialled); });
}

// Clears host-scoped state before dropping the link, then dials the address as given, without the
// clocks. Saving is left to the link's address confirmation.
void RootGate::switchHost(const QString& address)
{
    AppLog::i(kLinkLogTag, QStringLiteral("deliberate host switch — resetting host-scoped state"), address);
    if (_hostScopedReset)
        _hostScopedReset();
    _link.disconnect();
    connectWithSettings(_link, _hostIdentity, address);
}

// Unlike `switchHost`, saves the address before it is confirmed and dials through `connectTo`. A
// failed save is only logged, so the pick still takes effect for this run.
QCoro::Task<> RootGate::commitEngineAddress(QString address)
{
    QPointer<RootGate> self(this);
    try {
        QCoro::Task<> saving = saveConfirmedAddress(address);
        co_await saving;
    } catch (...) {
        AppLog::w(kRootGateTag, QStringLiteral("could not save the picked engine address"),
                  exceptionText(std::current_exception()));
    }
    if (!self)
        co_return;
    AppLog::i(kLinkLogTag, QStringLiteral("picked a host — resetting host-scoped state"), address);
    if (_hostScopedReset)
        _hostScopedReset();
    _link.disconnect();
    connectTo(address);
}

bool RootGate::engineBuildCheckApplies(bool logSkip) const
{
    if (LocalLanAddress::engineIsOnAnotherMachine(_link.url()) || !_buildChecker)
        return false;
    if (_buildChecker->checksThisApp())
        return true;
    if (logSkip)
        EngineBuildChecker::logCheckSkipped();
    return false;
}

// Notes the handshake and address before the check and compares them afterwards. If the check
// began at generation 4 and the link has since reconnected as 5, the answer belongs to the old
// connection: the verdict is dropped and the result is false.
QCoro::Task<bool> RootGate::engineBuildAllowsDriving()
{
    QPointer<RootGate> self(this);
    QPointer<EngineBuildChecker> checker = _buildChecker;
    const qint64 generation = _link.handshakeGeneration();
    const QString url = _link.url();
    const QUrl parsed(url);
    const QString host = parsed.host().isEmpty() ? QStringLiteral("localhost") : parsed.host();
    const int port = parsed.port(WebSocketService::kDefaultPort);
    if (!checker)
        co_return false;
    QCoro::Task<EngineBuildVerdict> checking = checker->check(host, port);
    const EngineBuildVerdict verdict = co_await checking;
    if (!self || _link.handshakeGeneration() != generation || !_link.isConnected() || _link.url() != url)
        co_return false;
    // A mismatch is shown, never held against the connection: no build blocks here.
    setEngineBuild(verdict);
    _buildCheckedGeneration = generation;
    co_return true;
}

// An equal outcome is not stored or announced, so repeated checks on reconnects do not wake the
// listeners.
void RootGate::setEngineBuild(const EngineBuildVerdict& verdict)
{
    if (_engineBuild.sameOutcome(verdict))
        return;
    _engineBuild = verdict;
    notifyChanged();
}

void RootGate::onEngineStartupChanged()
{
    const EngineStartupStatus& startup = _link.engineStartup().value();
    _clocks.applyEngineStartup(startup);
    // Catches only the step from starting to not starting. Was true and now false binds the
    // account; false to false, or a worker still starting, does nothing.
    const bool finishedStarting = _workerWasStarting && !startup.workerStarting;
    _workerWasStarting = startup.workerStarting;
    if (finishedStarting && _account && !_account->hostSession())
        startDetached(bindAccount(), kRootGateTag, QStringLiteral("binding the account after the worker started"));
}

QCoro::Task<> RootGate::bindAccount()
{
    const QPointer<AccountStore> account = _account;
    if (!account)
        co_return;
    // Only an engine on this machine, reached outside guest mode, may hold the account; otherwise
    // an earlier binding is released.
    if (_link.guestMode() || LocalLanAddress::engineIsOnAnotherMachine(_link.url())) {
        account->unbindHost();
        co_return;
    }
    if (!_link.isConnected())
        co_return;
    QPointer<RootGate> self(this);
    QPointer<WebSocketService> link(&_link);
    // The binding goes on only while the link stays on the engine it began with.
    std::function<bool()> sameHost = [self, link, url = _link.url()] {
        return self && link && link->isConnected() && link->url() == url && !link->guestMode();
    };
    // The same test goes to the session and to the store, so both can see that the link has moved
    // to another engine while the binding is under way.
    QCoro::Task<> binding = account->bindHost(std::make_shared<LinkHostSession>(_link, sameHost), sameHost);
    co_await binding;
    if (!self || !account)
        co_return;
    if (const std::optional<QString> notice = account->consumeHostNotice())
        emit hostNotice(*notice);
}

// Starts the account binding detached, so neither the build check nor the hydration delays it.
// Guests stop there. Hydration runs last and is skipped when the check's connection has gone.
QCoro::Task<> RootGate::afterHostConnect()
{
    startDetached(bindAccount(), kRootGateTag, QStringLiteral("binding the account to the engine"));
    if (_link.guestMode())
        co_return;
    QPointer<RootGate> self(this);
    if (engineBuildCheckApplies(true)) {
        // The link's hold may already have checked this handshake. With the checked and current
        // generation both 7 the check is skipped; with -1 against 7 it runs now.
        if (_buildCheckedGeneration != _link.handshakeGeneration()) {
            QCoro::Task<bool> checking = engineBuildAllowsDriving();
            const bool allowed = co_await checking;
            if (!self || !allowed)
                co_return;
        }
    } else {
        // Replaces a verdict left from an engine that was checked before, which would otherwise
        // still be shown for this one.
        setEngineBuild(EngineBuildVerdict::notChecked());
    }
    co_await _hydration.hydrate();
}

QCoro::Task<> RootGate::hydrateHostSurface()
{
    co_await _hydration.hydrate();
}

// The local copy keeps the preference store alive until the save ends, whether or not the gate
// still exists.
QCoro::Task<> RootGate::saveConfirmedAddress(QString address)
{
    const std::shared_ptr<PreferenceStore> preferences = _preferences;
    co_await ServerAddressSettings::saveServerAddress(*preferences, std::move(address));
}
