#pragma once

#include "main/app_root_view.h"
#include "services/discovery/host_identity.h"
#include "services/engine_link/web_socket_service.h"
#include "services/mix/mix_store_feed.h"
#include "services/support/support_services.h"
#include "shot_directories.h"
#include "state/mix_store.h"

#include <QDir>
#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>


// One window of the application as the host shows it (menu bar, root view,
// overlay), connected to an engine, and the place the pictures go.
class ShotSession final {
public:
    ShotSession(QString outputFolder, QString engineHost, int enginePort);
    ~ShotSession();

    // Dials the engine and waits until the link is connected.
    [[nodiscard]] bool connect();
    // Makes `page` the page on screen, replacing the previous one.
    void showPage(QWidget* page);
    // Runs the event loop until `condition` holds; false after `timeoutMs`.
    static bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);
    // Lets pending layout and paint work finish.
    static void settle();
    // Writes the window as `name`.png; false when it could not be written.
    bool save(const QString& name);
    // Writes `widget` alone (a dialog window of its own) as `name`.png.
    bool saveWidget(const QString& name, QWidget& widget);

    [[nodiscard]] AppRootView& root() { return *_root; }
    [[nodiscard]] SupportServices& support() { return *_support; }
    [[nodiscard]] MixStore& mixStore() { return _mixStore; }
    [[nodiscard]] WebSocketService& link() { return _link; }
    [[nodiscard]] QMainWindow& window() { return _window; }
    [[nodiscard]] const QString& engineHost() const { return _engineHost; }

private:
    QDir _output;
    QString _engineHost;
    int _enginePort;
    ShotDirectories _directories;
    HostIdentity _hostIdentity;
    MixStore _mixStore;
    WebSocketService _link;
    MixStoreFeed _mixFeed;
    std::unique_ptr<SupportServices> _support;
    QMainWindow _window;
    AppRootView* _root;
};
