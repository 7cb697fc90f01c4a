#include "demo_engine.h"
#include "engine_sim.h"
#include "main/publish_engine_link.h"
#include "main/publish_guest_session.h"
#include "main/publish_root_gate.h"
#include "main/root_gate_view.h"
#include "platform/virtual_clock.h"
#include "services/discovery/host_identity.h"
#include "services/engine_link/web_socket_service.h"
#include "services/guests/join_link.h"
#include "state/guest_session_store.h"
#include "support/account_store_rig.h"
#include "support/app_log_capture.h"
#include "support/memory_preference_store.h"
#include "support/task_runner.h"
#include "utils/provider_registry.h"
#include "widgets/guests/join_flow_page.h"
#include "widgets/shell/app_shell.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {

const QString kDemoInstall = QStringLiteral("3b8f2d61-9c4e-4a7b-b5d0-1e6f8a2c9d47");

// The application's stores as start-up wires them, with nothing answering at
// the saved address; the demo engine waits at another port for a guest.
TEST(GuestJoinFlowTest, ALinkAtATypedAddressJoinsTheDemoEngineAndOpensTheGuestsLiveMix)
{
    EngineSim sim;
    ASSERT_TRUE(sim.listen());
    sim.setHostInstallId(kDemoInstall);
    const DemoEngine demo(sim);
    AppLogCapture log;
    VirtualClock clock;
    HostIdentity hostIdentity{clock};
    auto preferences = std::make_shared<MemoryPreferenceStore>();
    preferences->seed(QStringLiteral("quorbel_server_address"), QStringLiteral("127.0.0.1:9"));
    TestSupport::AccountStoreRig accounts;
    accounts.load();
    TestSupport::run(accounts.store.continueAsGuest());

    ProviderRegistry providers;
    providers.publish(&hostIdentity);
    publishEngineLink(providers, clock, hostIdentity);
    providers.publish<AccountStore>(&accounts.store);
    publishGuestSession(providers, clock, {});
    publishRootGate(providers, clock, preferences);
    auto* guests = providers.find<GuestSessionStore>();
    ASSERT_NE(guests, nullptr);
    QStackedWidget pages;
    pages.resize(800, 900);
    pages.show();
    RootGateView view(providers, pages);

    guests->beginJoin();
    JoinFlowPage* join = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (join = qobject_cast<JoinFlowPage*>(pages.currentWidget())); }));
    join->linkField()->setText(buildJoinPayload(kDemoInstall, DemoEngine::kJoinSecret));
    join->findChild<QPushButton*>(QStringLiteral("join-manual-toggle"))->click();
    join->addressField()->setText(QStringLiteral("127.0.0.1:") + QString::number(sim.port()));
    join->findChild<QPushButton*>(QStringLiteral("join-manual-submit"))->click();

    ASSERT_TRUE(TestSupport::waitUntil([&] { return guests->phase() == GuestJoinPhase::joined; }));
    AppShell* shell = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        shell = qobject_cast<AppShell*>(pages.currentWidget());
        return shell && shell->shownLabel() == AppShell::kLiveMix;
    }));
    EXPECT_EQ(shell->tabLabels(), (QStringList{AppShell::kLiveMix, AppShell::kRequests}));
    EXPECT_EQ(guests->provenanceLabel(), QStringLiteral("Joined as a guest"));
    const auto registrations = sim.receivedActions(QStringLiteral("register_guest"));
    ASSERT_EQ(registrations.size(), 1U);
    EXPECT_EQ(registrations.front().value("guid", std::string()), TestSupport::AccountStoreRig::kGuid.toStdString());
    EXPECT_TRUE(log.contains(QStringLiteral("joining at a TYPED host address")));
    EXPECT_FALSE(log.contains(DemoEngine::kJoinSecret)) << "the join secret is never logged";

    guests->leave();
    if (auto* link = providers.find<WebSocketService>())
        link->disconnect();
    providers.clear();
}

}  // namespace
