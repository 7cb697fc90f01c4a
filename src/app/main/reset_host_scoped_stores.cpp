#include "main/reset_host_scoped_stores.h"

#include "services/engine_events/engine_event_router.h"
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
    if (auto* router = providers.find<EngineEventRouter>(); router && router->scanLibraryStore())
        router->scanLibraryStore()->reset();
}
