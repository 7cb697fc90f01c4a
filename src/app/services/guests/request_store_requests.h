#pragma once

#include "state/request_store.h"

class GuestRequests;

// What the request store asks of the engine, through `requests` (which
// outlives the store). The page load asks for the page state in one call
// and falls back to the four legacy calls on an engine that does not know
// that action; a refusal of the page state fails the load.
[[nodiscard]] RequestStore::Requests requestStoreRequests(GuestRequests& requests);
