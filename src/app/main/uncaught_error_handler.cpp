#include "main/uncaught_error_handler.h"

#include "platform/debug_console.h"
#include "utils/json_writer.h"

void handleUncaughtZoneError(const QString& error, const QString& stackTrace, bool forwardToMcp)
{
    Q_UNUSED(forwardToMcp);
    OrderedJson detail = OrderedJson::object();
    detail["kind"] = "zone_error";
    detail["stack"] = stackTrace.toStdString();
    DebugConsole::print(QStringLiteral("fatal: %1 %2").arg(error, JsonWriter::compactText(detail)));
}
