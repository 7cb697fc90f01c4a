/*
 * Reads the engine's worker map into a list, where a malformed worker keeps its row and counts as
 * stopped.
 */
#include "models/engine/fleet_worker.h"

#include <simdjson.h>

bool FleetWorker::runningOf(simdjson::dom::element worker)
{
    simdjson::dom::object object;
    if (worker.get(object) != simdjson::SUCCESS)
        return false;
    simdjson::dom::element running;
    // The type is tested before the unchecked read, so 1 or "true" does not count as running.
    return object.at_key("running").get(running) == simdjson::SUCCESS && running.is_bool()
           && running.get_bool().value_unsafe();
}

QList<FleetWorker> FleetWorker::listFromWire(simdjson::dom::object workers)
{
    QList<FleetWorker> list;
    for (const simdjson::dom::key_value_pair entry : workers)
        list.append({QString::fromUtf8(entry.key.data(), qsizetype(entry.key.size())), runningOf(entry.value)});
    return list;
}
