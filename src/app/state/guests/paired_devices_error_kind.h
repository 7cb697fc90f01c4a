#pragma once

// What went wrong with the last read or forget of the paired devices.
enum class PairedDevicesErrorKind {
    engine,                // another refusal, or a reply that could not be read
    transport,             // the request failed: time-out, disconnect, busy
    guestForbidden,        // "guest_forbidden"
    unregistered,          // "unregistered_connection"
    noConnectionRegistry,  // "no_connection_registry"
};
