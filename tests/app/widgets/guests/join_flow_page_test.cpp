/*
 * Drives a guest's way into and out of a mix with a recorded link and a virtual clock instead of a
 * network. The join screens are tested by clicking buttons found by key, then comparing what the
 * page shows with the session's phase, its failure and the addresses dialled. The leave button is
 * tested over the same session once that has joined. The clipboard offer and the join instructions
 * stand apart and need no session.
 */
#include "widgets/guests/join_flow_page.h"

#include "models/engine/register_guest_result.h"
#include "platform/virtual_clock.h"
#include "services/accounts/auth_api_error.h"
#include "services/guests/join_link.h"
#include "state/guest_session_store.h"
#include "state/mix_store.h"
#include "support/app_log_capture.h"
#include "support/recording_guest_link.h"
#include "support/shown_child.h"
#include "support/task_runner.h"
#include "utils/provider_registry.h"
#include "utils/settle_once.h"
#include "widgets/guests/clipboard_join_offer.h"
#include "widgets/guests/guest_leave_button.h"
#include "widgets/guests/join_instructions.h"

#include <QApplication>
#include <QDialog>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using TestSupport::shownChild;

const QString kJoinHost = QStringLiteral("7c1e9a52-3f0b-4d6e-8a21-5b9c0e4f6d13");

// A guest session whose link only records what it is asked; a registration
// is accepted as a guest.
class JoinScreensTest : public ::testing::Test {
protected:
    static RegisterGuestResult acceptedAsGuest()
    {
        RegisterGuestResult accepted;
        accepted.ok = true;
        accepted.connectionClass = ConnectionClass::guest;
        return accepted;
    }

    // Runs while the session member is being constructed, so it may only touch members declared
    // above it. The identity is read through a lambda at each call, which lets a test replace it
    // after the session exists.
    GuestSessionStore::Wiring wiring()
    {
        GuestSessionStore::Wiring wiring;
        wiring.identity = [this] { return identity; };
        wiring.mix = &mix;
        // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
        // error therefore travels inside the task and surfaces where the task is awaited, not at
        // the call.
        wiring.lanHostProof = [](QString, QString) -> QCoro::Task<QString> {
            throw AuthApiError(QStringLiteral("network"));
            co_return QString();
        };
        return wiring;
    }

    JoinFlowPage& showPage()
    {
        JoinFlowPage::Inputs inputs;
        inputs.session = &session;
        inputs.leave = [this] { ++leaves; };
        page = std::make_unique<JoinFlowPage>(std::move(inputs));
        page->resize(520, 900);
        page->show();
        return *page;
    }

    template <typename T = QWidget>
    T* shown(const char* key)
    {
        // A child added to a page on screen shows at the next turn of the event loop.
        QCoreApplication::processEvents();
        return shownChild<T>(*page, QString::fromLatin1(key));
    }

    // The assertion ends only this helper when the button is missing; the calling test carries on
    // with its next line.
    void click(const char* key)
    {
        auto* button = shown<QPushButton>(key);
        ASSERT_NE(button, nullptr) << key;
        button->click();
    }

    // Order matters from here to the page: the session is built from the mix, the identity, the
    // dialled list and the clock, so they come first. The page points at the session, comes after
    // it and is destroyed before it.
    AppLogCapture log;
    VirtualClock clock;
    MixStore mix;
    GuestIdentity identity{QStringLiteral("guest-1"), std::nullopt};
    QStringList dialled;
    int leaves = 0;
    GuestSessionStore session{wiring(), TestSupport::recordingGuestLink(dialled, acceptedAsGuest(), kJoinHost), clock};
    std::unique_ptr<JoinFlowPage> page;
    const QString joinLink = buildJoinPayload(kJoinHost, QStringLiteral("s3cret"));
};

