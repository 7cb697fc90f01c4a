/*
 * Builds upload exceptions whose message becomes what(); the factories cover answers that arrived
 * but acknowledged nothing.
 */
#include "services/app_log/log_upload_error.h"

LogUploadError::LogUploadError(Kind kind, const QString& message, std::optional<int> httpStatus)
    : std::runtime_error(message.toStdString())
    , _kind(kind)
    , _httpStatus(httpStatus)
{
}

LogUploadError LogUploadError::notAcknowledged()
{
    return LogUploadError(Kind::format, QStringLiteral("log upload response did not acknowledge"));
}

LogUploadError LogUploadError::refused(int httpStatus)
{
    // The status goes into both the text and httpStatus(), so callers need not parse the message.
    return LogUploadError(Kind::http, QStringLiteral("log upload refused with HTTP %1").arg(httpStatus), httpStatus);
}
