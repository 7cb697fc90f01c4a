/*
 * Starts the root gate over a real engine link and checks which engine it dials, what it saves and
 * which page the user lands on. The address can come from the saved preference, the environment
 * variable, the launch channel or a later host switch, and an address of this computer is turned
 * into loopback. Most tests first publish or seed what the start-up should find, then publish the
 * gate, then poll, because dialling and storing finish on later turns of the event loop. Time
 * limits run on the rig's virtual clock, while waitUntil covers the event-driven work. Later tests
 * put a RootGateView on top and follow its pages.
 */
#include "engine_sim.h"
#include "main/engine_address_override.h"
#include "main/publish_engine_link.h"
#include "main/publish_root_gate.h"
#include "main/root_gate.h"
#include "main/root_gate_view.h"
#include "platform/channel_names.h"
#include "platform/json_file_preference_store.h"
#include "platform/local_method_channel_messenger.h"
#include "models/library/readiness_rollup.h"
#include "platform/virtual_clock.h"
#include "services/discovery/host_identity.h"
#include "services/discovery/own_ipv4_snapshot.h"
#include "services/library/library_progress_feed.h"
#include "services/engine_link/web_socket_service.h"
#include "state/account_store.h"
#include "state/arrival_store.h"
#include "state/guest_session_store.h"
#include "state/mix_store.h"
#include "state/readiness_store.h"
#include "state/regenerate_store.h"
#include "state/scan_library_store.h"
#include "support/app_log_capture.h"
#include "support/memory_preference_store.h"
#include "support/parsed_json.h"
#include "support/task_runner.h"
#include "support/account_store_rig.h"
#include "support/test_account_store.h"
#include "utils/provider_registry.h"
#include "widgets/engine_pages/engine_offline_page.h"
#include "widgets/engine_pages/engine_startup_screen.h"
#include "widgets/root/saved_settings_error.h"

#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using TestSupport::ParsedJson;

// The engine link and its stores, with the saved engine address 127.0.0.1:9,
// where nothing answers; `startGate` publishes the root gate over what the
// test published meanwhile.
struct GateRig {
    GateRig()
    {
        providers.publish(&hostIdentity);
        publishEngineLink(providers, clock, hostIdentity);
        // Seeded before the gate exists, because the start-up reads it. A test can seed another
        // address over this one until it calls startGate.
        preferences->seed(QStringLiteral("quorbel_server_address"), QStringLiteral("127.0.0.1:9"));
    }
    ~GateRig()
    {
        // The link is disconnected while the registry still holds everything published, and the
        // registry is emptied afterwards. The rig's own members are destroyed only after this
        // body.
        if (auto* link = providers.find<WebSocketService>())
            link->disconnect();
        providers.clear();
    }

    // A test passes its own store when the gate must read the same settings as another object;
    // otherwise the rig's memory store is used. One round of event processing follows, which need
    // not finish the start-up, so tests wait for the result they need.
    void startGate(std::shared_ptr<PreferenceStore> store = nullptr)
    {
        publishRootGate(providers, clock, store ? std::move(store) : preferences);
        QCoreApplication::processEvents();
    }

    AppLogCapture log;
    VirtualClock clock;
    HostIdentity hostIdentity{clock};
    std::shared_ptr<MemoryPreferenceStore> preferences = std::make_shared<MemoryPreferenceStore>();
    // Declared last and so destroyed first, ahead of the clock, the identity and the preferences
    // that the published objects were built with.
    ProviderRegistry providers;
};

