#pragma once

#include "main/app_entry_point.h"

#include <QLibrary>
#include <QString>

#include <memory>

class MethodChannelMessenger;
class QMainWindow;

// Loads the application library at run time and hands it the window and the
// messenger through its one exported entry point.
class AppLibraryLoader final {
public:
    // The library beside the running program, unless QUORBEL_APP_LIBRARY names another.
    [[nodiscard]] static QString defaultLibraryPath();

    // Answers an empty text on success, else why the library could not be attached.
    QString attach(const QString& libraryPath, QMainWindow* window, MethodChannelMessenger* messenger);

    // Where the attached application takes exceptions that escaped an event handler; null until it attached.
    [[nodiscard]] QuorbelEventErrorHook eventErrorHook() const { return _eventErrorHook; }

private:
    std::unique_ptr<QLibrary> _library;
    QuorbelEventErrorHook _eventErrorHook = nullptr;
};
