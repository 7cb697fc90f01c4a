/*
 * Checks which page RootGateView puts on the page stack as connection, library, account and
 * arrival state change. The stores are shared with the view through the provider registry, and a
 * change in one of them makes the view choose again, so the tests alter a store and then read the
 * choice. What a view needs is published before it is built. Account and arrival state are settled
 * ahead of the engine's library state, so the arrival tests start from an engine that would
 * already allow the shell. Steps that write preferences finish later and are polled.
 */
#include "main/root_gate_view.h"

#include "app/widgets/shell/shell_fixture.h"
#include "main/restore_arrival_state.h"
#include "services/guests/guest_session_link.h"
#include "services/library/library_progress_feed.h"
#include "state/arrival_store.h"
#include "state/guest_session_store.h"
#include "state/scan_library_store.h"
#include "support/app_log_capture.h"
#include "support/memory_preference_store.h"
#include "support/task_runner.h"
#include "support/test_account_store.h"
#include "utils/json_writer.h"
#include "utils/utc_timestamp.h"
#include "widgets/account/account_gate_page.h"
#include "widgets/arrival/arrival_device_approval.h"
#include "widgets/shell/app_shell.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>

namespace {

using RootGateViewTest = ShellFixture;

TEST_F(RootGateViewTest, ShowsTheShellOnceTheLibraryStateIsKnownAndKeepsItThroughPlaybackReports)
{
    RootGateView gate(providers, *root.pageStack());
    EXPECT_EQ(gate.choice().page, RootPage::engineStartup);
    EXPECT_EQ(root.pageStack()->currentWidget()->objectName(), QStringLiteral("engine-startup-page"));

    // A connection alone is not enough to leave the start-up page, because the view cannot yet
    // tell whether the wizard or the shell should follow.
    mix.setWsStatus(MixStore::kStatusConnected);
    EXPECT_EQ(gate.choice().page, RootPage::engineStartup) << "connected, but the library state is not known yet";
    mix.setNeedsLibraryOnboarding(false);
    ASSERT_EQ(gate.choice().page, RootPage::shell);
    // A QPointer becomes null if the shell is deleted, so the comparison below cannot match a new
    // widget that happens to reuse the old address.
    QPointer<QWidget> shell = root.pageStack()->currentWidget();
    EXPECT_NE(qobject_cast<AppShell*>(shell.data()), nullptr);

    play(12.5, 124);
    mix.setWsStatus(MixStore::kStatusReconnecting);
    QCoreApplication::processEvents();
    EXPECT_EQ(root.pageStack()->currentWidget(), shell.data()) << "the same shell stays within the drop grace";
}

TEST_F(RootGateViewTest, AWizardThatStartedAMixOpensTheShellOnLiveMix)
{
    mix.setWsStatus(MixStore::kStatusConnected);
    mix.setNeedsLibraryOnboarding(true);
    RootGateView gate(providers, *root.pageStack());
    ASSERT_EQ(gate.choice().page, RootPage::firstRunWizard);

    // The library still asks for onboarding at this point, so the shell appears only because the
    // started mix outweighs that request.
    gate.wizardStartedMix();
    EXPECT_EQ(gate.choice().page, RootPage::shell);
    EXPECT_EQ(gate.choice().initialTab, QStringLiteral("Live Mix"));
}

TEST_F(RootGateViewTest, AScanTheWizardFollowsKeepsItUpUntilTheScanStoreGoes)
{
    LibraryProgressFeed feed(link, {});
    // Published before the view is built, so that the view can find the feed and learn of the scan
    // through it.
    providers.publish(&feed);
    mix.setWsStatus(MixStore::kStatusConnected);
    mix.setNeedsLibraryOnboarding(true);
    RootGateView gate(providers, *root.pageStack());
    ASSERT_EQ(gate.choice().page, RootPage::firstRunWizard);

    ScanLibraryStore scan;
    feed.followScan(scan);
    scan.startScan();
    ASSERT_NE(scan.stage(), ScanStage::idle);
    // The fact has an empty state besides true: it is empty when no scan is followed, and true
    // here because one has left idle.
    EXPECT_EQ(gate.facts().scanEngaged, true);
    mix.setNeedsLibraryOnboarding(false);
    EXPECT_EQ(gate.choice().page, RootPage::firstRunWizard) << "the engine stopped asking, but the scan still runs";

    // The scan itself is not finished. Once nobody follows it the fact is empty, so it no longer
    // holds the wizard, and with onboarding already false the shell comes up.
    feed.stopFollowingScan(scan);
    EXPECT_EQ(gate.facts().scanEngaged, std::nullopt);
    EXPECT_EQ(gate.choice().page, RootPage::shell);
}

}  // namespace

