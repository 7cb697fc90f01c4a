#include "main/root_gate.h"

#include "main/connect_with_settings.h"
#include "platform/preference_store.h"
#include "services/discovery/server_address_settings.h"
#include "services/engine_link/web_socket_service.h"
#include "state/mix_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"

#include <QPointer>

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>
#include <QCoroTask>

namespace {

const QString kTag = QStringLiteral("root-gate");

// The name of the error's type, for a log line that must not carry its text.
QString errorTypeName(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& known) {
        int status = 0;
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
    QObject::connect(&_mix, &MixStore::changed, this, [this] { _clocks.applyConnectionStatus(_mix.wsStatus()); });
    QObject::connect(&_link, &WebSocketService::addressChanged, this,
                     [this](const QString& address) { _clocks.adoptSupersededAddress(address); });
    QObject::connect(&_link, &WebSocketService::addressConfirmed, this, [this](const QString& address) {
        startDetached(saveConfirmedAddress(address), kTag, QStringLiteral("saving the confirmed engine address"));
    });
    QObject::connect(&_link, &WebSocketService::handshakeFinished, this,
                     [this] { startDetached(afterHostConnect(), kTag, QStringLiteral("the after-connect work")); });
    _clocks.applyEngineStartup(_link.engineStartup().value(), false);
    QObject::connect(&_link.engineStartup(), &ChangeNotifier::changed, this,
                     [this] { _clocks.applyEngineStartup(_link.engineStartup().value()); });
}

RootGate::~RootGate() = default;

void RootGate::start(std::function<void()> refreshUpdateNudge)
{
    _clocks.startUpdateNudge(std::move(refreshUpdateNudge));
    startDetached(initServices(), kTag, QStringLiteral("the service start-up"));
}

QCoro::Task<> RootGate::initServices()
{
    QPointer<RootGate> self(this);
    const std::shared_ptr<PreferenceStore> preferences = _preferences;
    QString address;
    try {
        address = co_await ServerAddressSettings::loadSettings(*preferences);
    } catch (...) {
        if (!self)
            co_return;
        AppLog::e(kTag, QStringLiteral("Saved connection settings could not be read"),
                  errorTypeName(std::current_exception()));
        setAndNotify(_settingsUnreadable, true);
        co_return;
    }
    if (!self)
        co_return;
    setAndNotify(_settingsUnreadable, false);
    connectTo(address);
}

void RootGate::connectTo(const QString& address)
{
    _clocks.arm(address, [this, address] { connectWithSettings(_link, _hostIdentity, address); });
}

void RootGate::switchHost(const QString& address)
{
    AppLog::i(QStringLiteral("ws"), QStringLiteral("deliberate host switch — resetting host-scoped state"), address);
    if (_hostScopedReset)
        _hostScopedReset();
    _link.disconnect();
    connectWithSettings(_link, _hostIdentity, address);
}

QCoro::Task<> RootGate::afterHostConnect()
{
    if (_link.guestMode())
        co_return;
    co_await _hydration.hydrate();
}

QCoro::Task<> RootGate::saveConfirmedAddress(QString address)
{
    const std::shared_ptr<PreferenceStore> preferences = _preferences;
    co_await ServerAddressSettings::saveServerAddress(*preferences, std::move(address));
}
