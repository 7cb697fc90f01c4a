#include "main/app_startup.h"

#include "constants/build_settings.h"
#include "main/app_root_view.h"
#include "main/boot_install_identity.h"
#include "platform/channel_names.h"
#include "platform/clock.h"
#include "platform/connectivity_watcher.h"
#include "platform/json_file_preference_store.h"
#include "services/accounts/account_log_upload_authorizer.h"
#include "services/app_log/app_log_direct_uploader.h"
#include "services/app_log/app_log_sync.h"
#include "services/discovery/host_identity.h"
#include "services/identity/install_identity.h"
#include "state/account_store.h"
#include "utils/app_log.h"

#include <QCoreApplication>
#include <QMainWindow>

namespace {

// The account the uploads are made for: none until the account state is
// loaded, then the signed-in user, else the install's sentinel account.
std::optional<QString> uploadAccountIdFor(const AccountStore* accounts, const QString& installClass)
{
    if (!accounts || accounts->status() == AccountStatus::unknown)
        return std::nullopt;
    return accounts->userId().value_or(AppLog::sentinelAccountIdFor(installClass));
}

}  // namespace

AppStartup::AppStartup(QMainWindow* window, MethodChannelMessenger* messenger, QObject* parent)
    : QObject(parent)
    , _window(window)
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
    _preferences = std::make_shared<JsonFilePreferenceStore>(JsonFilePreferenceStore::defaultPath());
    InstallIdentityBoot boot = co_await bootInstallIdentity(InstallIdentity::instance(), *_preferences, _launchChannel,
                                                            QCoreApplication::arguments());
    if (!self)
        co_return;
    HostIdentity::instance().load(_preferences);
    // Not awaited: the log takes records at once and prunes old sessions meanwhile.
    QCoro::connect(AppLog::initialize(boot.installClass, boot.installId), this, [] {});
    // After the log is open, so that a failed identity load is a fatal line of this session.
    boot.reportFailure(false);

    _accountStore = std::make_unique<AccountStore>();
    // Bound before the account state loads, so a saved sign-in starts its own session file.
    AppLog::bindAccountSource(_accountStore.get(), [accounts = QPointer<AccountStore>(_accountStore.get())] {
        return accounts ? accounts->userId() : std::nullopt;
    });
    startLogUpload();
}

void AppStartup::startLogUpload()
{
    _connectivity = std::make_unique<ConnectivityWatcher>();
    _connectivity->start();
    _logUploader = std::make_unique<AppLogDirectUploader>(
        QString::fromUtf8(BuildSettings::kLogServiceBaseUrl), accountLogUploadAuthorizer(*_accountStore),
        [watcher = QPointer<ConnectivityWatcher>(_connectivity.get())] {
            return watcher ? watcher->call() : NetworkKind::unknown;
        },
        [accounts = QPointer<AccountStore>(_accountStore.get())](const QString& installClass) {
            return uploadAccountIdFor(accounts, installClass);
        },
        *_preferences, Clock::system());
    // The sync is destroyed before the uploader (members in reverse order), so its sends find it alive.
    _logSync = std::make_unique<AppLogSync>(
        [uploader = _logUploader.get()](OrderedJson request) { return uploader->send(std::move(request)); });
    _logSync->start();
}
