#pragma once

#include "platform/service_browser.h"
#include "services/guests/guest_identity.h"

class AccountStore;
class Clock;
class ProviderRegistry;

// What this device presents when it joins: its guest id unless signed in,
// and the signed-in account's user id. Empty without an account store.
[[nodiscard]] GuestIdentity currentGuestIdentity(const AccountStore* accounts);

// Makes the guest session store, last of the application-wide stores, and
// hands its socket-close and unregistered-refusal handlers and its guest-mode
// switch to the link; every account change is handed to the session.
// Needs the link, the live mix store and the account store published first;
// without the link it publishes nothing. `browsers` looks for a link's host.
void publishGuestSession(ProviderRegistry& providers, Clock& clock, ServiceBrowserFactory browsers);
