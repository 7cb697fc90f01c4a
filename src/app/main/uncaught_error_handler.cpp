#include "main/uncaught_error_handler.h"

#include "utils/app_log.h"
#include "utils/json_writer.h"

void handleUncaughtZoneError(const QString& error, const QString& stackTrace, bool forwardToMcp)
{
    Q_UNUSED(forwardToMcp);  // the developer-tool bridge is never enabled in this build
    OrderedJson detail = OrderedJson::object();
    detail["kind"] = "zone_error";
    detail["stack"] = JsonWriter::utf8(stackTrace);
    AppLog::e(QStringLiteral("fatal"), error, JsonWriter::compactText(detail));
}
