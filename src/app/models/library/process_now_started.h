#pragma once

#include <QStringList>

#include <optional>

// The engine's "started" answer to "process_now": which songs were already
// being prepared, which it took on and how long its worklist is. A list holds
// only the text entries the engine sent.
struct ProcessNowStarted final {
    QStringList alreadyRunning;
    QStringList accepted;
    std::optional<qint64> worklistSize;
};
