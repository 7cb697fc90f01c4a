/*
 * Formats the deferral reason for what() while keeping the bare text.
 */
#include "services/app_log/log_upload_deferred.h"

// The base class is initialised before _reason, so the text is formatted before the parameter is
// moved from.
LogUploadDeferred::LogUploadDeferred(QString reason)
    : std::runtime_error(QStringLiteral("LogUploadDeferred: %1").arg(reason).toStdString())
    , _reason(std::move(reason))
{
}
