#pragma once

#include <QList>
#include <QString>

#include "utils/json_dom_fwd.h"

// One of the engine's workers as its fleet report lists it.
struct FleetWorker {
    QString name;
    bool running = false;  // the worker's `running` exactly true

    // The entries of `workers` (name to worker object) in the engine's order;
    // an entry that is not an object counts as not running.
    static QList<FleetWorker> listFromWire(simdjson::dom::object workers);
    // Whether a worker object says it runs.
    static bool runningOf(simdjson::dom::element worker);

    bool operator==(const FleetWorker&) const = default;
};
