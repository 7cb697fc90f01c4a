/*
 * Makes changed copies of the start-up status and writes it out as text.
 */
#include "models/engine/engine_startup_status.h"

#include "utils/text_form.h"

EngineStartupStatus EngineStartupStatus::withWorkerHealth(std::optional<QString> health) const
{
    // The other four fields carry over and this status stays as it was. Passing none clears the
    // health, after which restartBudgetExhausted is false.
    EngineStartupStatus copy = *this;
    copy.workerHealth = std::move(health);
    return copy;
}

QString EngineStartupStatus::toString() const
{
    return QStringLiteral("EngineStartupStatus(workerStarting: ") + TextForm::of(workerStarting)
        + QStringLiteral(", sinceMs: ") + TextForm::of(sinceMs) + QStringLiteral(", observations: ")
        + TextForm::of(observations) + QStringLiteral(", message: ") + TextForm::of(message)
        + QStringLiteral(", workerHealth: ") + TextForm::of(workerHealth) + QStringLiteral(")");
}
