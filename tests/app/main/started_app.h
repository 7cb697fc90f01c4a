#pragma once

#include "main/app_startup.h"
#include "platform/local_method_channel_messenger.h"

#include <QByteArray>
#include <QMainWindow>
#include <QTemporaryDir>

#include <optional>

// The whole start-up in a window, as the host program runs it, with the
// application's data in a temporary folder for as long as it lives. No token
// vault answers, and the session bus cannot be reached, so nothing it starts
// can wait on a keyring prompt.
struct StartedApp {
    // Runs the start-up; answers false, starting nothing, when the temporary
    // folder could not be made.
    [[nodiscard]] bool start()
    {
        if (!home.isValid())
            return false;
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        // Set, not unset: without an address the bus library may start a bus of its own.
        qputenv("DBUS_SESSION_BUS_ADDRESS", kUnreachableBus);
        startup.emplace(&window, &messenger, nullptr);
        startup->start();
        return true;
    }
    ~StartedApp()
    {
        startup.reset();
        restore("XDG_DATA_HOME", previousDataHome);
        restore("DBUS_SESSION_BUS_ADDRESS", previousSessionBus);
    }

    static void restore(const char* name, const QByteArray& previous)
    {
        if (previous.isNull())
            qunsetenv(name);
        else
            qputenv(name, previous);
    }

    static constexpr const char* kUnreachableBus = "unix:path=/nonexistent";

    QTemporaryDir home;
    QByteArray previousDataHome = qgetenv("XDG_DATA_HOME");
    QByteArray previousSessionBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    LocalMethodChannelMessenger messenger;
    QMainWindow window;
    std::optional<AppStartup> startup;
};
