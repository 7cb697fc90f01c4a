/*
 * Writes the loss counters into an ordered JSON object, so with 4 unacknowledged gestures both
 * "unacked" and "unknown" read 4, behind the keys already there.
 */
#include "services/engine_link/wire_loss_counters.h"

#include <nlohmann/json.hpp>

void WireLossCounters::appendTo(OrderedJson& object) const
{
    object["unacked"] = unacked;
    object["wire"] = 0;
    object["host"] = 0;
    object["unknown"] = unacked;
    object["busy_dropped"] = busyDropped;
    object["redelivered"] = redelivered;
    object["superseded"] = superseded;
    object["gave_up"] = gaveUp;
    object["expected_refusals"] = expectedRefusals;
}
