/*
 * Drives a guest's way in and out through the real pages, against a simulated engine. The fixture
 * puts the gate view over a widget stack, and its helper fills in the join page and waits for the
 * guest's shell. One test then looks at that shell and at the registration the engine received.
 * The other requests a song, leaves from a given tab and watches the shell disappear. Results
 * arrive asynchronously, so the tests wait on conditions before they read what depends on them.
 */
#include "demo_engine.h"
#include "engine_sim.h"
#include "main/root_gate_view.h"
#include "services/guests/join_link.h"
#include "song_request_responder.h"
#include "state/guest_session_store.h"
#include "state/mix_store.h"
#include "support/guest_app_rig.h"
#include "support/task_runner.h"
#include "widgets/guests/guest_leave_button.h"
#include "widgets/guests/join_flow_page.h"
#include "widgets/requests/clip_list_model.h"
#include "widgets/requests/clip_list_panel.h"
#include "widgets/requests/request_page.h"
#include "widgets/shell/app_shell.h"

#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kDemoInstall = QStringLiteral("3b8f2d61-9c4e-4a7b-b5d0-1e6f8a2c9d47");

// The application's stores as start-up wires them, with nothing answering at
// the saved address; the demo engine, which also takes song requests, waits
// at another port for a guest.
class GuestJoinFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The engine has to listen before the helper reads its port, and it carries the same
        // install id that the typed join link names.
        ASSERT_TRUE(sim.listen());
        sim.setHostInstallId(kDemoInstall);
        songRequests.serve(sim);
        ASSERT_NE(guests, nullptr);
        // The stack is shown before the view fills it: isVisible is false for a child of a hidden
        // window, and the later click needs list rows that are laid out.
        pages.resize(800, 900);
        pages.show();
        view = std::make_unique<RootGateView>(providers, pages);
    }

    // Types the demo's join link and the engine's address on the join page,
    // and answers the guest's shell once it shows the live mix.
    AppShell* joinAtTypedAddress()
    {
        guests->beginJoin();
        JoinFlowPage* join = nullptr;
        // The assignment inside the condition keeps the page found by the last poll. The cast
        // yields null while another page is current, so the wait goes on.
        if (!TestSupport::waitUntil([&] { return (join = qobject_cast<JoinFlowPage*>(pages.currentWidget())); }))
            return nullptr;
        join->linkField()->setText(buildJoinPayload(kDemoInstall, DemoEngine::kJoinSecret));
        join->findChild<QPushButton*>(QStringLiteral("join-manual-toggle"))->click();
        join->addressField()->setText(QStringLiteral("127.0.0.1:") + QString::number(sim.port()));
        join->findChild<QPushButton*>(QStringLiteral("join-manual-submit"))->click();
        AppShell* shell = nullptr;
        // Session and widgets are both checked, since a joined phase alone does not mean that the
        // shell is on screen. On a timeout the helper returns null, which callers must assert on.
        const bool shown = TestSupport::waitUntil([&] {
            shell = qobject_cast<AppShell*>(pages.currentWidget());
            return guests->phase() == GuestJoinPhase::joined && shell && shell->shownLabel() == AppShell::kLiveMix;
        });
        return shown ? shell : nullptr;
    }

    // Order matters here: demo is built on sim, and providers and guests are taken from app.
    // Destruction runs in reverse, so the view goes before the pages and stores it was given.
    EngineSim sim;
    DemoEngine demo{sim};
    SongRequestResponder songRequests{30};
    TestSupport::GuestAppRig app;
    ProviderRegistry& providers = app.providers;
    GuestSessionStore* const guests = app.guests;
    QStackedWidget pages;
    std::unique_ptr<RootGateView> view;
};

TEST_F(GuestJoinFlowTest, ALinkAtATypedAddressJoinsTheDemoEngineAndOpensTheGuestsLiveMix)
{
    AppShell* shell = joinAtTypedAddress();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->tabLabels(), (QStringList{AppShell::kLiveMix, AppShell::kRequests}));
    EXPECT_EQ(guests->provenanceLabel(), QStringLiteral("Joined as a guest"));
    const auto registrations = sim.receivedActions(QStringLiteral("register_guest"));
    // The count is asserted, not just expected, because front() on an empty list is undefined.
    ASSERT_EQ(registrations.size(), 1U);
    EXPECT_EQ(registrations.front().value("guid", std::string()), TestSupport::AccountStoreRig::kGuid.toStdString());
    EXPECT_TRUE(app.log.contains(QStringLiteral("joining at a TYPED host address")));
    EXPECT_FALSE(app.log.contains(DemoEngine::kJoinSecret)) << "the join secret is never logged";
}

