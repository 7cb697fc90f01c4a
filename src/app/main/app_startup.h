#pragma once

#include "platform/method_channel.h"
#include "utils/provider_registry.h"

#include <QCoroFwd>
#include <QObject>
#include <QPointer>

class AccountStore;
class AppRootView;
class PreferenceStore;
class QMainWindow;

// Start-up of the application inside the host's window: installs the
// application view, then runs the start-up steps in their fixed order. What
// the steps build is published in the registry, which destroys it in the
// reverse order when start-up ends with the window.
class AppStartup final : public QObject {
    Q_OBJECT

public:
    AppStartup(QMainWindow* window, MethodChannelMessenger* messenger, QObject* parent);
    ~AppStartup() override;

    void start();

    [[nodiscard]] const ProviderRegistry& providers() const { return _providers; }

private:
    QCoro::Task<void> run();
    void startLogUpload(PreferenceStore& preferences, AccountStore& accounts);

    QPointer<QMainWindow> _window;
    QPointer<AppRootView> _root;
    MethodChannelMessenger* _messenger;
    MethodChannel _launchChannel;
    MethodChannel _appMenuChannel;
    ProviderRegistry _providers;
};
