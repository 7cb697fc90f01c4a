#pragma once

#include <QString>

#include <optional>

class Clock;

// A derived state a store reports through the action telemetry line as
// "render <name>=<value>": written only when the value changes, and never
// for a first "none".
class RenderTelemetryLine final {
public:
    static inline const QString kNone = QStringLiteral("none");

    RenderTelemetryLine(QString name, const Clock& clock);

    void report(const QString& value);
    // The next value counts as the first again.
    void forget() { _lastLogged.reset(); }

private:
    QString _name;
    const Clock& _clock;
    std::optional<QString> _lastLogged;
};