TEST(RootGateTest, AHostSwitchForgetsTheOldEngineAndDialsTheNewOneWithoutReArmingTheClocks)
{
    GateRig rig;
    rig.startGate();
    AppLogCapture& log = rig.log;
    VirtualClock& clock = rig.clock;
    HostIdentity& hostIdentity = rig.hostIdentity;
    ProviderRegistry& providers = rig.providers;

    auto* gate = providers.find<RootGate>();
    auto* link = providers.find<WebSocketService>();
    auto* readiness = providers.find<ReadinessStore>();
    ASSERT_NE(gate, nullptr);
    ASSERT_EQ(gate->clocks().targetAddress(), QStringLiteral("127.0.0.1:9"));
    ASSERT_EQ(link->url(), QStringLiteral("ws://127.0.0.1:9"));
    // Fills the readiness store as a reply from the old engine would. Without this the later check
    // that it is no longer hydrated would pass even if the switch cleared nothing.
    const ParsedJson rollup(R"({"status":"success","readiness":{"total":4,"metadata_ready":3,"mix_ready":2,
        "lyrics_complete":1,"lyrics_pending":0,"lyrics_failed":0,"errored":0,"main_ready":2}})");
    readiness->ingestReadinessReply(ReadinessRollup::fromReply(rollup.element()).value());
    ASSERT_TRUE(readiness->hydrated());
    ScanLibraryStore scan;
    // The switch can reach this local scan store only through the feed, so it has to be followed
    // before the scan starts.
    providers.find<LibraryProgressFeed>()->followScan(scan);
    scan.startScan();

    // Spends 100,000 ms of the first arming's connect time, so that a re-arming by the switch
    // would show in the final check.
    clock.advanceMs(100'000);
    gate->switchHost(QStringLiteral("localhost:7"));

    EXPECT_EQ(link->url(), QStringLiteral("ws://localhost:7"));
    EXPECT_TRUE(hostIdentity.targetIsThisDevice());
    EXPECT_FALSE(readiness->hydrated()) << "what the old engine reported is forgotten";
    EXPECT_EQ(scan.stage(), ScanStage::idle) << "the scan the onboarding screens follow ran on the old engine";
    EXPECT_TRUE(log.contains(QStringLiteral("deliberate host switch — resetting host-scoped state localhost:7")));
    // The link has moved to the new host but the clocks keep the address they were armed with,
    // since switchHost leaves them alone.
    EXPECT_EQ(gate->clocks().targetAddress(), QStringLiteral("127.0.0.1:9"));
    // Loopback gets 180,000 ms, so 80,000 remain here. Clocks re-armed at the switch would still
    // have 100,000 to go and would not have timed out.
    clock.advanceMs(RootGateClocks::kLoopbackConnectTimeoutMs - 100'000);
    EXPECT_TRUE(gate->clocks().connectTimedOut()) << "the first arming's connect clock still runs to its end";
}

TEST(RootGateTest, ASavedAddressOfThisComputerIsDialledOnLoopback)
{
    GateRig rig;
    rig.preferences->seed(QStringLiteral("quorbel_server_address"), QStringLiteral("192.168.1.20:9"));
    // The second interface carries the saved address, which is what makes that address count as
    // this computer. The snapshot is published and warmed before startGate, so the start-up can
    // compare against it.
    rig.providers.publishOwned(std::make_unique<OwnIpv4Snapshot>([] {
        return QList<InterfaceAddress>{{QStringLiteral("en0"), QHostAddress(QStringLiteral("10.0.0.4"))},
                                       {QStringLiteral("en1"), QHostAddress(QStringLiteral("192.168.1.20"))}};
    })).warm();
    rig.startGate();

    auto* gate = rig.providers.find<RootGate>();
    auto* link = rig.providers.find<WebSocketService>();
    // The URL stays empty until something is dialled, so a non-empty one marks the end of the
    // address lookup.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !link->url().isEmpty(); }));
    EXPECT_EQ(link->url(), QStringLiteral("ws://127.0.0.1:9"));
    EXPECT_EQ(gate->clocks().targetAddress(), QStringLiteral("127.0.0.1:9"));
    EXPECT_TRUE(rig.log.contains(
        QStringLiteral("dialling loopback instead of this box's own address 192.168.1.20:9 -> 127.0.0.1:9")));

    // A host picked later goes the same way.
    gate->connectTo(QStringLiteral("192.168.1.20:7000"));
    EXPECT_EQ(gate->clocks().targetAddress(), QStringLiteral("127.0.0.1:7000"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return link->url() == QStringLiteral("ws://127.0.0.1:7000"); }));
}

