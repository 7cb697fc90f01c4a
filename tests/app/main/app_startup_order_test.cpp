/*
 * Checks the order in which start-up publishes its providers, and one connection it makes between
 * two of them. Each test starts the app, waits for a provider or a status that shows start-up has
 * come far enough, and then reads the ProviderRegistry. Its publication order lists types as they
 * were published, and find gives the object of a type, or null while there is none. Without the
 * wait, a test could read a half-filled registry.
 */
#include "app/main/started_app.h"
#include "main/app_startup.h"

#include "main/root_gate.h"
#include "platform/channel_names.h"
#include "platform/local_method_channel_messenger.h"
#include "services/accounts/refresh_token_vault.h"
#include "state/account_store.h"
#include "state/arrival_store.h"
#include "state/eligible_pool_store.h"
#include "state/engine_event_log_store.h"
#include "state/guest_session_store.h"
#include "state/library/catalog_processing_store.h"
#include "state/library/library_filter_store.h"
#include "state/library/library_store.h"
#include "state/library/playlist_store.h"
#include "state/library/processing_posture_store.h"
#include "state/library/query_library_store.h"
#include "state/library/transcribe_store.h"
#include "state/mix_library_store.h"
#include "state/mix_overview_store.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "state/queued_drops_store.h"
#include "state/readiness_store.h"
#include "state/regenerate_store.h"
#include "state/request_store.h"
#include "state/update_nudge_store.h"
#include "support/task_runner.h"
#include "tutorial/tutorial_controller.h"
#include "utils/provider_registry.h"

#include <QMainWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <typeindex>

namespace {

using TestSupport::waitUntil;

// The application-wide stores in the order start-up makes and publishes them
// (the guest-access and paired-devices stores come earlier, with the link's
// own stores, and are left out here).
const std::vector<std::type_index> kStoreOrder{
    typeid(MixStore),          typeid(RequestStore),         typeid(PlaylistStore),
    typeid(QueuedDropsStore),  typeid(EngineEventLogStore),  typeid(LibraryFilterStore),
    typeid(LibraryStore),      typeid(QueryLibraryStore),    typeid(RegenerateStore),
    typeid(TranscribeStore),   typeid(CatalogProcessingStore), typeid(ReadinessStore),
    typeid(ProcessingPostureStore), typeid(MixOverviewStore), typeid(MixLibraryStore),
    typeid(UpdateNudgeStore),  typeid(MixStatusStore),       typeid(EligiblePoolStore),
    typeid(TutorialController), typeid(AccountStore),        typeid(ArrivalStore),
    typeid(GuestSessionStore),
};

TEST(AppStartupOrder, PublishesTheProvidersInTheTablesOrderAndLoadsTheArrivalStateOnTheWay)
{
    StartedApp app;
    ASSERT_TRUE(app.start());
    const ProviderRegistry& providers = app.startup->providers();
    // The listed stores are expected to be out by the time RootGate is found.
    ASSERT_TRUE(waitUntil([&] { return providers.find<RootGate>() != nullptr; }, 20000));

    std::vector<std::type_index> stores;
    for (const std::type_index& type : providers.publicationOrder()) {
        // Keeps just the types named in kStoreOrder, in the order they were met, so other
        // providers may be published in between. A store missing from kStoreOrder is passed over
        // here, so a new one is checked only once it is added there.
        if (std::find(kStoreOrder.begin(), kStoreOrder.end(), type) != kStoreOrder.end())
            stores.push_back(type);
    }
    // Comparing whole lists catches a store that was not published as well as two that changed
    // places.
    EXPECT_EQ(stores, kStoreOrder);
    ASSERT_NE(providers.find<ArrivalStore>(), nullptr);
    EXPECT_TRUE(providers.find<ArrivalStore>()->loaded()) << "the arrival load is awaited at its row";
}

// The account store will keep its refresh token in this vault, so it comes first.
TEST(AppStartupOrder, PublishesTheHostsTokenVaultBeforeTheAccountStore)
{
    StartedApp app;
    // Start-up's own read finds no token, so it never calls the cloud.
    bool holdsToken = false;
    app.messenger.setMethodCallHandler(
        QString::fromLatin1(ChannelNames::kTokenVault),
        [&holdsToken](const QString& method, const QVariant&, MethodChannelMessenger::Reply reply) {
            // The token carries the method's name, so the result at the end shows which call
            // fetched it. Until the flag is set, the vault answers with success and an empty
            // value, meaning that it holds no token.
            reply(MethodCallResult::success(holdsToken ? QVariant(QStringLiteral("token-for-") + method) : QVariant()));
        });
    ASSERT_TRUE(app.start());
    const ProviderRegistry& providers = app.startup->providers();
    ASSERT_TRUE(waitUntil([&] {
        const AccountStore* const account = providers.find<AccountStore>();
        // A status other than unknown shows that start-up has finished with the saved sign-in.
        return account && account->status() != AccountStatus::unknown;
    }, 20000));
    // Set only after that wait; sooner, start-up's own read could receive the token and try to
    // sign in with it.
    holdsToken = true;

    // Both searches below must run over this one list, since iterators of different lists cannot
    // be compared.
    const std::vector<std::type_index>& order = providers.publicationOrder();
    const auto vault = std::find(order.begin(), order.end(), std::type_index(typeid(RefreshTokenVault)));
    // Less means published earlier. A vault that was not published would give the end of the list,
    // which is less than no position in it, so the check would fail then too.
    EXPECT_LT(vault, std::find(order.begin(), order.end(), std::type_index(typeid(AccountStore))));
    RefreshTokenVault* published = providers.find<RefreshTokenVault>();
    ASSERT_NE(published, nullptr);
    EXPECT_EQ(published->name(), QStringLiteral("keychain"));
    // read() is a task, so it is run to its end here. The token shows that the published vault
    // asks the host through the channel.
    EXPECT_EQ(TestSupport::run(published->read()), QStringLiteral("token-for-read"));
}

TEST(AppStartupOrder, TheTipsLearnOfEverySongTheEngineTookARequestFor)
{
    StartedApp app;
    ASSERT_TRUE(app.start());
    const ProviderRegistry& providers = app.startup->providers();
    ASSERT_TRUE(waitUntil([&] { return providers.find<RootGate>() != nullptr; }, 20000));
    RequestStore* const requests = providers.find<RequestStore>();
    TutorialController* const tips = providers.find<TutorialController>();
    ASSERT_NE(requests, nullptr);
    ASSERT_NE(tips, nullptr);

    // The check is on the increase, so it does not depend on the count starting at zero.
    const int before = tips->gestureCount(QStringLiteral("request_toggle"));
    // Emitting the signal by hand plays the part of an accepted request, so the test needs no
    // engine and covers just the connection from the request store to the tips.
    emit requests->songRequested();
    // Read straight after the signal, so the tips must count it before emit returns. Exactly one
    // more is expected: a connection made twice would add two.
    EXPECT_EQ(tips->gestureCount(QStringLiteral("request_toggle")), before + 1);
}

}  // namespace
