/*
 * Gives what() the prefixed text while message() keeps the bare sentence.
 */
#include "services/diagnostics/diagnostic_bundle_exception.h"

DiagnosticBundleException::DiagnosticBundleException(const QString& message)
    : std::runtime_error((QStringLiteral("DiagnosticBundleException: ") + message).toStdString())
    , _message(message)
{
}
