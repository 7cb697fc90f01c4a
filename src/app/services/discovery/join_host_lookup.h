#pragma once

#include "services/discovery/discovered_join_host.h"

#include <optional>
#include <vector>

// What a join's LAN lookup found for the install id of its link.
struct JoinHostLookup {
    // The host to dial: the one address that claimed the id, or the one that
    // had already answered with it.
    std::optional<DiscoveredJoinHost> host;
    // Set instead when several addresses claimed the id and none had answered
    // with it before: the join dials none of them until the user picks.
    std::vector<DiscoveredJoinHost> rivals;
};
