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
    // Runs the start-up; answers false, starting nothing, when the temporary
    // folder could not be made.
    [[nodiscard]] bool start()
    {
        if (!home.isValid())
            return false;
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        startup.emplace(&window, &messenger, nullptr);
        startup->start();
        return true;
    }
    ~StartedApp()
    {
        startup.reset();
        if (previousDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", previousDataHome);
    }

    QTemporaryDir home;
    QByteArray previousDataHome = qgetenv("XDG_DATA_HOME");
    LocalMethodChannelMessenger messenger;
    QMainWindow window;
    std::optional<AppStartup> startup;
};
