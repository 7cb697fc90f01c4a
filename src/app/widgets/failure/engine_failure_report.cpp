/*
 * Joins the failure's own details with a sentence made for the action and connection state, and
 * passes both to the snack bar.
 */
#include "widgets/failure/engine_failure_report.h"

#include "utils/engine_failure.h"
#include "utils/failure_copy.h"

void reportEngineFailure(OverlayHost& messenger, const EngineFailure& failure, const QString& action, bool connected,
                         const FailureSnackBarOptions& options)
{
    showFailureSnackBar(messenger, failure.details(), FailureCopy::sentenceFor(failure, action, connected), options);
}