TEST(RootGateTest, TheEngineNamedAtStartUpIsDialledInPlaceOfTheSavedOneAndNotSaved)
{
    GateRig rig;
    rig.preferences->seed(QStringLiteral("quorbel_server_address"), QStringLiteral("192.168.1.20:9"));
    // An unusable value counts as none at all: it is logged and the override is empty, rather than
    // being dialled or stopping the start-up.
    qputenv("QUORBEL_ENGINE", "not an address:x");
    EXPECT_EQ(engineAddressOverride(), std::nullopt);
    EXPECT_TRUE(rig.log.contains(QStringLiteral("QUORBEL_ENGINE is not an engine address — ignored")));
    // The surrounding spaces are trimmed before the address is used.
    qputenv("QUORBEL_ENGINE", " 127.0.0.1:7000 ");
    EXPECT_EQ(engineAddressOverride(), QStringLiteral("127.0.0.1:7000"));
    rig.startGate();
    // The variable belongs to the whole process and would leak into later tests. It is removed
    // before the first ASSERT below, which could leave the test early, and after startGate, which
    // has read it by then.
    qunsetenv("QUORBEL_ENGINE");
    auto* link = rig.providers.find<WebSocketService>();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !link->url().isEmpty(); }));
    EXPECT_EQ(link->url(), QStringLiteral("ws://127.0.0.1:7000"));
    // The override decides only what is dialled in this run, so the saved address must come
    // through unchanged.
    EXPECT_EQ(rig.preferences->getString(QStringLiteral("quorbel_server_address")), QStringLiteral("192.168.1.20:9"));
}

// One row of starting conditions with the outcome expected after the first connection. An empty
// role means that no role is put into the preferences.
struct ReachedCase {
    const char* name;
    bool loaded;
    std::optional<ArrivalRole> role;
    AccountStatus account;
    bool resolved;
};

// Arrival is resolved when its state is loaded and there is either a role or an account that is
// not signed out. A role with a signed-out account passes, a guest without a role passes, and
// neither of the two fails. The last row has both and still fails, because the arrival state was
// never loaded.
TEST(RootGateTest, TheFirstConnectionMarksTheArrivalResolvedOnceARoleOrAnAccountIsThere)
{
    const std::vector<ReachedCase> cases{
        {"role_chosen_signed_out", true, ArrivalRole::host, AccountStatus::signedOut, true},
        {"no_role_guest_account", true, std::nullopt, AccountStatus::guest, true},
        {"no_role_signed_in", true, std::nullopt, AccountStatus::signedIn, true},
        {"no_role_signed_out", true, std::nullopt, AccountStatus::signedOut, false},
        {"arrival_not_loaded", false, ArrivalRole::host, AccountStatus::signedIn, false},
    };
    for (const ReachedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each row, since a resolved flag written to the preferences by one row
        // would spoil the next.
        GateRig rig;
        // The role goes in through the preferences, so the arrival store learns of it only by
        // loading. This must come before the load below.
        if (c.role)
            rig.preferences->seed(ArrivalStore::kRoleKey, arrivalRoleName(*c.role));
        TestAccountStore account;
        if (c.account == AccountStatus::signedIn)
            account.signIn(QStringLiteral("user-1"));
        else if (c.account == AccountStatus::guest)
            account.becomeGuest();
        else
            account.signOut();
        ArrivalStore arrival(rig.preferences, rig.clock);
        if (c.loaded)
            TestSupport::run(arrival.load());
        // Account and arrival are published before startGate, so that the gate finds them when it
        // is set up.
        rig.providers.publish<AccountStore>(&account);
        rig.providers.publish(&arrival);
        rig.startGate();

        rig.providers.find<MixStore>()->setWsStatus(MixStore::kStatusConnected);
        QCoreApplication::processEvents();
        EXPECT_EQ(arrival.resolved(), c.resolved);
        // The flag is either written as true or left out; an unresolved arrival does not store
        // false.
        EXPECT_EQ(rig.preferences->getBool(ArrivalStore::kResolvedKey), c.resolved ? std::optional(true) : std::nullopt);
    }
}

