/*
 * Pairs the kind of a browser's report with the service it concerns, if any.
 */
#pragma once

#include "platform/browse_event_kind.h"
#include "platform/browsed_service.h"

#include <optional>

struct BrowseEvent {
    BrowseEventKind kind = BrowseEventKind::unknown;
    std::optional<BrowsedService> service;
};
