#pragma once

#include "platform/method_channel.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <memory>

class AccountStore;
class AppLogDirectUploader;
class AppLogSync;
class ConnectivityWatcher;
class JsonFilePreferenceStore;
class QMainWindow;

// Start-up of the application inside the host's window: installs the
// application view, then runs the start-up steps in their fixed order.
class AppStartup final : public QObject {
    Q_OBJECT

public:
    AppStartup(QMainWindow* window, MethodChannelMessenger* messenger, QObject* parent);
    ~AppStartup() override;

    void start();

private:
    QCoro::Task<> run();
    void startLogUpload();

    QPointer<QMainWindow> _window;
    MethodChannel _launchChannel;
    std::shared_ptr<JsonFilePreferenceStore> _preferences;
    std::unique_ptr<AccountStore> _accountStore;
    std::unique_ptr<ConnectivityWatcher> _connectivity;
    std::unique_ptr<AppLogDirectUploader> _logUploader;
    std::unique_ptr<AppLogSync> _logSync;
};