TEST_F(JoinScreensTest, ABlankLinkIsCaughtOnThePageForBothWaysOfJoining)
{
    // Three submissions on one page: a blank link alone, a blank link with a typed address, then
    // both filled in. The first two must stop at the notice with nothing dialled, and the third
    // must dial the typed address.
    session.beginJoin();
    showPage();
    page->linkField()->setText(QStringLiteral("   "));
    click("join-submit");
    ASSERT_NE(shown<QLabel>("join-local-notice"), nullptr);
    EXPECT_EQ(shown<QLabel>("join-local-notice")->text(), QStringLiteral("Paste the join link first."));
    EXPECT_EQ(session.phase(), GuestJoinPhase::entry) << "nothing was submitted";

    click("join-manual-toggle");
    page->addressField()->setText(QStringLiteral("192.168.1.5:6789"));
    click("join-manual-submit");
    EXPECT_EQ(shown<QLabel>("join-local-notice")->text(),
              QStringLiteral("Paste the host's join link above as well. The address only tells this device where to look."));
    EXPECT_TRUE(dialled.isEmpty());

    // The address typed earlier is still in its field, so supplying the link is all the manual
    // submission lacked.
    page->linkField()->setText(joinLink);
    click("join-manual-submit");
    EXPECT_EQ(shown<QLabel>("join-local-notice"), nullptr) << "cleared at every submission";
    EXPECT_EQ(dialled, QStringList{QStringLiteral("192.168.1.5:6789")});
    // The attempt stays at the working screen because the test never reports a connected socket.
    EXPECT_NE(shown("join-working"), nullptr);
    EXPECT_EQ(shown<QLabel>("join-working-line")->text(), QStringLiteral("Connecting to the host…"));
}

TEST_F(JoinScreensTest, NoInternetToPairOffersAGuestJoinAndTryingPairingAgainButNoTryAgain)
{
    // Swapped before the join starts: this identity has no first value and carries only acct-1.
    // Pairing it asks for the host proof, which the wiring always fails with a network error.
    identity = GuestIdentity{std::nullopt, QStringLiteral("acct-1")};
    showPage();
    TestSupport::run(session.joinDirect(QStringLiteral("192.168.1.20"), QStringLiteral("s3cret"), 6789, kJoinHost));
    ASSERT_EQ(session.failure(), GuestJoinFailure::needsInternetToPair);

    ASSERT_NE(shown<QLabel>("join-failure-needsInternetToPair"), nullptr);
    EXPECT_EQ(shown<QLabel>("join-failure-needsInternetToPair")->text(), QStringLiteral("Pairing needs internet"));
    ASSERT_NE(shown<QPushButton>("join-as-guest"), nullptr);
    EXPECT_EQ(shown<QPushButton>("join-as-guest")->text(), QStringLiteral("Continue as guest"));
    // Several buttons may carry this key, so all are collected and the hidden ones dropped.
    // Comparing the whole list proves that one retry is on show and that it is the pairing one.
    const QList<QPushButton*> retries = page->findChildren<QPushButton*>(QStringLiteral("join-failure-retry"));
    QStringList retryTexts;
    for (QPushButton* retry : retries) {
        if (retry->isVisible())
            retryTexts.append(retry->text());
    }
    EXPECT_EQ(retryTexts, QStringList{QStringLiteral("Try pairing again")});

    click("join-as-guest");
    EXPECT_EQ(session.phase(), GuestJoinPhase::connecting);
    // A single entry also shows that the failed pairing attempt before it dialled nothing.
    EXPECT_EQ(dialled, QStringList{QStringLiteral("192.168.1.20:6789")});
    EXPECT_NE(shown("join-working"), nullptr);
}

