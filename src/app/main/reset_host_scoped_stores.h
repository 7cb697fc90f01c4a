#pragma once

class ProviderRegistry;

// Forgets what the stores hold about the engine being left: the mix status,
// readiness, catalog processing and transcription stores, each when provided.
void resetHostScopedStores(ProviderRegistry& providers);
