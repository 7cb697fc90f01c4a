/*
 * Feeds sets of start-up facts to RootPageChoice::choose and checks the page it picks, together
 * with the tab, offline variant and flags that travel with the page. The table cases start from
 * the same connected host and change a few facts, so each one shows which facts decide the
 * outcome. The separate tests at the end follow single flags across several calls: one that a
 * caller carries from a choice into the next facts, one that offers a way back, and one that asks
 * for a join to be started.
 */
#include "main/root_page_choice.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Account = RootGateFacts::Account;
using Arrival = RootGateFacts::Arrival;

// A host on this computer's engine, connected, library known, no optional stores.
RootGateFacts connectedHost()
{
    RootGateFacts facts;
    facts.targetAddress = QStringLiteral("localhost:6789");
    facts.connected = true;
    facts.hasConnected = true;
    // This fact has three states in the cases: false for a library that is fine, true for one that
    // needs the wizard, and no value while the engine has not said. Facts not set here keep their
    // defaults, and the cases rely on those too.
    facts.needsLibraryOnboarding = false;
    return facts;
}

Account signedIn()
{
    // The second value marks the first-run account choice as open and the third marks the account
    // settings as unreadable; the table uses Account{signedOut, true, false} for the first and
    // Account{signedIn, false, true} for the second.
    return {AccountStatus::signedIn, false, false};
}

struct ChoiceCase {
    const char* name;
    // Changes the connected host in place, so a case lists only its differences from it.
    std::function<void(RootGateFacts&)> arrange;
    RootPage page;
    // Left out, this still gets compared: the choice must then name no tab at all. The same holds
    // for the variant below.
    std::optional<QString> initialTab = std::nullopt;
    std::optional<EngineOfflineVariant> variant = std::nullopt;
};

class RootPageChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

// The three comparisons are EXPECTs, so one failing run shows a wrong page and a wrong tab or
// variant together.
TEST_P(RootPageChoiceTest, ChoosesThePageOfTheFirstMatchingStep)
{
    RootGateFacts facts = connectedHost();
    GetParam().arrange(facts);
    const RootPageChoice choice = RootPageChoice::choose(facts);
    EXPECT_EQ(choice.page, GetParam().page);
    EXPECT_EQ(choice.initialTab, GetParam().initialTab);
    EXPECT_EQ(choice.offlineVariant, GetParam().variant);
}

const QString kLiveMix = QStringLiteral("Live Mix");

