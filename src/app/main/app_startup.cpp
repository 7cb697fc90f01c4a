#include "main/app_startup.h"

#include "constants/build_settings.h"
#include "main/app_error_hooks.h"
#include "main/app_log_flush_triggers.h"
#include "main/app_menu_channel.h"
#include "main/publish_support_services.h"
#include "platform/background_pool.h"
#include "platform/pool_threads.h"
#include "services/support/support_services.h"
#include "widgets/guests/host_your_own_cta_card.h"
#include "widgets/overlay/overlay_host.h"
#include "main/app_root_view.h"
#include "main/root_gate.h"
#include "services/accounts/engine_device_signin.h"
#include "widgets/account/signed_out_notice.h"
#include "main/start_guarded.h"
#include "state/library/playlist_store.h"
#include "widgets/library/playlist_store_access.h"
#include "main/boot_install_identity.h"
#include "main/publish_engine_link.h"
#include "main/publish_guest_session.h"
#include "main/publish_tips.h"
#include "main/restore_arrival_state.h"
#include "main/publish_mix_screen_services.h"
#include "main/publish_root_gate.h"
#include "main/rediscovery_hook.h"
#include "main/root_gate_view.h"
#include "platform/after_next_frame.h"
#include "platform/channel_names.h"
#include "platform/clock.h"
#include "platform/connectivity_watcher.h"
#include "platform/json_file_preference_store.h"
#include "services/accounts/account_log_upload_authorizer.h"
#include "services/accounts/channel_token_vault.h"
#include "services/launch/packaged_install.h"
#include "services/accounts/default_google_sign_in_adapter.h"
#include "services/pairing/pairing_credential_store.h"
#include "platform/system_secure_store.h"
#include "services/app_log/app_log_direct_uploader.h"
#include "services/app_log/app_log_sync.h"
#include "services/discovery/host_identity.h"
#include "services/discovery/own_ipv4_snapshot.h"
#include "services/engine_link/web_socket_service.h"
#include "platform/dns_sd_service_browser.h"
#include "platform/network_interfaces.h"
#include "services/identity/install_identity.h"
#include "state/account_store.h"
#include "state/arrival_store.h"
#include "utils/app_log.h"
#include "utils/argument_error.h"
#include "utils/detached_task.h"
#include "widgets/playlists/playlist_mix_button.h"
#include "widgets/theme/type_scale.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFutureWatcher>
#include <QMainWindow>
#include <QSslSocket>
#include <QtConcurrent/QtConcurrentRun>
#include <QStackedWidget>
#include <QThreadPool>
#include <QCoroTask>
#include <nlohmann/json.hpp>

namespace {

const QString kStartupTag = QStringLiteral("startup");

// The account the uploads are made for: none until the account state is
// loaded, then the signed-in user, else the install's sentinel account.
std::optional<QString> uploadAccountIdFor(const AccountStore* accounts, const QString& installClass)
{
    if (!accounts || accounts->status() == AccountStatus::unknown)
        return std::nullopt;
    return accounts->userId().value_or(AppLog::sentinelAccountIdFor(installClass));
}

// Loads the TLS plug-in on a worker, so that neither the first secure request
// nor the engine socket loads it on a thread that has to answer.
void loadTlsBackendOffThread()
{
#if QT_CONFIG(ssl)
    (void)QtConcurrent::run(BackgroundPool::instance(), [] { (void)QSslSocket::supportsSsl(); });
#endif
}

// Reads the system's font list on a worker, then opens the faces the pages
// use on the window's thread (each thread keeps faces of its own), so that the
// first page to lay out text does neither.
void loadFontsAhead(QObject* context)
{
    auto* watcher = new QFutureWatcher<void>(context);
    QObject::connect(watcher, &QFutureWatcher<void>::finished, context, [watcher] {
        watcher->deleteLater();
        TypeScale::loadFaces();
    });
    watcher->setFuture(QtConcurrent::run(BackgroundPool::instance(), [] { (void)QFontDatabase::families(); }));
}

}  // namespace

