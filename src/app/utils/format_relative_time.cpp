/*
 * Words the age of a moment in its largest whole unit, rounding down.
 */
#include "utils/format_relative_time.h"

#include "generated/product_copy.h"
#include "platform/clock.h"

QString formatRelativeTime(const std::optional<QDateTime>& time, const QDateTime& now)
{
    if (!time)
        return QString();
    const qint64 minutes = time->msecsTo(now) / 60'000;  // truncated toward zero
    // Future moments give zero or negative minutes and land here too.
    if (minutes < 1)
        return QStringLiteral("just now");
    if (minutes < 60)
        return ProductCopy::mixLibraryPanelRelativeTimeMinutes(QString::number(minutes));
    const qint64 hours = minutes / 60;
    // 1439 minutes are 23 hours and stay in hours; 1440 make 24, shown as 1 day, and 47 hours are
    // still 1 day.
    if (hours > 23)
        return ProductCopy::mixLibraryPanelRelativeTimeDays(QString::number(hours / 24));
    return ProductCopy::mixLibraryPanelRelativeTimeHours(QString::number(hours));
}

QString formatRelativeTime(const std::optional<QDateTime>& time, const Clock& clock)
{
    return formatRelativeTime(time, QDateTime::fromMSecsSinceEpoch(clock.wallMs()));
}