TEST(RootGateTest, TryAgainClearsTheSavedSettingsPageOnceTheAccountSettingsAreMended)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("preferences.json"));
    // Reports success only if every byte was accepted. The QFile closes when the lambda returns,
    // so the content is on disk before the next reader opens the path.
    const auto writeFile = [&](const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    // The object breaks off after the colon, so the file is not valid JSON and the account load
    // reports its settings as unreadable.
    ASSERT_TRUE(writeFile("{\"quorbel_account_guid\": "));
    const auto preferences = std::make_shared<JsonFilePreferenceStore>(path);
    TestSupport::AccountStoreRig accounts;
    GateRig rig;
    AccountStore& account = accounts.store;
    rig.providers.publish<AccountStore>(&account);
    TestSupport::run(account.load(preferences));
    ASSERT_TRUE(account.settingsUnreadable());
    // The gate gets the same file store as the account, so one mended file can satisfy both.
    rig.startGate(preferences);
    QStackedWidget pages;
    RootGateView view(rig.providers, pages);
    ASSERT_EQ(view.choice().page, RootPage::savedSettingsError);

    // The port is 11 and not the rig's 9, so reaching it proves that the address came from the
    // mended file.
    ASSERT_TRUE(writeFile(R"({"quorbel_account_guid": "device-7", "quorbel_server_address": "127.0.0.1:11"})"));
    auto* retry = pages.currentWidget()->findChild<QPushButton*>(SavedSettingsError::kRetryKey);
    ASSERT_NE(retry, nullptr);
    retry->click();

    ASSERT_TRUE(TestSupport::waitUntil([&] { return view.choice().page != RootPage::savedSettingsError; }));
    // The file names a device but holds no session, so the account read from it is a guest.
    EXPECT_EQ(account.status(), AccountStatus::guest) << "the mended file was read again";
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return rig.providers.find<RootGate>()->clocks().targetAddress() == QStringLiteral("127.0.0.1:11"); }))
        << "the start-up ran again on the mended settings";
}

// A launch channel that answers `getLaunchHost` and `getLaunchJoinSecret`
// from the given texts; with neither it has no handler at all.
struct ScriptedLaunchChannel {
    // The handler captures this to record the questions, so the object must stay in place for as
    // long as its channel is used. The texts are captured by value and outlive the constructor's
    // arguments. A question without a text is still recorded and gets a success with no value,
    // which differs from having no handler.
    ScriptedLaunchChannel(std::optional<QString> host, std::optional<QString> secret)
    {
        if (!host && !secret)
            return;
        messenger.setMethodCallHandler(name, [this, host, secret](const QString& method, const QVariant&,
                                                                  MethodChannelMessenger::Reply reply) {
            asked << method;
            const std::optional<QString>& text = method == QStringLiteral("getLaunchHost") ? host : secret;
            reply(text ? MethodCallResult::success(*text) : MethodCallResult::success());
        });
    }
    // The channel points at this object's own messenger, so it must not be used after this object
    // is gone.
    [[nodiscard]] MethodChannel channel() { return MethodChannel(name, &messenger); }

    const QString name = QString::fromLatin1(ChannelNames::kLaunch);
    LocalMethodChannelMessenger messenger;
    QStringList asked;
};

