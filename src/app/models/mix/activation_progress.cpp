/*
 * Words a running mix activation for display.
 */
#include "models/mix/activation_progress.h"

#include "generated/product_copy.h"

#include <cmath>

std::optional<QString> ActivationProgress::label() const
{
    if (!inFlight())
        return std::nullopt;
    // An elapsed 0.9 falls through to the plain text, and 2.7 is shown as 2.
    if (elapsedSeconds && *elapsedSeconds >= 1)
        return ProductCopy::mixPoolBuildingElapsed(QString::number(qint64(std::floor(*elapsedSeconds))));
    return QStringLiteral("Building your mix…");
}
