#pragma once

#include "utils/json_dom_fwd.h"

#include <QString>

// One capability the engine reports as not working.
struct DegradedCapability {
    QString capability;
    QString module;  // empty when the engine named none
    QString error;

    // Never fails: an unreadable entry is still a degraded capability, named
    // "unknown", so the report does not hide that something is broken.
    static DegradedCapability fromJson(simdjson::dom::element entry);

    [[nodiscard]] QString toString() const;

    bool operator==(const DegradedCapability&) const = default;
};