AppStartup::AppStartup(QMainWindow* window, MethodChannelMessenger* messenger, QObject* parent)
    : QObject(parent)
    , _window(window)
    , _messenger(messenger)
    , _launchChannel(QString::fromLatin1(ChannelNames::kLaunch), messenger)
    , _appMenuChannel(QString::fromLatin1(ChannelNames::kAppMenu), messenger)
{
}

AppStartup::~AppStartup()
{
    // The pages read the stores this start-up owns: they go first.
    delete _root;
    // A playlist's Mix button reaches the launcher through this start-up's registry.
    PlaylistMixButton::setStarter({});
}

void AppStartup::start()
{
    if (_window) {
        _root = new AppRootView();
        _window->setCentralWidget(_root);
        _providers.publish<PagePusher>(_root);
        loadFontsAhead(this);
    }
    startGuarded(run());
}

QCoro::Task<> AppStartup::run()
{
    QPointer<AppStartup> self(this);
    loadTlsBackendOffThread();
    // Qt's own pool takes the raster engine's large fills.
    PoolThreads::startAhead({BackgroundPool::instance(), QThreadPool::globalInstance()});
    // Before the first wait, so a menu call during start-up is answered; it
    // finds the support services once they are published.
    AppMenuChannel::installAppMenuHandler(_appMenuChannel, _root ? _root->overlayHost() : nullptr, [self] {
        return self ? self->_providers.find<SupportServices>() : nullptr;
    });
    // This frame keeps its share of the store while the identity load awaits it.
    const auto preferences = std::make_shared<JsonFilePreferenceStore>(JsonFilePreferenceStore::defaultPath());
    _providers.publishShared<PreferenceStore>(preferences);
    InstallIdentity& installIdentity = InstallIdentity::instance();
    _providers.publish(&installIdentity);
    QCoro::Task<InstallIdentityBoot> booting =
        bootInstallIdentity(installIdentity, *preferences, _launchChannel, QCoreApplication::arguments());
    InstallIdentityBoot boot = co_await booting;
    if (!self)
        co_return;

    const auto hostIdentity = std::make_shared<HostIdentity>(Clock::system());
    hostIdentity->load(preferences);
    _providers.publishShared(hostIdentity);
    AppLog::setHostIdentity(hostIdentity);
    // Not awaited: the log takes records at once and prunes old sessions meanwhile.
    startDetached(AppLog::initialize(boot.installClass, boot.installId), kStartupTag, QStringLiteral("opening the log"));
    // After the log is open, so that a failed identity load is a fatal line of this
    // session and a preference too large to keep is named in it.
    boot.reportFailure(false);
    preferences->logDroppedValues();
    // Not awaited here: the root gate waits for it before it dials the saved address.
    _providers.publishOwned(std::make_unique<OwnIpv4Snapshot>(&NetworkInterfaces::allAddresses)).warm();

    // The application-wide stores are published in their start-up order:
    // those of the engine link, the tips controller, the account, the
    // arrival state and, after the log upload has started, the guest session.
    publishEngineLink(_providers, Clock::system(), *hostIdentity, preferences);
    if (WebSocketService* link = _providers.find<WebSocketService>())
        fillRediscoveryHook(*link, DnsSdServiceBrowser::factory(), Clock::system());
    publishMixScreenServices(_providers);
    publishSupportServices(_providers);
    if (PlaylistStore* playlists = _providers.find<PlaylistStore>())
        _providers.publishOwned<PlaylistAccess>(std::make_unique<PlaylistStoreAccess>(*playlists));
    AppErrorHooks::registerAppErrorHandlers();
    publishTips(_providers, Clock::system(), preferences, _launchChannel);
    // Where the account keeps its refresh token: the host answers it from the desktop's keyring.
    RefreshTokenVault& vault = _providers.publishOwned(defaultRefreshTokenVault(_messenger));
    // The pairing secret is kept in the desktop's secret store; the account forgets the pairing when its session ends.
    SecureStore& secrets = _providers.publishOwned<SecureStore>(std::make_unique<SystemSecureStore>());
    PairingCredentialStore& pairing =
        _providers.publishOwned(std::make_unique<PairingCredentialStore>(*preferences, secrets));
    GoogleSignInAdapter& google = _providers.publishOwned(defaultGoogleSignInAdapter());
    AccountStore& accounts = _providers.publishOwned(
        std::make_unique<AccountStore>(AccountStore::Parts{AuthApi::production(), &vault, &pairing, &google, {}}));
    // A phone signs this computer in through the engine, which then holds the session.
    if (WebSocketService* link = _providers.find<WebSocketService>())
        _providers.publishOwned<DeviceSigninBackend>(std::make_unique<EngineDeviceSignin>(*link));
    // Bound before the account state loads, so a saved sign-in starts its own session file.
    AppLog::bindAccountSource(&accounts, [store = QPointer<AccountStore>(&accounts)] {
        return store ? store->userId() : std::nullopt;
    });
    startDetached(accounts.load(preferences), QStringLiteral("account"), QStringLiteral("loading the account state"));
    ArrivalStore& arrival = _providers.publishOwned(std::make_unique<ArrivalStore>(preferences, Clock::system()));
    QCoro::Task<> restoringArrival = restoreArrivalState(&arrival);
    co_await restoringArrival;
    if (!self)
        co_return;
    startLogUpload(*preferences, accounts);
    publishGuestSession(_providers, Clock::system(), DnsSdServiceBrowser::factory());
    // The "Host your own" invitation the saved-setlist sheet offers.
    _providers.publishOwned<SetlistHostYourOwn>(std::make_unique<HostYourOwnCta>(*preferences));
    (void)PackagedInstall::detect();
    publishRootGate(_providers, Clock::system(), preferences, _launchChannel);
    if (_root) {
        new RootGateView(_providers, *_root->pageStack(), _root);
        if (RootGate* gate = _providers.find<RootGate>()) {
            const auto snackBarOf = [overlay = QPointer<OverlayHost>(_root->overlayHost())](QString key, int durationMs) {
                return [overlay, key = std::move(key), durationMs](const QString& text) {
                    if (!overlay)
                        return;
                    SnackBar bar;
                    bar.message = text;
                    bar.key = key;
                    bar.durationMs = durationMs;
                    overlay->showSnackBar(std::move(bar));
                };
            };
            connect(gate, &RootGate::hostNotice, _root, snackBarOf(QStringLiteral("account-host-notice"), 8000));
            connect(gate, &RootGate::pairedWithHost, _root, snackBarOf(QStringLiteral("paired-with-host"), 6000));
        }
        // Around the root gate: a sign-out the user did not ask for shows as a banner over every page.
        new SignedOutNotice(&accounts, *_root->overlayHost(),
                            [root = QPointer<AppRootView>(_root)](QWidget* page) {
                                if (root)
                                    root->pushPage(page);
                                else
                                    delete page;
                            },
                            AccountSignInWays{&google, _providers.find<DeviceSigninBackend>()}, _root);
    }
}

