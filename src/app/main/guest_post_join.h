#pragma once

class ProviderRegistry;
class RootGate;

// Sets the guest session's post-join work: a host remote sends the host's
// cold-open burst and fills the host's stores, a guest asks the engine state
// and loads the song requests; then the session's one-time pairing notice
// goes to the gate. Without a guest session store it sets nothing.
void wireGuestPostJoin(const ProviderRegistry& providers, RootGate& gate);
