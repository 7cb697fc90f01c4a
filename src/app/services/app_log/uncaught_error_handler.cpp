#include "services/app_log/uncaught_error_handler.h"

#include "services/app_log/fatal_error_record.h"

void handleUncaughtZoneError(const QString& error, const QString& stackTrace, bool forwardToMcp)
{
    Q_UNUSED(forwardToMcp);  // the developer-tool bridge is never enabled in this build
    recordFatalError(QStringLiteral("zone_error"), error, stackTrace);
}
