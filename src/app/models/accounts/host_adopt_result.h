#pragma once

#include "models/accounts/host_account_state.h"

// The engine's answer to a handed-over session: whether it took this
// session (false when it already held that account), and its state after.
struct HostAdoptResult {
    bool adopted = false;
    HostAccountState state;
};