TEST(RootGateTest, TheLauncherMayNameTheEngineToSaveOrAHostToJoinInPlaceOfTheFirstConnection)
{
    // The launcher's two answers, the questions it should receive in order, and the state expected
    // afterwards. At most one of join and dialled is filled.
    struct Case {
        const char* name;
        std::optional<QString> host;
        std::optional<QString> secret;
        QStringList asked;
        std::optional<RootGate::LaunchJoin> join;
        QString saved;   // the engine address saved afterwards
        QString dialled;  // empty: nothing dialled
    };
    const QString saved = QStringLiteral("127.0.0.1:9");
    // The secret is asked for first. With a secret and a host the start-up ends in a join. With a
    // secret alone the join lacks its host, and the normal start-up then asks for the host again,
    // hence getLaunchHost twice. A host alone is trimmed, saved and dialled, and with no handler
    // the saved address is dialled.
    const std::vector<Case> cases{
        {"no_handler", std::nullopt, std::nullopt, {}, std::nullopt, saved, QStringLiteral("ws://127.0.0.1:9")},
        {"host", QStringLiteral(" 10.0.0.5:6789 "), std::nullopt,
         {QStringLiteral("getLaunchJoinSecret"), QStringLiteral("getLaunchHost")}, std::nullopt,
         QStringLiteral("10.0.0.5:6789"), QStringLiteral("ws://10.0.0.5:6789")},
        {"secret_without_host", std::nullopt, QStringLiteral("s3cret"),
         {QStringLiteral("getLaunchJoinSecret"), QStringLiteral("getLaunchHost"), QStringLiteral("getLaunchHost")},
         std::nullopt, saved, QStringLiteral("ws://127.0.0.1:9")},
        {"secret_and_host", QStringLiteral(" 10.0.0.5:6789 "), QStringLiteral(" s3cret "),
         {QStringLiteral("getLaunchJoinSecret"), QStringLiteral("getLaunchHost")},
         RootGate::LaunchJoin{QStringLiteral("10.0.0.5:6789"), QStringLiteral("s3cret")}, saved, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GateRig rig;
        ScriptedLaunchChannel launch(c.host, c.secret);
        // Called directly rather than through startGate, which has no way to pass a launch
        // channel.
        publishRootGate(rig.providers, rig.clock, rig.preferences, launch.channel());
        auto* gate = rig.providers.find<RootGate>();
        auto* link = rig.providers.find<WebSocketService>();
        // A join has no dial to wait for, so the number of questions must be enough there. In the
        // other cases the URL also has to be set, because the questions are answered before the
        // dial.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return launch.asked.size() >= c.asked.size() && (c.join || !link->url().isEmpty()); }));
        EXPECT_EQ(launch.asked, c.asked);
        EXPECT_EQ(gate->launchJoin(), c.join);
        EXPECT_EQ(rig.preferences->getString(QStringLiteral("quorbel_server_address")), c.saved);
        if (c.join) {
            EXPECT_EQ(link->url(), QString()) << "a launch join dials nothing itself";
            // Comparing the stored value would not show a rewrite of the same address, so the list
            // of written keys is checked as well.
            EXPECT_FALSE(rig.preferences->writtenKeys().contains(QStringLiteral("quorbel_server_address")));
        } else {
            EXPECT_EQ(link->url(), c.dialled);
        }
    }
}

TEST(RootGateTest, ALaunchJoinRunsOnceAsADirectGuestJoinAndSavesNothing)
{
    GateRig rig;
    TestAccountStore account;
    account.becomeGuest();
    rig.providers.publish<AccountStore>(&account);
    ArrivalStore arrival{rig.preferences, rig.clock};
    TestSupport::run(arrival.load());
    rig.providers.publish(&arrival);
    auto* mix = rig.providers.find<MixStore>();
    QList<std::pair<QString, int>> dials;
    GuestSessionStore::Link guestLink;
    guestLink.connect = [&dials](QString address, int port) { dials.append({address, port}); };
    guestLink.disconnect = [] {};
    GuestSessionStore guests({.identity = [] { return GuestIdentity{QStringLiteral("guest-7"), std::nullopt}; }, .mix = mix},
                             std::move(guestLink), rig.clock);
    rig.providers.publish(&guests);
    ScriptedLaunchChannel launch(QStringLiteral("10.0.0.5:7000"), QStringLiteral("s3cret"));
    publishRootGate(rig.providers, rig.clock, rig.preferences, launch.channel());
    auto* gate = rig.providers.find<RootGate>();
    // The launch answers must have arrived before the view is built, so that its very first choice
    // already knows of the join.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gate->launchJoin().has_value(); }));

    QStackedWidget pages;
    RootGateView view(rig.providers, pages);
    EXPECT_EQ(view.choice().page, RootPage::loading) << "the join is scheduled";
    EXPECT_TRUE(view.facts().launchJoinInFlight);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !dials.isEmpty(); }));
    EXPECT_EQ(arrival.role(), ArrivalRole::join);
    EXPECT_EQ(dials, (QList<std::pair<QString, int>>{{QStringLiteral("10.0.0.5"), 7000}}));
    ASSERT_TRUE(guests.payload().has_value());
    EXPECT_EQ(guests.payload()->secret, QStringLiteral("s3cret"));

    // The guest journey's hand-shake window runs out: the join ends, and is never scheduled again.
    rig.clock.advanceMs(GuestSessionStore::kHandshakeWindowMs);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !view.facts().launchJoinInFlight; }));
    // A status change makes the view look at its facts again, which would start a second join if
    // the first were not remembered as done.
    mix->setWsStatus(MixStore::kStatusReconnecting);
    QCoreApplication::processEvents();
    EXPECT_EQ(dials.size(), 1);
    EXPECT_FALSE(rig.preferences->writtenKeys().contains(QStringLiteral("quorbel_server_address")));
    guests.leave();
}

