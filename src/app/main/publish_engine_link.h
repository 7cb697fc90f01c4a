#pragma once

#include <memory>

class Clock;
class HostIdentity;
class PreferenceStore;
class ProviderRegistry;

// Builds the engine link and publishes it, then the stores it feeds in their
// start-up order (`publishLinkStores`), then the feeders that keep them, the
// router of the engine's pushed events, the request catalogue and the album
// art. The link dials nothing yet. Without preferences the saved library
// filters and lane preference are not read.
void publishEngineLink(ProviderRegistry& providers, Clock& clock, HostIdentity& hostIdentity,
                       std::shared_ptr<PreferenceStore> preferences = {});