// A guest who requested a song leaves from the tab it names: the session
// goes back to the join page, and the guest's shell, with the pages it kept,
// goes away.
class GuestLeavesTest : public GuestJoinFlowTest, public ::testing::WithParamInterface<QString> {};

TEST_P(GuestLeavesTest, LeavingAfterARequestReturnsToTheJoinPage)
{
    AppShell* shell = joinAtTypedAddress();
    ASSERT_NE(shell, nullptr);
    const MixStore* mix = providers.find<MixStore>();
    // The mix is published only after the join, so segments in the store show that a push reaches
    // the guest.
    demo.publishMixView();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !mix->segments().isEmpty(); })) << "the guest sees the host's mix";

    shell->tapTab(int(shell->tabLabels().indexOf(AppShell::kRequests)));
    ASSERT_NE(shell->requestPage(), nullptr);
    ClipListPanel* songs = shell->requestPage()->panel(RequestPage::mainSongs);
    QModelIndex song;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // Takes the first row with a clip id and passes over rows without one. Until such a row is
        // loaded, song stays invalid and the wait polls again.
        for (int row = 0; row < songs->model()->rowCount() && !song.isValid(); ++row) {
            const QModelIndex index = songs->model()->index(row);
            if (!index.data(ClipListModel::ClipIdRole).toString().isEmpty())
                song = index;
        }
        return song.isValid();
    }));
    // visualRect is in viewport coordinates, so the row is scrolled into view first and the click
    // goes to the viewport instead of the list widget.
    songs->list()->scrollTo(song);
    QTest::mouseClick(songs->list()->viewport(), Qt::LeftButton, {}, songs->list()->visualRect(song).center());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sim.receivedActions(QStringLiteral("add_request")).empty(); }));

    shell->selectTabByLabel(GetParam());
    ASSERT_EQ(shell->shownLabel(), GetParam());
    auto* pill = shell->findChild<QPushButton*>(GuestLeaveButton::kPillKey);
    ASSERT_NE(pill, nullptr);
    ASSERT_TRUE(pill->isVisible());
    pill->click();
    QDialog* confirm = nullptr;
    // The leave button's click returns while the dialog is still open, so the dialog is found by
    // polling the children of the stack.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (confirm = pages.findChild<QDialog*>(GuestLeaveButton::kDialogKey)); }));
    // Turns null when the shell is deleted. It guards the handler below and tells the last wait
    // that the shell is gone; the raw pointer must not be used after the confirmation.
    const QPointer<AppShell> guestShell(shell);
    // What the left shell shows once the session has ended, before it goes.
    QStringList tabsAfterLeaving;
    // As the context object it ends the connection when the test body is left. It is declared
    // after the locals the handler captures by reference, so it is destroyed before them.
    QObject watching;
    QObject::connect(guests, &GuestSessionStore::changed, &watching, [&] {
        // The check for an empty list keeps the first reading, so later change signals cannot
        // overwrite it.
        if (guestShell && guests->phase() == GuestJoinPhase::entry && tabsAfterLeaving.isEmpty())
            tabsAfterLeaving = guestShell->tabLabels();
    });
    confirm->findChild<QPushButton*>(GuestLeaveButton::kConfirmKey)->click();

    ASSERT_TRUE(TestSupport::waitUntil([&] { return !guestShell && qobject_cast<JoinFlowPage*>(pages.currentWidget()); }));
    EXPECT_EQ(guests->phase(), GuestJoinPhase::entry);
    EXPECT_EQ(tabsAfterLeaving.join(u", ").toStdString(), "Live Mix, Requests")
        << "the reset of the mix does not turn the guest's shell into a host's";
}

// Test names may hold only letters, digits and underscores, so the label with a space is mapped to
// "LiveMix".
INSTANTIATE_TEST_SUITE_P(FromEitherTab, GuestLeavesTest, ::testing::Values(AppShell::kRequests, AppShell::kLiveMix),
                         [](const auto& info) { return info.param == AppShell::kLiveMix ? "LiveMix" : "Requests"; });

}  // namespace