namespace {

// The root gate with the account and arrival state published, connected to
// a host whose library state is known.
class RootGateArrivalTest : public ShellFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since the lines below use its registry and mix store.
        ShellFixture::SetUp();
        providers.publish<AccountStore>(&account);
        providers.publish(&arrival);
        // Connected and without onboarding, the engine's side alone would lead to the shell.
        // Another page in these tests therefore comes from the account or arrival state.
        mix.setWsStatus(MixStore::kStatusConnected);
        mix.setNeedsLibraryOnboarding(false);
    }

    AppLogCapture log;
    TestAccountStore account;
    std::shared_ptr<MemoryPreferenceStore> preferences = std::make_shared<MemoryPreferenceStore>();
    ArrivalStore arrival{preferences, clock};
};

TEST_F(RootGateArrivalTest, TheAccountStatusDecidesTheFirstStartPagesAndEveryChangeChoosesAgain)
{
    // With the arrival state loaded, the unknown account is the only thing left that can keep the
    // loading page up.
    TestSupport::run(arrival.load());
    RootGateView gate(providers, *root.pageStack());
    EXPECT_EQ(gate.choice().page, RootPage::loading) << "the account state is not known yet";
    EXPECT_EQ(root.pageStack()->currentWidget()->objectName(), QStringLiteral("account-gate-loading"));

    account.signOut();
    EXPECT_EQ(gate.choice().page, RootPage::arrivalChooser) << "first start, signed out, no role";
    EXPECT_EQ(root.pageStack()->currentWidget()->objectName(), QStringLiteral("arrival-chooser"));

    account.becomeGuest();
    EXPECT_EQ(gate.choice().page, RootPage::shell) << "a guest account has arrived: the engine decides";

    // Back to an unknown account, which must bring the loading page again rather than keep the
    // shell or count as signed out.
    account.forgetState();
    EXPECT_EQ(gate.choice().page, RootPage::loading);

    account.signOut();
    // The account is signed out, as it was for the chooser above. The stored role alone moves the
    // choice on to the account gate.
    TestSupport::run(arrival.choose(ArrivalRole::host));
    EXPECT_EQ(gate.choice().page, RootPage::accountGate) << "a role is chosen, the account choice is still open";
    auto* page = root.pageStack()->currentWidget()->findChild<AccountGatePage*>();
    ASSERT_NE(page, nullptr) << "the account gate itself, not a stand-in";
    EXPECT_NE(root.pageStack()->currentWidget()->findChild<QWidget*>(QStringLiteral("arrival-back")), nullptr)
        << "with a way back to the chooser";
    EXPECT_NE(page->findChild<QWidget*>(AccountGatePage::kHostFramingKey), nullptr)
        << "the host is chosen and not yet reached";
    EXPECT_NE(page->findChild<QWidget*>(AccountGatePage::kGuestKey), nullptr);

    account.becomeGuest();
    EXPECT_EQ(gate.choice().page, RootPage::shell) << "the gate leaves once the account state changes";
}

TEST_F(RootGateArrivalTest, ChoosingToMixHereOnTheChooserKeepsTheRoleAndMovesOnToTheAccount)
{
    account.signOut();
    TestSupport::run(arrival.load());
    RootGateView gate(providers, *root.pageStack());
    ASSERT_EQ(gate.choice().page, RootPage::arrivalChooser);
    auto* host = root.pageStack()->currentWidget()->findChild<QAbstractButton*>(QStringLiteral("arrival-role-host"));
    ASSERT_NE(host, nullptr);

    host->click();

    // Storing the role finishes after the click returns, so the role is polled before the
    // preference and the page are checked.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return arrival.role() == ArrivalRole::host; }));
    EXPECT_EQ(preferences->getString(ArrivalStore::kRoleKey), QStringLiteral("host"));
    EXPECT_EQ(gate.choice().page, RootPage::accountGate);
}

