/*
 * Feeds two kinds of error into recordFatalError: Qt's critical and fatal messages, through an
 * installed message handler, and exception texts handed in by a caller.
 */
#include "main/app_error_hooks.h"

#include "services/app_log/fatal_error_record.h"

#include <QMessageLogContext>
#include <QString>

namespace {

QtMessageHandler previousHandler = nullptr;
bool handlerInstalled = false;
// A message written while the fatal line is written is passed on, never recorded again.
thread_local bool recording = false;

void handleQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Recorded before the message is passed on, because a fatal message normally ends the process.
    if ((type == QtCriticalMsg || type == QtFatalMsg) && !recording) {
        recording = true;
        recordFatalError(QStringLiteral("platform_error"), message, QString());
        recording = false;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

}  // namespace

namespace AppErrorHooks {

void registerAppErrorHandlers()
{
    // A second install would return handleQtMessage as the previous handler, and it would then
    // call itself without end.
    if (handlerInstalled)
        return;
    handlerInstalled = true;
    previousHandler = qInstallMessageHandler(handleQtMessage);
}

void recordEventHandlerError(const QString& what)
{
    recordFatalError(QStringLiteral("flutter_error"), what, QString());
}

}  // namespace AppErrorHooks