// The lambda after the values turns each case's name into the end of the test's name, so names
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    RootGate, RootPageChoiceTest,
    ::testing::Values(
        ChoiceCase{"connected_host_with_known_library", [](RootGateFacts&) {}, RootPage::shell},
        ChoiceCase{"unreadable_engine_address", [](RootGateFacts& f) { f.settingsUnreadable = true; },
                   RootPage::savedSettingsError},
        ChoiceCase{"unreadable_account_settings_alone",
                   [](RootGateFacts& f) { f.account = Account{AccountStatus::signedIn, false, true}; },
                   RootPage::savedSettingsError},
        ChoiceCase{"first_start_signed_out_without_role",
                   [](RootGateFacts& f) {
                       f.account = Account{AccountStatus::signedOut, false, false};
                       // The values are, in order: whether the arrival state is loaded, the chosen
                       // role, whether a host was reached, and whether approval is pending. Loaded
                       // without a role is what leads to the chooser here.
                       f.arrival = Arrival{true, std::nullopt, false, false};
                       f.connected = false;
                       // Not connected with an unknown library would otherwise mean engineStartup,
                       // as in still_dialing, so this case shows that the chooser comes first.
                       f.needsLibraryOnboarding.reset();
                   },
                   RootPage::arrivalChooser},
        ChoiceCase{"arrival_not_loaded",
                   [](RootGateFacts& f) { f.arrival = Arrival{false, std::nullopt, false, false}; }, RootPage::loading},
        ChoiceCase{"waiting_role_never_connected",
                   [](RootGateFacts& f) {
                       f.arrival = Arrival{true, ArrivalRole::waiting, false, false};
                       f.connected = false;
                       // Both connection facts must be off for the waiting room. The next case
                       // keeps the same role but leaves them on, and gets the shell.
                       f.hasConnected = false;
                   },
                   RootPage::waitingRoom},
        ChoiceCase{"waiting_role_after_a_connection_was_seen",
                   [](RootGateFacts& f) { f.arrival = Arrival{true, ArrivalRole::waiting, false, false}; },
                   RootPage::shell},
        ChoiceCase{"pending_approval_signed_in",
                   [](RootGateFacts& f) {
                       f.account = signedIn();
                       // The host is connected and its library known, yet the pending approval
                       // wins over the shell.
                       f.arrival = Arrival{true, ArrivalRole::host, true, true};
                   },
                   RootPage::deviceApproval},
        ChoiceCase{"pending_approval_signed_out",
                   [](RootGateFacts& f) {
                       // The same pending approval as above, but signed out, so signing in comes
                       // before the approval page.
                       f.account = Account{AccountStatus::signedOut, false, false};
                       f.arrival = Arrival{true, ArrivalRole::host, true, true};
                   },
                   RootPage::arrivalSignIn},
        ChoiceCase{"account_state_not_loaded", [](RootGateFacts& f) { f.account = Account{}; }, RootPage::loading},
        ChoiceCase{"first_run_account_choice_open",
                   [](RootGateFacts& f) { f.account = Account{AccountStatus::signedOut, true, false}; },
                   RootPage::accountGate},
        ChoiceCase{"joined_guest", [](RootGateFacts& f) { f.guestPhase = GuestJoinPhase::joined; }, RootPage::shell,
                   kLiveMix},
        ChoiceCase{"guest_still_connecting", [](RootGateFacts& f) { f.guestPhase = GuestJoinPhase::connecting; },
                   RootPage::joinFlow},
        ChoiceCase{"library_needs_onboarding", [](RootGateFacts& f) { f.needsLibraryOnboarding = true; },
                   RootPage::firstRunWizard},
        ChoiceCase{"wizard_started_a_mix",
                   [](RootGateFacts& f) {
                       f.needsLibraryOnboarding = true;
                       // The library still counts as needing onboarding, so it is wizardDone that
                       // lets the shell through, and openLiveMixTab that picks its tab.
                       f.wizardDone = true;
                       f.openLiveMixTab = true;
                   },
                   RootPage::shell, kLiveMix},
        ChoiceCase{"onboarding_unknown_while_connected",
                   [](RootGateFacts& f) { f.needsLibraryOnboarding.reset(); }, RootPage::engineStartup},
        ChoiceCase{"worker_degraded",
                   [](RootGateFacts& f) {
                       f.needsLibraryOnboarding.reset();
                       // Without this line the facts equal the case above and give engineStartup;
                       // the reported health turns the wait into a stalled worker.
                       f.workerHealth = QStringLiteral("degraded");
                   },
                   RootPage::engineOffline, std::nullopt, EngineOfflineVariant::workerStalled},
        ChoiceCase{"drop_within_grace_keeps_the_shell", [](RootGateFacts& f) { f.connected = false; }, RootPage::shell},
        ChoiceCase{"drop_grace_expired_on_loopback",
                   [](RootGateFacts& f) {
                       f.connected = false;
                       // The case before drops the connection without this flag and keeps the
                       // shell. hasConnected is still true, which makes this connectionLost and
                       // not engineNotRunning.
                       f.dropGraceExpired = true;
                   },
                   RootPage::engineOffline, std::nullopt, EngineOfflineVariant::connectionLost},
        ChoiceCase{"drop_grace_expired_on_another_computer",
                   [](RootGateFacts& f) {
                       f.connected = false;
                       f.dropGraceExpired = true;
                       // A lost host on another computer leads to the picker, and the choice must
                       // then carry no offline variant.
                       f.targetAddress = QStringLiteral("192.168.1.20:6789");
                   },
                   RootPage::hostPicker},
        ChoiceCase{"connect_timed_out_on_another_computer",
                   [](RootGateFacts& f) {
                       f.connected = false;
                       f.hasConnected = false;
                       f.needsLibraryOnboarding.reset();
                       f.connectTimedOut = true;
                       f.targetAddress = QStringLiteral("192.168.1.20:6789");
                   },
                   RootPage::hostPicker},
        ChoiceCase{"connect_timed_out_on_loopback",
                   [](RootGateFacts& f) {
                       f.connected = false;
                       // Never having connected is what separates engineNotRunning from
                       // connectionLost on the same loopback address.
                       f.hasConnected = false;
                       f.needsLibraryOnboarding.reset();
                       f.connectTimedOut = true;
                   },
                   RootPage::engineOffline, std::nullopt, EngineOfflineVariant::engineNotRunning},
        ChoiceCase{"still_dialing", [](RootGateFacts& f) {
                       f.connected = false;
                       f.hasConnected = false;
                       // The facts match the timed-out case above except for connectTimedOut, so
                       // waiting goes on.
                       f.needsLibraryOnboarding.reset();
                   },
                   RootPage::engineStartup}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows the wizard over three choices. The flag in a choice has to be handed back in the next
// facts, since a running scan keeps a wizard up but does not open one.
TEST(RootPageChoiceWizard, StaysUpWhileTheScanRunsAndGoesWhenItWasNotShownBefore)
{
    RootGateFacts facts = connectedHost();
    facts.needsLibraryOnboarding = true;
    RootPageChoice choice = RootPageChoice::choose(facts);
    ASSERT_EQ(choice.page, RootPage::firstRunWizard);
    EXPECT_TRUE(choice.wizardShownLastBuild);

    // The engine now says the library is fine, but the wizard's scan still runs.
    facts.needsLibraryOnboarding = false;
    facts.scanEngaged = true;
    // Carries the first choice's answer into the second, as a caller must; with false here the
    // same facts give the shell, as the last step shows.
    facts.wizardShownLastBuild = choice.wizardShownLastBuild;
    choice = RootPageChoice::choose(facts);
    EXPECT_EQ(choice.page, RootPage::firstRunWizard);

    // A scan alone does not bring up a wizard that was not shown.
    facts.wizardShownLastBuild = false;
    EXPECT_EQ(RootPageChoice::choose(facts).page, RootPage::shell);
}

TEST(RootPageChoiceAccountGate, OffersAWayBackToTheChooserOnlyWhileAChosenRoleReachedNoHost)
{
    struct Case {
        const char* name;
        std::optional<ArrivalRole> role;
        bool resolved;
        bool back;
    };
    for (const Case& c : {Case{"role chosen", ArrivalRole::host, false, true},
                          Case{"host reached since", ArrivalRole::host, true, false},
                          Case{"no role, a host reached before", std::nullopt, true, false}}) {
        SCOPED_TRACE(c.name);
        RootGateFacts facts = connectedHost();
        // The open first-run choice brings every case to accountGate, so only the way back differs
        // between them.
        facts.account = Account{AccountStatus::signedOut, true, false};
        facts.arrival = Arrival{true, c.role, c.resolved, false};
        const RootPageChoice choice = RootPageChoice::choose(facts);
        EXPECT_EQ(choice.page, RootPage::accountGate);
        EXPECT_EQ(choice.accountGateBack, c.back);
    }
}

// Walks one launch join through three states: account unknown, account known, and join already
// scheduled. The first and last must not ask for a join.
TEST(RootPageChoiceDirectJoin, IsScheduledOnceTheAccountStateIsKnownAndShowsLoadingMeanwhile)
{
    RootGateFacts facts = connectedHost();
    facts.launchJoin = true;
    facts.guestPhase = GuestJoinPhase::idle;
    // A default Account counts as not loaded.
    facts.account = Account{};
    facts.arrival = Arrival{true, std::nullopt, false, false};
    EXPECT_FALSE(RootPageChoice::choose(facts).scheduleDirectJoin) << "the account state is not loaded yet";

    facts.account = signedIn();
    const RootPageChoice choice = RootPageChoice::choose(facts);
    EXPECT_TRUE(choice.scheduleDirectJoin);
    EXPECT_EQ(choice.page, RootPage::loading) << "the join is in flight from this choice on";

    // With this set, the same facts no longer ask for the join, so choosing again does not start
    // it a second time.
    facts.launchJoinScheduled = true;
    EXPECT_FALSE(RootPageChoice::choose(facts).scheduleDirectJoin);
}

}  // namespace
