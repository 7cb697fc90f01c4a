/*
 * Joins a request's badge text and, for viewers who are not guests, its tempo or key difference
 * into one optional line.
 */
#include "widgets/requests/request_badge_line.h"

#include "models/engine/request_badge_copy.h"
#include "models/engine/request_status.h"

std::optional<QString> RequestBadgeLine::differenceNote(const RequestStatus& status)
{
    // A missing value counts as 0, so an unknown tempo gap or key distance is not reported as a
    // difference.
    const bool tempo = status.tempoGap().value_or(0) > 0;
    const bool key = status.keySteps().value_or(0) >= 1;
    if (tempo && key)
        return QStringLiteral("Tempo and key differ");
    if (tempo)
        return QStringLiteral("Tempo differs");
    if (key)
        return QStringLiteral("Key differs");
    return std::nullopt;
}

std::optional<RequestBadgeLine> RequestBadgeLine::of(const RequestStatus& status, bool guest)
{
    const std::optional<RequestBadgeCopy> badge = requestBadgeCopy(status);
    const std::optional<QString> note = guest ? std::nullopt : differenceNote(status);
    if (!badge && !note)
        return std::nullopt;
    QStringList parts;
    if (badge)
        parts.append(badge->text);
    if (note)
        parts.append(*note);
    // A line made only of a difference note is not a warning.
    return RequestBadgeLine{parts.join(QStringLiteral(" · ")), badge && badge->warning};
}