TEST_F(JoinScreensTest, AHostNotFoundOffersTypingTheAddressWithTheLinkKept)
{
    // The wiring supplies no way to look a host up, so a valid link without an address fails at
    // once. The way out is the manual address, and the link must survive the trip through the
    // failure screen so that it need not be pasted again.
    showPage();
    page->linkField()->setText(joinLink);
    click("join-submit");
    ASSERT_EQ(session.failure(), GuestJoinFailure::hostNotFound) << "no LAN lookup in this build of the session";
    ASSERT_NE(shown<QPushButton>("join-failure-manual"), nullptr);
    EXPECT_EQ(shown<QPushButton>("join-failure-manual")->text(), QStringLiteral("Type the address"));
    EXPECT_EQ(shown<QPushButton>("join-failure-retry")->text(), QStringLiteral("Try again"));
    EXPECT_EQ(shown<QPushButton>("join-as-guest"), nullptr);

    click("join-failure-manual");
    EXPECT_EQ(session.phase(), GuestJoinPhase::entry);
    EXPECT_NE(shown("join-entry"), nullptr);
    EXPECT_TRUE(page->manualAddressShown());
    EXPECT_NE(shown<QLineEdit>("join-manual-address"), nullptr);
    EXPECT_EQ(page->linkField()->text(), joinLink);

    click("join-cancel");
    EXPECT_EQ(leaves, 1);
}

TEST_F(JoinScreensTest, ABadLinkShowsTheParsersSentenceAndTryAgainReturnsToTheEntry)
{
    // The failure happens before the page exists, so the page has to draw the session's present
    // state when it is built and not only react to later changes.
    TestSupport::run(session.submitCode(QStringLiteral("hello")));
    ASSERT_EQ(session.failure(), GuestJoinFailure::badCode);
    showPage();
    EXPECT_NE(shown("join-failure"), nullptr);
    EXPECT_EQ(shown<QLabel>("join-failure-detail")->text(), QStringLiteral("That isn't a link."));
    click("join-failure-retry");
    EXPECT_NE(shown("join-entry"), nullptr);
}

// The leave button over a joined guest's shell.
class GuestLeaveButtonTest : public JoinScreensTest {
protected:
    // The join is started rather than run to its end, because the connected socket has to be
    // reported while it is still in flight. Only then does the task finish and the phase become
    // joined.
    void join()
    {
        const auto joining = TestSupport::start(
            session.joinDirect(QStringLiteral("192.168.1.20"), QStringLiteral("s3cret"), 6789, kJoinHost));
        TestSupport::run(session.handleSocketConnected());
        ASSERT_TRUE(TestSupport::waitUntil([&] { return joining->done; }));
        ASSERT_EQ(session.phase(), GuestJoinPhase::joined);
    }

    // Opens the confirmation and answers it with the button of `key`.
    void answerConfirmation(const QString& key)
    {
        // The click has to return with the dialog still open. A dialog that blocked here would
        // never get its answer from the lines below.
        leaveButton->findChild<QPushButton*>(GuestLeaveButton::kPillKey)->click();
        QDialog* dialog = nullptr;
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                // The dialog is a window of its own, so it is looked up among the top-level
                // widgets. The visibility check skips one left over from an earlier answer, as a
                // test may call this twice.
                if (top->objectName() == GuestLeaveButton::kDialogKey && top->isVisible())
                    dialog = qobject_cast<QDialog*>(top);
            }
            return dialog != nullptr;
        }));
        EXPECT_NE(dialog->findChild<QLabel*>(), nullptr);
        dialog->findChild<QPushButton*>(key)->click();
    }

    void SetUp() override
    {
        // Both stores are in the registry before the button is built from it.
        providers.publish(&mix);
        providers.publish(&session);
        leaveButton = std::make_unique<GuestLeaveButton>(providers, &page);
    }

    ProviderRegistry providers;
    // Hides the base fixture's page pointer. The inherited shown() and click() still use that
    // pointer, which is null unless showPage() has run, so tests here look inside the button
    // instead. The button is declared last and so goes before its parent, which would otherwise
    // delete it a second time.
    QWidget page;  // as over the shell's pages, where nothing sizes the button but itself
    std::unique_ptr<GuestLeaveButton> leaveButton;
};

