#pragma once

class ProviderRegistry;

// Forgets what the stores hold about the engine being left: the mix status,
// readiness, catalog processing and transcription stores, each when provided,
// and the scan store installed on the event router, when there is one.
void resetHostScopedStores(ProviderRegistry& providers);
