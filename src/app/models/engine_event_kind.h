#pragma once

#include <QString>

#include <optional>

// What an engine event records, in this order.
enum class EngineEventKind {
    queuedDropFulfilled,
    queuedDropSkipped,
    queuedDropExpired,
    mashupVeto,
    mashupSaveOverride,
    saveRecording,
    actionUnacked,
    actionLate,
};

// The spelling in the event log files ("queued_drop_fulfilled", …).
[[nodiscard]] QString engineEventKindWireName(EngineEventKind kind);
// Exact and case-sensitive; none for a spelling of no kind.
[[nodiscard]] std::optional<EngineEventKind> engineEventKindFromWire(const QString& wireName);
