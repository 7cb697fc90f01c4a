#pragma once

class Clock;
class ProviderRegistry;

// Makes the guest session store, last of the application-wide stores, and
// hands its socket-close and unregistered-refusal handlers and its guest-mode
// switch to the link.
// Needs the link, the live mix store and the account store published first;
// without the link it publishes nothing.
void publishGuestSession(ProviderRegistry& providers, Clock& clock);
