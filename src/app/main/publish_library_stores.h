#pragma once

#include <memory>

class PreferenceStore;
class ProviderRegistry;

// The library's filter and query stores that the library page reads, over
// the engine link published before them.
void publishLibraryStores(ProviderRegistry& providers, std::shared_ptr<PreferenceStore> preferences);