void AppStartup::startLogUpload(PreferenceStore& preferences, AccountStore& accounts)
{
    ConnectivityWatcher& connectivity = _providers.publishOwned(std::make_unique<ConnectivityWatcher>());
    // The system's network information is a plug-in that takes a while to
    // load; until it answers, the link kind reads unknown.
    afterNextFrame(_window, &connectivity, [watcher = &connectivity] { watcher->start(); });
    AppLogDirectUploader& uploader = _providers.publishOwned(std::make_unique<AppLogDirectUploader>(
        QString::fromUtf8(BuildSettings::kLogServiceBaseUrl), accountLogUploadAuthorizer(accounts),
        [watcher = QPointer<ConnectivityWatcher>(&connectivity)] {
            return watcher ? watcher->call() : NetworkKind::unknown;
        },
        [store = QPointer<AccountStore>(&accounts)](const QString& installClass) {
            return uploadAccountIdFor(store, installClass);
        },
        preferences, Clock::system()));
    // Published after the uploader, so the sync goes first and never sends to an uploader that is gone.
    AppLogSync& sync = _providers.publishOwned(std::make_unique<AppLogSync>(
        [target = QPointer<AppLogDirectUploader>(&uploader)](OrderedJson request) {
            if (!target)
                throw StateError(QStringLiteral("the log uploader is gone"));
            return target->send(std::move(request));
        }));
    sync.start();
    new AppLogFlushTriggers(_window, sync, &sync);
}
