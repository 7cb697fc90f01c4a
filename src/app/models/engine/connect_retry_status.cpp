/*
 * Writes the retry state as one line of text, cutting the delay into hours, minutes, seconds and
 * microseconds by integer division.
 */
#include "models/engine/connect_retry_status.h"

QString ConnectRetryStatus::toString() const
{
    const qint64 totalUs = std::chrono::duration_cast<std::chrono::microseconds>(nextRetryIn).count();
    // The sign is taken off first so that every part below is non-negative: -1500 ms gives
    // "-0:00:01.500000". Hours do not wrap, so 25 hours read "25:00:00.000000".
    const qint64 magnitude = totalUs < 0 ? -totalUs : totalUs;
    const QString delay = QStringLiteral("%1%2:%3:%4.%5")
                              .arg(totalUs < 0 ? QStringLiteral("-") : QString())
                              .arg(magnitude / 3'600'000'000)
                              .arg(magnitude / 60'000'000 % 60, 2, 10, QLatin1Char('0'))
                              .arg(magnitude / 1'000'000 % 60, 2, 10, QLatin1Char('0'))
                              .arg(magnitude % 1'000'000, 6, 10, QLatin1Char('0'));
    return QStringLiteral("ConnectRetryStatus(attempts: ") + QString::number(attempts) + QStringLiteral(", nextRetryIn: ")
        + delay + QStringLiteral(")");
}
