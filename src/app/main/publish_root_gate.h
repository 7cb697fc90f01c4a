#pragma once

#include <memory>

class Clock;
class PreferenceStore;
class ProviderRegistry;

// Builds the root gate over the engine link and stores already published,
// publishes it and starts it: it reads the saved address and dials it.
void publishRootGate(ProviderRegistry& providers, Clock& clock, std::shared_ptr<PreferenceStore> preferences);
