#pragma once

#include "state/guest_session_store.h"

class WebSocketService;

// The guest journey's way to `link`: dialling, dropping the socket and
// registering this connection. `link` outlives the store.
[[nodiscard]] GuestSessionStore::Link guestSessionLinkOf(WebSocketService& link);
