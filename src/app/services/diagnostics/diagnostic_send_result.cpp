/*
 * Holds when the status or the code alone marks the failure final.
 */
#include "services/diagnostics/diagnostic_send_result.h"

bool DiagnosticSendResult::terminal() const
{
    return status == QStringLiteral("disabled") || code == QStringLiteral("bundle_missing") ||
           code == QStringLiteral("no_core_server");
}
