/*
 * Turns a request's blocked flag and first reason code into a short badge text. The blocked test
 * runs first, so "out_of_rotation" reads "Playlist not in use" on a blocked request but "Might
 * still play" on another. Later reasons never reach the badge, and a code without a branch gives
 * the general warning when blocked and no badge otherwise.
 */
#include "models/engine/request_badge_copy.h"

#include "generated/product_copy.h"
#include "models/engine/request_status.h"

namespace {

QString blockedBadgeText(const QString& reason)
{
    if (reason == QLatin1String("out_of_rotation"))
        return QStringLiteral("Playlist not in use");
    if (reason == QLatin1String("off_theme"))
        return QStringLiteral("Doesn't fit the theme");
    if (reason == QLatin1String("hidden"))
        return QStringLiteral("Hidden from mixes");
    if (reason == QLatin1String("not_loadable"))
        return QStringLiteral("Can't play");
    return QStringLiteral("May not play");
}

QString playingBadgeText(const RequestStatus& status)
{
    const auto used = status.segmentsUsed();
    const auto total = status.segmentsTotal();
    // Both counts must be there and the total above 0, or the plain text stands: 2 used of 5 shows
    // progress, and so does 0 of 5.
    if (used && total && *total > 0)
        return ProductCopy::requestStatusPlayingWithProgress(QString::number(*used), QString::number(*total));
    return QStringLiteral("Playing now");
}

}  // namespace

std::optional<RequestBadgeCopy> requestBadgeCopy(const RequestStatus& status)
{
    // An absent reason matches no code.
    const QString reason = status.primaryReason().value_or(QString());
    if (status.isBlocked())
        return RequestBadgeCopy{blockedBadgeText(reason), true};
    if (reason == QLatin1String("still_preparing"))
        return RequestBadgeCopy{QStringLiteral("Plays without mashups"), false};
    if (reason == QLatin1String("already_played_main"))
        return RequestBadgeCopy{QStringLiteral("Will replay"), false};
    if (reason == QLatin1String("out_of_rotation"))
        return RequestBadgeCopy{QStringLiteral("Might still play"), false};
    if (reason == QLatin1String("playing"))
        return RequestBadgeCopy{playingBadgeText(status), false};
    return std::nullopt;
}
