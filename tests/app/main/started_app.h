#pragma once

#include "main/app_startup.h"
#include "platform/local_method_channel_messenger.h"

#include <QByteArray>
#include <QMainWindow>
#include <QTemporaryDir>

#include <optional>

// The whole start-up in a window, as the host program runs it, with the
// application's data in a temporary folder for as long as it lives.
struct StartedApp {
    StartedApp()
        : previousDataHome(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        startup.emplace(&window, &messenger, nullptr);
        startup->start();
    }
    ~StartedApp()
    {
        startup.reset();
        qputenv("XDG_DATA_HOME", previousDataHome);
    }

    QTemporaryDir home;
    QByteArray previousDataHome;
    LocalMethodChannelMessenger messenger;
    QMainWindow window;
    std::optional<AppStartup> startup;
};
