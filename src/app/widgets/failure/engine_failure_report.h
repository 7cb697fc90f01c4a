#pragma once

#include "widgets/failure/failure_snack_bar.h"

class EngineFailure;
class OverlayHost;
class QString;

// Shows a failed engine request the one way screens show it: the red snack
// bar with the sentence for the failure (`action` reads after "Couldn't")
// and what the engine said behind "Details". `connected` tells whether the
// app was connected when the request was made.
void reportEngineFailure(OverlayHost& messenger, const EngineFailure& failure, const QString& action, bool connected,
                         const FailureSnackBarOptions& options = {});
