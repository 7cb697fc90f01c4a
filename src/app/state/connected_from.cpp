/*
 * Asks the `MixStore` in the registry first and otherwise the callback, an empty callback counting
 * as not connected.
 */
#include "state/connected_from.h"

#include "state/mix_store.h"
#include "utils/provider_registry.h"

bool FailureCopy::connectedFrom(const ProviderRegistry& context, const std::function<bool()>& engineClientConnected)
{
    if (const MixStore* store = context.find<MixStore>())
        return store->isConnected();
    return engineClientConnected && engineClientConnected();
}
