#include "main/app_startup.h"

#include "main/app_root_view.h"
#include "main/boot_install_identity.h"
#include "platform/channel_names.h"
#include "platform/json_file_preference_store.h"
#include "services/app_log.h"
#include "services/host_identity.h"
#include "services/install_identity.h"

#include <QCoreApplication>
#include <QMainWindow>

AppStartup::AppStartup(QMainWindow* window, MethodChannelMessenger* messenger, QObject* parent)
    : QObject(parent)
    , _window(window)
    , _messenger(messenger)
    , _launchChannel(QString::fromLatin1(ChannelNames::kLaunch), messenger)
{
}

AppStartup::~AppStartup() = default;

void AppStartup::start()
{
    if (_window)
        _window->setCentralWidget(new AppRootView());
    QCoro::connect(run(), this, [] {});
}

QCoro::Task<> AppStartup::run()
{
    QPointer<AppStartup> self(this);
    _preferences = std::make_unique<JsonFilePreferenceStore>(JsonFilePreferenceStore::defaultPath());
    InstallIdentityBoot boot = co_await bootInstallIdentity(InstallIdentity::instance(), *_preferences, _launchChannel,
                                                            QCoreApplication::arguments());
    if (!self)
        co_return;
    _identityBoot = boot;
    HostIdentity::instance().load(*_preferences);
    // Not awaited: the log takes records at once and prunes old sessions meanwhile.
    QCoro::connect(AppLog::initialize(boot.installClass, boot.installId), this, [] {});
    // After the log is open, so that a failed identity load is a fatal line of this session.
    boot.reportFailure(false);
    emit identityBooted();
}