TEST_F(RootGateArrivalTest, TheAccountGateOfAChosenRoleLeadsBackToTheChooser)
{
    account.signOut();
    TestSupport::run(arrival.load());
    TestSupport::run(arrival.choose(ArrivalRole::host));
    RootGateView gate(providers, *root.pageStack());
    ASSERT_EQ(gate.choice().page, RootPage::accountGate);
    auto* back = root.pageStack()->currentWidget()->findChild<QAbstractButton*>(QStringLiteral("arrival-back"));
    ASSERT_NE(back, nullptr);

    back->click();

    ASSERT_TRUE(TestSupport::waitUntil([&] { return gate.choice().page == RootPage::arrivalChooser; }));
    // Going back removes the role from memory and from the preferences. A key left behind would
    // bring the account gate back after the next load.
    EXPECT_EQ(arrival.role(), std::nullopt);
    EXPECT_EQ(preferences->getString(ArrivalStore::kRoleKey), std::nullopt);
}

TEST_F(RootGateArrivalTest, ADeviceApprovalWaitingForASignInShowsItsCodeAndCanBeSkipped)
{
    const DeviceApproval approval{QStringLiteral("WXYZ-9876"), QStringLiteral("host-1"), std::nullopt};
    // The approval is stored in its saved form before load, stamped with the fixture clock's
    // present time, so it has no age when it is read.
    preferences->seed(ArrivalStore::kPendingApprovalKey,
                      JsonWriter::compactText(OrderedJson{{"approval", approval.toJson()},
                                                          {"at", JsonWriter::utf8(UtcTimestamp::format(clock.wallUs()))}}));
    account.signOut();
    TestSupport::run(arrival.load());
    ASSERT_EQ(arrival.pendingApproval(), approval);
    RootGateView gate(providers, *root.pageStack());
    // The waiting approval comes ahead of the chooser, and since nobody is signed in it leads to
    // the sign-in page and not to the approval page.
    ASSERT_EQ(gate.choice().page, RootPage::arrivalSignIn);
    QWidget* page = root.pageStack()->currentWidget();
    ASSERT_NE(page->findChild<QWidget*>(QStringLiteral("arrival-approval-banner")), nullptr);
    const QList<QLabel*> labels = page->findChild<QWidget*>(QStringLiteral("arrival-approval-banner"))->findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.first()->text(), QStringLiteral("Sign in to approve the computer showing WXYZ-9876."));

    page->findChild<QAbstractButton*>(QStringLiteral("arrival-approval-not-now"))->click();

    // Skipping drops the approval for good, stored copy included. What remains is a signed-out
    // device without a role, hence the chooser.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !arrival.pendingApproval(); }));
    EXPECT_EQ(preferences->getString(ArrivalStore::kPendingApprovalKey), std::nullopt);
    EXPECT_EQ(gate.choice().page, RootPage::arrivalChooser);
}

