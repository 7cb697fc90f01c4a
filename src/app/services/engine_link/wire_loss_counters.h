#pragma once

#include "utils/json_writer.h"

#include <QtGlobal>

// How lossy the link has been for the host's gestures since the process
// started; the heartbeat tells the engine, and the log keeps a copy.
struct WireLossCounters {
    qint64 unacked = 0;           // gestures never acknowledged
    qint64 busyDropped = 0;       // gestures given up after busy answers
    qint64 redelivered = 0;       // gestures resent from the replay outbox
    qint64 superseded = 0;        // gestures overtaken by newer intent
    qint64 gaveUp = 0;            // taps given up
    qint64 expectedRefusals = 0;  // refusals the engine was expected to give

    // Appends the nine wire keys in their fixed order to `object`; "wire"
    // and "host" are always 0 and "unknown" repeats "unacked".
    void appendTo(OrderedJson& object) const;

    bool operator==(const WireLossCounters&) const = default;
};
