/*
 * Spells an outcome as its type name and value name, for example "ActionAckOutcome.lost".
 */
#include "models/engine/action_ack_outcome.h"

QString actionAckOutcomeText(ActionAckOutcome outcome)
{
    switch (outcome) {
    case ActionAckOutcome::applied:
        return QStringLiteral("ActionAckOutcome.applied");
    case ActionAckOutcome::refused:
        return QStringLiteral("ActionAckOutcome.refused");
    case ActionAckOutcome::superseded:
        return QStringLiteral("ActionAckOutcome.superseded");
    case ActionAckOutcome::lost:
        return QStringLiteral("ActionAckOutcome.lost");
    }
    // Reached only by a value outside the enum. With no default case, compilers can warn when a
    // new outcome is not handled.
    return {};
}