TEST_F(RootGateArrivalTest, ASignedInDeviceGetsTheApprovalPageWhoseCompletionDropsTheApproval)
{
    const DeviceApproval approval{QStringLiteral("WXYZ-9876"), QStringLiteral("host-1"), QStringLiteral("s")};
    preferences->seed(ArrivalStore::kPendingApprovalKey,
                      JsonWriter::compactText(OrderedJson{{"approval", approval.toJson()},
                                                          {"at", JsonWriter::utf8(UtcTimestamp::format(clock.wallUs()))}}));
    account.signIn(QStringLiteral("user-1"));
    TestSupport::run(arrival.load());
    std::optional<DeviceApproval> built;
    std::function<void()> done;
    // The builder is a global shared by all tests, so its value is kept here and put back below.
    const DeviceApprovalScreenBuilder original = deviceApprovalScreenBuilder;
    deviceApprovalScreenBuilder = [&](const ProviderRegistry&, const DeviceApproval& shown, std::function<void()> onDone) {
        // The approval and the completion callback are captured so that the test can inspect the
        // one and call the other in place of a real page.
        built = shown;
        done = std::move(onDone);
        auto* page = new QWidget();
        page->setObjectName(QStringLiteral("device-approve-page"));
        return page;
    };
    RootGateView gate(providers, *root.pageStack());
    // The view has built its page inside its constructor, so the real builder can return now,
    // before an ASSERT could leave the test with the replacement in place.
    deviceApprovalScreenBuilder = original;

    ASSERT_EQ(gate.choice().page, RootPage::deviceApproval);
    EXPECT_EQ(root.pageStack()->currentWidget()->objectName(), QStringLiteral("device-approve-page"));
    EXPECT_EQ(built, approval) << "the page gets the approval with its secret, kept for the run";
    ASSERT_TRUE(done);

    // Stands for the page reporting that it is finished. The view then drops the approval, from
    // the preferences as well, and chooses another page.
    done();

    ASSERT_TRUE(TestSupport::waitUntil([&] { return !arrival.pendingApproval(); }));
    EXPECT_EQ(preferences->getString(ArrivalStore::kPendingApprovalKey), std::nullopt);
    EXPECT_NE(gate.choice().page, RootPage::deviceApproval);
}

TEST_F(RootGateArrivalTest, AFailedArrivalLoadIsLoggedAndTheRootViewLeavesItsLoadingPage)
{
    account.becomeGuest();
    // The error has to be set before the load, which then fails as it would on a damaged
    // preference file.
    preferences->setOpenError(QStringLiteral("prefs.json is not valid JSON"));
    RootGateView gate(providers, *root.pageStack());
    // The guest account is already known, so it is the unloaded arrival state that keeps the
    // loading page here.
    ASSERT_EQ(gate.choice().page, RootPage::loading);

    // The failure ends in a log entry and still counts as a finished load; otherwise the view
    // would stay on its loading page.
    TestSupport::run(restoreArrivalState(&arrival));

    EXPECT_TRUE(log.contains(QStringLiteral("[warn] [arrival] Could not restore arrival state.")));
    EXPECT_NE(gate.choice().page, RootPage::loading);
    EXPECT_EQ(gate.choice().page, RootPage::shell) << "as with no saved arrival state";
}

TEST_F(RootGateArrivalTest, AGuestJoinChoosesTheJoinRoleAndOpensTheJoinFlow)
{
    account.signOut();
    TestSupport::run(arrival.load());
    {
        // The block destroys this first view before the second one is built on the same page
        // stack.
        RootGateView gate(providers, *root.pageStack());
        // No guest store is published yet, so the request is logged and ends before the role is
        // touched.
        TestSupport::run(gate.startGuestJoin());
        EXPECT_TRUE(log.contains(
            QStringLiteral("[error] [root-gate] a join was asked for, but this build has no guest journey")));
        EXPECT_EQ(arrival.role(), std::nullopt) << "nothing else happens without a guest journey";
    }

    GuestSessionStore guests({.mix = &mix}, guestSessionLinkOf(link), clock);
    // Published before the second view is built, which is what gives that view a guest journey to
    // start.
    providers.publish(&guests);
    RootGateView gate(providers, *root.pageStack());
    ASSERT_EQ(gate.choice().page, RootPage::arrivalChooser);
    gate.arrivalChosen(ArrivalRole::join);
    // The join goes on after arrivalChosen returns. Reaching the entry phase shows that the role
    // was stored and the journey opened.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return guests.phase() == GuestJoinPhase::entry; }));
    EXPECT_EQ(arrival.role(), ArrivalRole::join);
    EXPECT_EQ(preferences->getString(ArrivalStore::kRoleKey), QStringLiteral("join"));
    EXPECT_EQ(gate.choice().page, RootPage::joinFlow);

    gate.arrivalChosen(ArrivalRole::remote);
    EXPECT_EQ(arrival.role(), ArrivalRole::remote) << "any other role is only stored";
    guests.leave();
}

}  // namespace
