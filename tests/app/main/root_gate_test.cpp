#include "main/publish_engine_link.h"
#include "main/publish_root_gate.h"
#include "main/root_gate.h"
#include "platform/virtual_clock.h"
#include "services/discovery/host_identity.h"
#include "services/engine_events/engine_event_router.h"
#include "services/engine_link/web_socket_service.h"
#include "state/readiness_store.h"
#include "state/regenerate_store.h"
#include "state/scan_library_store.h"
#include "support/app_log_capture.h"
#include "support/memory_preference_store.h"
#include "support/parsed_json.h"
#include "utils/provider_registry.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using TestSupport::ParsedJson;

TEST(RootGateTest, AHostSwitchForgetsTheOldEngineAndDialsTheNewOneWithoutReArmingTheClocks)
{
    AppLogCapture log;
    VirtualClock clock;
    HostIdentity hostIdentity{clock};
    ProviderRegistry providers;
    providers.publish(&hostIdentity);
    publishEngineLink(providers, clock, hostIdentity);
    auto preferences = std::make_shared<MemoryPreferenceStore>();
    preferences->seed(QStringLiteral("quorbel_server_address"), QStringLiteral("127.0.0.1:9"));
    publishRootGate(providers, clock, preferences);
    QCoreApplication::processEvents();

    auto* gate = providers.find<RootGate>();
    auto* link = providers.find<WebSocketService>();
    auto* readiness = providers.find<ReadinessStore>();
    ASSERT_NE(gate, nullptr);
    ASSERT_EQ(gate->clocks().targetAddress(), QStringLiteral("127.0.0.1:9"));
    ASSERT_EQ(link->url(), QStringLiteral("ws://127.0.0.1:9"));
    const ParsedJson rollup(R"({"status":"success","readiness":{"total":4,"metadata_ready":3,"mix_ready":2,
        "lyrics_complete":1,"lyrics_pending":0,"lyrics_failed":0,"errored":0,"main_ready":2}})");
    readiness->ingestReadinessReply(rollup.object());
    ASSERT_TRUE(readiness->hydrated());
    ScanLibraryStore scan;
    providers.find<EngineEventRouter>()->setScanLibraryStore(&scan);
    scan.startScan();

    clock.advanceMs(100'000);
    gate->switchHost(QStringLiteral("localhost:7"));

    EXPECT_EQ(link->url(), QStringLiteral("ws://localhost:7"));
    EXPECT_TRUE(hostIdentity.targetIsThisDevice());
    EXPECT_FALSE(readiness->hydrated()) << "what the old engine reported is forgotten";
    EXPECT_EQ(scan.stage(), ScanStage::idle) << "the scan the onboarding screens follow ran on the old engine";
    EXPECT_TRUE(log.contains(QStringLiteral("deliberate host switch — resetting host-scoped state localhost:7")));
    EXPECT_EQ(gate->clocks().targetAddress(), QStringLiteral("127.0.0.1:9"));
    clock.advanceMs(RootGateClocks::kLoopbackConnectTimeoutMs - 100'000);
    EXPECT_TRUE(gate->clocks().connectTimedOut()) << "the first arming's connect clock still runs to its end";
    link->disconnect();
}

}  // namespace
