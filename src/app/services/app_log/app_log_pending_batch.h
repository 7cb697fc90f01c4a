#pragma once

#include "utils/json_value.h"

#include <QString>

// A batch of session records read from one session file and not yet
// acknowledged; it is sent again, unchanged, until it is.
struct AppLogPendingBatch {
    qint64 seq = 0;
    JsonValue header;   // the session header row, time-stamped when the batch was built
    JsonValue records;  // the record objects in file order, each with its keys in their order
    QString fileName;     // the session file the records came from
    qint64 endOffset = 0; // the byte just past the last line the batch consumed
    bool more = false;    // cut short by a limit: the file holds more records
};
