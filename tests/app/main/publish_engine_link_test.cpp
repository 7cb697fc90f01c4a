#include "main/publish_engine_link.h"
#include "platform/virtual_clock.h"
#include "services/app_log/engine_event_log_binder.h"
#include "services/boot_state/boot_state_hydrator.h"
#include "services/discovery/host_identity.h"
#include "services/engine_link/web_socket_service.h"
#include "services/mix/capability_reprobe.h"
#include "services/mix/mix_status_poller.h"
#include "services/mix/mix_store_feed.h"
#include "services/mix/roll_edit_sender.h"
#include "services/update_nudge/update_nudge_refresher.h"
#include "state/engine_event_log_store.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "state/readiness_store.h"
#include "state/update_nudge_store.h"
#include "utils/provider_registry.h"

#include <gtest/gtest.h>

namespace {

TEST(PublishEngineLink, PublishesTheLinkItsStoresAndTheirFeedersAndDialsNothing)
{
    VirtualClock clock;
    HostIdentity hostIdentity{clock};
    ProviderRegistry providers;

    publishEngineLink(providers, clock, hostIdentity);

    WebSocketService* const link = providers.find<WebSocketService>();
    MixStore* const mix = providers.find<MixStore>();
    EngineEventLogStore* const events = providers.find<EngineEventLogStore>();
    ASSERT_NE(link, nullptr);
    ASSERT_NE(mix, nullptr);
    ASSERT_NE(events, nullptr);
    EXPECT_NE(providers.find<ReadinessStore>(), nullptr);
    EXPECT_NE(providers.find<UpdateNudgeStore>(), nullptr);
    EXPECT_NE(providers.find<MixStatusStore>(), nullptr);
    EXPECT_NE(providers.find<MixStoreFeed>(), nullptr);
    EXPECT_NE(providers.find<CapabilityReprobe>(), nullptr);
    EXPECT_NE(providers.find<EngineEventLogBinder>(), nullptr);
    EXPECT_NE(providers.find<MixStatusPoller>(), nullptr);
    EXPECT_NE(providers.find<BootStateHydrator>(), nullptr);
    EXPECT_NE(providers.find<UpdateNudgeRefresher>(), nullptr);
    EXPECT_NE(providers.find<RollEditSender>(), nullptr);
    EXPECT_TRUE(link->url().isEmpty());
    EXPECT_EQ(clock.pendingTimers(), 0U);

    // The feeders follow the link: a connect shows its address and binds the event log to it.
    link->connect(QStringLiteral("127.0.0.1"), 9);
    EXPECT_EQ(mix->wsServerAddress(), QStringLiteral("127.0.0.1:9"));
    EXPECT_EQ(mix->wsStatus(), MixStore::kStatusReconnecting);
    EXPECT_EQ(events->key(), QStringLiteral("127.0.0.1:9"));
    link->disconnect();
    EXPECT_EQ(mix->wsStatus(), MixStore::kStatusDisconnected);
}

}  // namespace