TEST_F(GuestLeaveButtonTest, ShowsOnlyForAJoinedGuestAndLeavesOnlyOnLeave)
{
    // The parent is never shown, so isVisible() would be false in every state; isHidden() reports
    // the button's own flag.
    EXPECT_TRUE(leaveButton->isHidden());
    join();
    EXPECT_FALSE(leaveButton->isHidden());
    const auto* pill = leaveButton->findChild<QPushButton*>(GuestLeaveButton::kPillKey);
    ASSERT_NE(pill, nullptr);
    EXPECT_GE(leaveButton->width(), pill->sizeHint().width()) << "sized to its pill once it is shown";

    answerConfirmation(GuestLeaveButton::kStayKey);
    // Gives a leave that was wrongly started a turn of the event loop to show itself before the
    // phase is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(session.phase(), GuestJoinPhase::joined) << "staying changes nothing";

    answerConfirmation(GuestLeaveButton::kConfirmKey);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return session.phase() == GuestJoinPhase::entry; }));
    EXPECT_TRUE(leaveButton->isHidden());
}

TEST_F(GuestLeaveButtonTest, AHostRemoteNeverSeesIt)
{
    join();
    // The session stays joined; the change of connection class alone has to hide the button.
    mix.setConnectionClass(ConnectionClass::host);
    EXPECT_TRUE(leaveButton->isHidden());
}

TEST(ClipboardJoinOfferTest, TheProbeStartedLastWinsWhateverFinishesFirst)
{
    // One entry per clipboard read, in the order they began. The test settles them by index and so
    // decides which finishes first.
    std::vector<std::shared_ptr<SettleOnce<std::optional<QString>>>> reads;
    ClipboardJoinOffer::ClipboardRead read = [&reads]() -> QCoro::Task<std::optional<QString>> {
        auto pending = std::make_shared<SettleOnce<std::optional<QString>>>();
        reads.push_back(pending);
        co_return co_await pending->wait();
    };
    QStringList taken;
    ClipboardJoinOffer offer([&taken](const QString& link) { taken.append(link); }, read);
    offer.probe();
    // Two reads after one explicit probe: constructing the offer starts the first by itself.
    ASSERT_EQ(reads.size(), 2U);

    const QString later = buildJoinPayload(kJoinHost, QStringLiteral("later"));
    reads[1]->settle(QStringLiteral("  ") + later + QStringLiteral("\n"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return offer.offeredLink().has_value(); }));
    // This is a valid link too, so only its being from the older probe can keep it from replacing
    // the offer.
    reads[0]->settle(buildJoinPayload(kJoinHost, QStringLiteral("earlier")));
    QCoreApplication::processEvents();
    EXPECT_EQ(offer.offeredLink(), later) << "the trimmed link of the later probe";

    offer.findChild<QPushButton*>(ClipboardJoinOffer::kUseKey)->click();
    EXPECT_EQ(taken, QStringList{later});

    offer.probe();
    EXPECT_FALSE(offer.offeredLink().has_value()) << "withdrawn while a probe reads";
    reads[2]->settle(QStringLiteral("not a join link"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(offer.offeredLink().has_value());
}

TEST(JoinInstructionsTest, TheThirdLineNamesTheGuestWifiWhenThereIsOne)
{
    // A name of nothing but spaces counts as no network, and a real one is trimmed: "  Party Net "
    // gives "Party Net" in the sentence.
    const struct {
        const char* wifi;
        const char* line;
    } rows[] = {{"", "Be on the same Wi-Fi as the host."},
                {"   ", "Be on the same Wi-Fi as the host."},
                {"  Party Net ", "Join the Wi-Fi network Party Net."}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.wifi);
        const JoinInstructions instructions(QString::fromLatin1(row.wifi), {13, 0xFF888888}, true);
        const QList<QLabel*> lines = instructions.findChildren<QLabel*>();
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines.front()->text(), QStringLiteral("Scan the host's join code with your phone camera."));
        EXPECT_EQ(instructions.findChild<QLabel*>(JoinInstructions::kWifiLineKey)->text(), QString::fromLatin1(row.line));
    }
}

}  // namespace
