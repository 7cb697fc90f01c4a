#pragma once

#include "models/engine/engine_event_kind.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One entry of the engine event log: a queued drop that played, was skipped
// or expired, a saved recording, a tap the engine never or only slowly
// acknowledged.
class EngineEvent final {
public:
    // The summary of the one event written when tap telemetry stops for the session.
    static inline const QString kTapTelemetrySuppressed = QStringLiteral("tap-ack telemetry suppressed");

    EngineEvent(EngineEventKind kind, QDateTime timestamp, QString summary, std::optional<QString> detail = std::nullopt);

    [[nodiscard]] EngineEventKind kind() const { return _kind; }
    [[nodiscard]] const QDateTime& timestamp() const { return _timestamp; }
    [[nodiscard]] const QString& summary() const { return _summary; }
    [[nodiscard]] const std::optional<QString>& detail() const { return _detail; }

    // The recent-activity line, or none for the telemetry-suppressed marker.
    [[nodiscard]] std::optional<QString> activityLine() const;
    [[nodiscard]] QString toString() const;

    // Equal instants in different time zones are different events: the log
    // keeps the zone it was given.
    bool operator==(const EngineEvent& other) const;

private:
    EngineEventKind _kind;
    QDateTime _timestamp;
    QString _summary;
    std::optional<QString> _detail;
};

size_t qHash(const EngineEvent& event, size_t seed = 0);
