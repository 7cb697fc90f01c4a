/*
 * Looks each store up at the time of the call and resets those it finds, so it can run with only
 * some of them published. Stores it does not name keep their contents across a change of engine; a
 * new store that holds one engine's state has to be added here.
 */
#include "main/reset_host_scoped_stores.h"

#include "services/library/library_progress_feed.h"
#include "state/library/catalog_processing_store.h"
#include "state/library/transcribe_store.h"
#include "state/mix_status_store.h"
#include "state/readiness_store.h"
#include "state/regenerate_store.h"
#include "state/scan_library_store.h"
#include "utils/provider_registry.h"

void resetHostScopedStores(ProviderRegistry& providers)
{
    if (auto* mixStatus = providers.find<MixStatusStore>())
        mixStatus->reset();
    if (auto* readiness = providers.find<ReadinessStore>())
        readiness->reset();
    if (auto* processing = providers.find<CatalogProcessingStore>())
        processing->reset();
    if (auto* transcribe = providers.find<TranscribeStore>())
        transcribe->reset();
    // The scan the onboarding screens follow belongs to the engine being left.
    if (auto* feed = providers.find<LibraryProgressFeed>(); feed && feed->followedScan())
        feed->followedScan()->reset();
}
