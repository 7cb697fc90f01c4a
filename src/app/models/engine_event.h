#pragma once

#include "models/engine_event_kind.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One entry of the engine event log: a queued drop that played, was skipped
// or expired, a saved recording, a tap the engine never or only slowly acknowledged.
struct EngineEvent {
    EngineEventKind kind = EngineEventKind::queuedDropFulfilled;
    QDateTime timestamp;
    QString summary;
    std::optional<QString> detail;

    // Same kind, instant and time zone flag, summary and detail.
    friend bool operator==(const EngineEvent& a, const EngineEvent& b)
    {
        return a.kind == b.kind && a.timestamp == b.timestamp && a.timestamp.timeSpec() == b.timestamp.timeSpec()
            && a.summary == b.summary && a.detail == b.detail;
    }
};
