#pragma once

#include <QString>

// The hooks that turn an error nothing else caught into a "fatal" line while
// the application keeps running.
namespace AppErrorHooks {
// Installs the handler of Qt's critical and fatal messages; messages still
// reach the handler that was installed before.
void registerAppErrorHandlers();
// An exception that escaped a slot or an event handler, as the host caught it
// where it dispatches events.
void recordEventHandlerError(const QString& what);
}  // namespace AppErrorHooks
