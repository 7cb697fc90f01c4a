/*
 * Passes a held start-up failure to the uncaught-error handler, with an empty stack trace when
 * none was captured.
 */
#include "services/identity/install_identity_boot.h"

#include "services/app_log/uncaught_error_handler.h"

void InstallIdentityBoot::reportFailure(bool forward) const
{
    if (!error)
        return;
    handleUncaughtZoneError(*error, stackTrace.value_or(QString()), forward);
}
