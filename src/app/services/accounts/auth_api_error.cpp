/*
 * Builds the exception for a failed accounts call, composing its what() text once, at
 * construction.
 */
#include "services/accounts/auth_api_error.h"

namespace {

// Absent parts are left out: "unauthorized" with status 401 and no detail gives
// "AuthApiError(unauthorized, HTTP 401)".
std::string textForm(const QString& error, std::optional<int> status, const std::optional<QString>& detail)
{
    QString text = QStringLiteral("AuthApiError(") + error;
    if (status)
        text += QStringLiteral(", HTTP %1").arg(*status);
    if (detail)
        text += QStringLiteral(", ") + *detail;
    return (text + u')').toStdString();
}

}  // namespace

// The base class is initialised before the members, so textForm reads the strings before they are
// moved from.
AuthApiError::AuthApiError(QString error, std::optional<int> status, std::optional<QString> detail)
    : std::runtime_error(textForm(error, status, detail))
    , _error(std::move(error))
    , _status(status)
    , _detail(std::move(detail))
{
}
