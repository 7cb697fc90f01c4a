/*
 * Prints at once on the application's thread or when no application object exists, and otherwise
 * queues a copy of the line without waiting.
 */
#include "platform/main_thread_console.h"

#include "platform/debug_console.h"

#include <QCoreApplication>
#include <QThread>

void printOnMainThread(const QString& line)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread()) {
        DebugConsole::print(line);
        return;
    }
    QMetaObject::invokeMethod(application, [line] { DebugConsole::print(line); }, Qt::QueuedConnection);
}
