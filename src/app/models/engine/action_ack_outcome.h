#pragma once

#include <QString>

// How a tracked gesture ended for the one who sent it.
enum class ActionAckOutcome { applied, refused, superseded, lost };

[[nodiscard]] QString actionAckOutcomeText(ActionAckOutcome outcome);
