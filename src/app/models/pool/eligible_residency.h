#pragma once

#include "models/pool/pool_wire_exception.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <optional>

// How many songs are resident in the pools the mix picks from now.
struct EligibleResidency {
    std::optional<qint64> residentMain;
    std::optional<qint64> residentVocals;
    std::optional<bool> seeded;
    bool reported = false;  // whether the engine reported residency at all

    // Takes the `eligible` value of a mix status reply, whatever its type; the
    // not-reported value when it is no object or has no `resident_main`.
    static Expected<EligibleResidency, PoolWireException> fromWire(std::optional<simdjson::dom::element> eligible);

    bool operator==(const EligibleResidency&) const = default;
};
