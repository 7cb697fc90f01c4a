/*
 * Logs a named value when it differs from the last one logged.
 */
#include "state/render_telemetry_line.h"

#include "services/app_log/action_telemetry.h"

RenderTelemetryLine::RenderTelemetryLine(QString name, const Clock& clock)
    : _name(std::move(name))
    , _clock(clock)
{
}

void RenderTelemetryLine::report(const QString& value)
{
    // For none, none, a, none, only "a" and the final "none" are logged.
    if (value == _lastLogged || (!_lastLogged && value == kNone))
        return;
    logActionTelemetry(QStringLiteral("render ") + _name + QStringLiteral("=") + value, _clock);
    _lastLogged = value;
}
