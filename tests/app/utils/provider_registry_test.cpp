/*
 * Checks how a ProviderRegistry lets go of its objects: the order in which it destroys them, what
 * they can still look up meanwhile, and what it leaves alive. Each Service writes to a Teardown
 * and queries the registry from its destructor. Both are held by reference, so they have to
 * outlive the services, and the tests declare the Teardown before the registry for that reason.
 */
#include "utils/provider_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Teardown {
    // Each destructor adds one entry here and one below, so the same index in both lists means the
    // same object.
    std::vector<std::string> destroyed;
    // What each object could still find in the registry while it was destroyed.
    std::vector<std::string> seenWhileDestroyed;
};

// A published object that notes its destruction and what it can still find then.
template <int N>
struct Service {
    Service(Teardown& teardown, const ProviderRegistry& registry) : teardown(teardown), registry(registry) {}
    // Defined after the aliases, because its body looks up all three types by name.
    ~Service();

    Teardown& teardown;
    const ProviderRegistry& registry;
};

using Preferences = Service<1>;
using Identity = Service<2>;
using Uploader = Service<3>;

template <int N>
Service<N>::~Service()
{
    const std::string name = "service" + std::to_string(N);
    teardown.destroyed.push_back(name);
    std::string seen = name + " sees";
    if (registry.find<Preferences>())
        seen += " preferences";
    if (registry.find<Identity>())
        seen += " identity";
    if (registry.find<Uploader>())
        seen += " uploader";
    teardown.seenWhileDestroyed.push_back(seen);
}

// Shared and owned objects are mixed to show that one order covers both. The registry is the sole
// holder of the shared one, so its teardown destroys that too.
void publishInStartUpOrder(ProviderRegistry& registry, Teardown& teardown)
{
    registry.publishShared(std::make_shared<Preferences>(teardown, registry));
    registry.publishOwned(std::make_unique<Identity>(teardown, registry));
    registry.publishOwned(std::make_unique<Uploader>(teardown, registry));
}

TEST(ProviderRegistryTest, DestroysWhatItOwnsInTheReverseOrderOfPublication)
{
    const std::vector<std::string> reverse{"service3", "service2", "service1"};
    // An object finds those published before it, but neither the later ones nor itself. When
    // service2 goes, service3 is already gone, which leaves preferences.
    const std::vector<std::string> seen{"service3 sees preferences identity", "service2 sees preferences",
                                        "service1 sees"};

    Teardown onDestruction;
    {
        ProviderRegistry registry;
        publishInStartUpOrder(registry, onDestruction);
        EXPECT_TRUE(onDestruction.destroyed.empty());
    }
    EXPECT_EQ(onDestruction.destroyed, reverse);
    EXPECT_EQ(onDestruction.seenWhileDestroyed, seen);

    // clear() must give the same order and the same views as the destructor did above, on a
    // registry that lives on.
    Teardown onClear;
    ProviderRegistry registry;
    publishInStartUpOrder(registry, onClear);
    registry.clear();
    EXPECT_EQ(onClear.destroyed, reverse);
    EXPECT_EQ(onClear.seenWhileDestroyed, seen);
    EXPECT_EQ(registry.find<Preferences>(), nullptr);
}

TEST(ProviderRegistryTest, LeavesWhatItDoesNotOwnAliveAndAShareHeldElsewhereToItsHolder)
{
    Teardown teardown;
    ProviderRegistry registry;
    Preferences borrowed(teardown, registry);
    // A plain pointer hands over no ownership, so clear() forgets this object without destroying
    // it.
    registry.publish(&borrowed);
    auto shared = std::make_shared<Identity>(teardown, registry);
    // A weak pointer adds no share, so it can tell whether the registry gave up its own.
    const std::weak_ptr<Identity> watched = shared;
    registry.publishShared(shared);
    EXPECT_EQ(registry.find<Preferences>(), &borrowed);
    EXPECT_EQ(registry.find<Identity>(), shared.get());

    registry.clear();
    EXPECT_TRUE(teardown.destroyed.empty());
    EXPECT_EQ(registry.find<Preferences>(), nullptr);
    EXPECT_EQ(registry.find<Identity>(), nullptr);

    // This drops the last share. Had the registry kept one past clear(), the object would survive
    // and watched would not expire.
    shared.reset();
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(teardown.destroyed, std::vector<std::string>{"service2"});
}

}  // namespace
