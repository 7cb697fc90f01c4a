/*
 * Publishes the filter store, loaded from the preferences, and then the query store, which sends
 * its requests through the link already in the registry; without a link it publishes neither and
 * leaves the preferences unread.
 */
#include "main/publish_library_stores.h"

#include "services/engine_link/link_engine_request.h"
#include "services/engine_link/web_socket_service.h"
#include "state/library/library_filter_store.h"
#include "state/library/query_library_store.h"
#include "utils/provider_registry.h"

void publishLibraryStores(ProviderRegistry& providers, std::shared_ptr<PreferenceStore> preferences)
{
    auto* link = providers.find<WebSocketService>();
    if (!link)
        return;
    LibraryFilterStore& filters = providers.publishOwned(std::make_unique<LibraryFilterStore>());
    filters.load(std::move(preferences));
    providers.publishOwned(std::make_unique<QueryLibraryStore>(linkEngineRequest(link)));
}
