/*
 * Words a number of seconds roughly, in whole minutes below an hour and in hours from there on.
 */
#include "utils/rough_duration.h"

#include <cmath>

QString roughDuration(double seconds)
{
    // Written as a negation so that NaN, like a negative time, also lands here.
    if (!(seconds >= 60))
        return QStringLiteral("under a minute");
    if (seconds < 3600) {
        const auto minutes = qint64(std::round(seconds / 60));
        return minutes == 1 ? QStringLiteral("1 minute") : QString::number(minutes) + QStringLiteral(" minutes");
    }
    const double hours = seconds / 3600;
    if (hours >= 10)
        return QString::number(qint64(std::round(hours))) + QStringLiteral(" hours");
    // Rounding can reach the next whole hour: 9.96 is written "10.0" and ends as "10 hours".
    QString written = QString::number(hours, 'f', 1);
    if (written == QStringLiteral("1.0"))
        return QStringLiteral("1 hour");
    if (written.endsWith(QStringLiteral(".0")))
        written.chop(2);
    return written + QStringLiteral(" hours");
}
