#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// What an entry of the engine event log records, in the order of the log's table.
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

namespace EngineEventKinds {
// The spelling used in the event log files and in the text form of an event.
[[nodiscard]] QString wireName(EngineEventKind kind);
// The kind of an exact, case-sensitive wire spelling; none for any other text.
[[nodiscard]] std::optional<EngineEventKind> fromWire(QStringView wire);
// The line shown for the kind in the recent activity.
[[nodiscard]] QString activityLine(EngineEventKind kind);
}  // namespace EngineEventKinds
