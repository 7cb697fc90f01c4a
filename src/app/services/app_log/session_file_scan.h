#pragma once

#include "utils/json_value.h"

#include <QString>
#include <QStringList>

#include <optional>

// How much one batch of session records may hold.
struct SessionBatchLimits {
    int maxRecords = 0;
    qint64 maxBytes = 0;  // by the size estimate: 2 + each record's compact JSON length + 1
};

// What one read of a session file from its cursor found: the records of the
// next batch and the bytes they (and any lines that were not records) take.
// Only complete lines count; an unfinished last line waits for a later read.
struct SessionFileScan {
    std::optional<QString> mark;  // the file's first line: a new one means the file rolled over
    bool rolledOver = false;      // the cursor no longer fits the file and restarts at 0
    qint64 startOffset = 0;       // where the records were read from
    qint64 consumedBytes = 0;
    JsonValue records = JsonValue::emptyArray();
    bool more = false;            // stopped by a limit before the last complete line
    QStringList notices;          // console lines, in order
    std::optional<QString> error; // the file could not be read

    // Reads `path` (the session file `fileName`) from `cursor`; `storedMark` is
    // the first line seen by the previous read. Blocking: runs off the UI thread.
    static SessionFileScan read(const QString& path, const QString& fileName, qint64 cursor,
                                const std::optional<QString>& storedMark, SessionBatchLimits limits);
};
