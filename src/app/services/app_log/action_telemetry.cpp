/*
 * Reports an action twice, to the application log and to standard output. Only the output line
 * carries the prefix and time stamp; the overloads without a clock use the system one.
 */
#include "services/app_log/action_telemetry.h"

#include "platform/clock.h"
#include "utils/app_log.h"
#include "utils/utc_timestamp.h"

#include <cstdio>

void logActionTelemetry(const QString& text, const Clock& clock)
{
    const qint64 epochMs = UtcTimestamp::floorToMs(clock.wallUs());
    const QByteArray line = (QStringLiteral("[action] ") + text + QStringLiteral(" t_ms=") + QString::number(epochMs)).toUtf8();
    AppLog::i(QStringLiteral("action"), text);
    std::fprintf(stdout, "%s\n", line.constData());
    // Flushed per line, because standard output to a pipe or file is normally block-buffered.
    std::fflush(stdout);
}

void logActionTelemetry(const QString& text)
{
    logActionTelemetry(text, Clock::system());
}

void logActionSend(const QString& action, bool sent, const Clock& clock)
{
    logActionTelemetry(QStringLiteral("send action=%1 sent=%2").arg(action, sent ? QStringLiteral("true") : QStringLiteral("false")),
                       clock);
}

void logActionSend(const QString& action, bool sent)
{
    logActionSend(action, sent, Clock::system());
}
