/*
 * Checks where connectedFrom gets its answer: from the MixStore published in the registry if there
 * is one, and otherwise from the callback.
 */
#include "state/connected_from.h"

#include "state/mix_store.h"
#include "utils/provider_registry.h"

#include <gtest/gtest.h>

TEST(ConnectedFromTest, ConnectedFromReadsTheReachableStoreElseTheEngineClient)
{
    ProviderRegistry context;
    EXPECT_TRUE(FailureCopy::connectedFrom(context, [] { return true; }));
    EXPECT_FALSE(FailureCopy::connectedFrom(context, [] { return false; }));
    // With neither a store nor a callback the answer is false.
    EXPECT_FALSE(FailureCopy::connectedFrom(context, {}));

    MixStore store;
    context.publish<MixStore>(&store);
    // Shows that a published store settles the answer without the callback being called.
    bool askedEngineClient = false;
    const auto engineClient = [&] {
        askedEngineClient = true;
        return true;
    };
    store.setWsStatus(QStringLiteral("reconnecting"));
    EXPECT_FALSE(FailureCopy::connectedFrom(context, engineClient));
    store.setWsStatus(QStringLiteral("connected"));
    EXPECT_TRUE(FailureCopy::connectedFrom(context, [] { return false; }));
    EXPECT_FALSE(askedEngineClient);
}
