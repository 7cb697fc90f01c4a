/*
 * Builds one text for both what() and toString(): code "invalid_page" with message "m" reads
 * "ClipQueryError(invalid_page): m".
 */
#include "models/library_query/clip_query_error.h"

namespace {

QString textOf(const QString& code, const QString& message)
{
    return QStringLiteral("ClipQueryError(") + code + QStringLiteral("): ") + message;
}

}  // namespace

// The base is initialised first, so textOf reads both arguments before they are moved into the
// members.
ClipQueryError::ClipQueryError(QString code, QString message)
    : std::runtime_error(textOf(code, message).toStdString())
    , _code(std::move(code))
    , _message(std::move(message))
{
}

QString ClipQueryError::toString() const
{
    return textOf(_code, _message);
}