TEST(RootGateTest, TheStartUpPageWaitsForTheEngineOnThisComputerUntilTheOfflinePageSaysItIsNotRunning)
{
    GateRig rig;
    rig.startGate();
    auto* gate = rig.providers.find<RootGate>();
    // The clocks must be armed before time is moved, or the advances below would not count towards
    // the connect limit.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gate->clocks().targetAddress() == QStringLiteral("127.0.0.1:9"); }));
    QStackedWidget pages;
    RootGateView view(rig.providers, pages);
    auto* startup = qobject_cast<EngineStartupScreen*>(pages.currentWidget());
    ASSERT_NE(startup, nullptr);
    EXPECT_EQ(startup->inputs(), (EngineStartupScreen::Inputs{true, false, false, false, false}));

    rig.clock.advanceMs(RootGateClocks::kHintMs);
    // The page is updated in place, which also keeps the startup pointer usable for the next
    // check.
    EXPECT_EQ(pages.currentWidget(), startup) << "the same page, brought up to date";
    EXPECT_TRUE(startup->inputs().showPatienceHint);

    // Subtracting the hint time already spent lands exactly on the loopback limit: 4,000 + 176,000
    // = 180,000 ms after arming.
    rig.clock.advanceMs(RootGateClocks::kLoopbackConnectTimeoutMs - RootGateClocks::kHintMs);
    auto* offline = qobject_cast<EngineOfflinePage*>(pages.currentWidget());
    ASSERT_NE(offline, nullptr);
    EXPECT_EQ(offline->variant(), EngineOfflineVariant::engineNotRunning);
    EXPECT_TRUE(offline->diagnostics().split(u'\n').contains(QStringLiteral("Engine address: 127.0.0.1:9")));

    offline->findChild<QPushButton*>(EngineOfflinePage::kFindHostKey)->click();
    EXPECT_EQ(pages.currentWidget()->objectName(), QStringLiteral("host-picker-page"));
}

TEST(RootGateTest, AHostConnectToThisComputersEngineHandsTheSessionOverAndTellsOfASwitchedAccountOnce)
{
    EngineSim sim;
    ASSERT_TRUE(sim.listen());
    // The engine refuses user-1's session but names user-2 as the account it belongs to. The reply
    // is scripted before the gate starts, so it is ready when the session is offered.
    sim.reply(QStringLiteral("account_adopt_session"),
              {{"status", "error"},
               {"code", "engine_claimed_other_account"},
               {"app_family_revoked", true},
               {"account", {{"state", "claimed"}, {"user_id", "user-2"}}}});
    GateRig rig;
    // The port is known only once the simulator listens, so the address is seeded after listen and
    // before startGate.
    rig.preferences->seed(QStringLiteral("quorbel_server_address"), QStringLiteral("127.0.0.1:%1").arg(sim.port()));
    TestSupport::AccountStoreRig account;
    account.signIn(QStringLiteral("user-1"), QStringLiteral("access-0"));
    rig.providers.publish<AccountStore>(&account.store);
    rig.providers.find<MixStore>()->setNeedsLibraryOnboarding(false);
    rig.startGate();
    QSignalSpy notices(rig.providers.find<RootGate>(), &RootGate::hostNotice);

    ASSERT_TRUE(TestSupport::waitUntil([&] { return notices.size() == 1; }));
    EXPECT_EQ(notices.front().front().toString(),
              QStringLiteral("This computer is signed in to a different account. Quorbel switched to that account."));
    // Although the reply was an error, a host session remains and the store now carries the
    // engine's user instead of the one signed in above.
    EXPECT_EQ(account.store.hostSession() != nullptr, true);
    EXPECT_EQ(account.store.userId(), QStringLiteral("user-2"));
    const auto offered = sim.receivedActions(QStringLiteral("account_adopt_session"));
    // One offer and no more: the refusal is answered by switching accounts, not by offering the
    // session again.
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered.front()["user_id"], "user-1");
}

}  // namespace
