/*
 * Runs the send-diagnostics action as a coroutine against the simulated engine and checks what the
 * user sees. start() launches a send and returns a shared Outcome, which the test polls until done
 * is set. Snack bars, the clipboard and the received frames then show the result. The overlay's
 * own clock is moved by hand, so the expiry of a snack bar is tested without waiting.
 */
#include "widgets/support/send_diagnostics_action.h"

#include "support/support_fixture.h"
#include "support/task_runner.h"

#include <QPushButton>
#include <QCoroTask>

namespace {

using TestSupport::waitUntil;

class SendDiagnosticsActionTest : public SupportFixture {
protected:
    // Starts a send on its own; its answer lands in `outcome` once `done`.
    struct Outcome {
        std::optional<DiagnosticSendResult> result;
        bool done = false;
    };
    // Both parameters are taken by value, so the coroutine keeps the outcome alive while it is
    // suspended. The result is stored before done is set, so a test that sees done can read the
    // result.
    static QCoro::Task<> startInto(QCoro::Task<std::optional<DiagnosticSendResult>> send, std::shared_ptr<Outcome> outcome)
    {
        outcome->result = co_await std::move(send);
        outcome->done = true;
    }
    std::shared_ptr<Outcome> start()
    {
        auto outcome = std::make_shared<Outcome>();
        // The task is not kept: the coroutine runs at once up to its first suspension and goes on
        // from the event loop.
        startInto(sendDiagnosticsAndReport(overlay, services.get()), outcome);
        return outcome;
    }
};

TEST_F(SendDiagnosticsActionTest, ASecondPressWhileSendingReturnsNothingAndSendsOnce)
{
    connectToSim();
    sim.reply(QStringLiteral("upload_diagnostics"), {{"status", "ok"}, {"ref", "QX-9"}});
    // Puts a snack bar on screen first, to show that the progress message takes its place and does
    // not queue behind it.
    SnackBar earlier;
    earlier.message = QStringLiteral("Earlier");
    earlier.key = QStringLiteral("earlier");
    overlay->showSnackBar(earlier);

    const auto first = start();
    const auto second = start();
    // The refused second send never suspends, so it is already done here, before the event loop
    // has run.
    EXPECT_TRUE(second->done);
    EXPECT_FALSE(second->result.has_value());
    ASSERT_TRUE(waitUntil([&] { return snackBar(QStringLiteral("diagnostics_sending")) != nullptr; }));
    EXPECT_EQ(overlay->queuedSnackBarCount(), 0);  // the progress replaced the earlier snack bar

    ASSERT_TRUE(waitUntil([&] { return first->done; }, 10000));
    ASSERT_TRUE(first->result && first->result->ok());
    settle();
    EXPECT_EQ(sim.receivedActions(QStringLiteral("upload_diagnostics")).size(), 1u);
    ASSERT_NE(snackBar(QStringLiteral("diagnostics_ref_snackbar")), nullptr);
    EXPECT_EQ(snackBarText(), QStringLiteral("Diagnostics sent. Your reference code is QX-9."));
    page->findChild<QPushButton*>(QStringLiteral("diagnostics_ref_copy"))->click();
    EXPECT_EQ(clipboard.texts, QStringList{QStringLiteral("QX-9")});
    // The reference snack bar is gone after 20000 ms on the overlay clock; the failure one in the
    // next test is gone by 8000 ms.
    overlayClock.advanceMs(20000);
    EXPECT_EQ(overlay->currentSnackBar(), nullptr);
    EXPECT_FALSE(services->diagnosticsUpload().running());
}

TEST_F(SendDiagnosticsActionTest, AFailedSendShowsItsSentenceWithoutDetails)
{
    connectToSim();
    sim.reply(QStringLiteral("upload_diagnostics"), {{"status", "unreachable"}});

    const auto send = start();
    ASSERT_TRUE(waitUntil([&] { return send->done; }, 10000));
    ASSERT_NE(snackBar(QStringLiteral("diagnostics_send_failed_snackbar")), nullptr);
    EXPECT_EQ(snackBarText(),
              QStringLiteral("Couldn't send diagnostics. Check your internet connection, or save them and attach the file to your report."));
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("failure_snackbar_details")), nullptr);
    overlayClock.advanceMs(8000);
    EXPECT_EQ(overlay->currentSnackBar(), nullptr);
}

// Changes one condition at a time: a host without an engine address gets no action, a connected
// host gets one, and a connected guest gets none.
TEST_F(SendDiagnosticsActionTest, TheNoticeActionIsOfferedToAHostWhoseEngineRunsHere)
{
    EXPECT_FALSE(sendDiagnosticsSnackBarAction(*overlay, *services).has_value());  // no engine address yet
    connectToSim();
    EXPECT_TRUE(sendDiagnosticsSnackBarAction(*overlay, *services).has_value());
    mixStore.setConnectionClass(ConnectionClass::guest);
    EXPECT_FALSE(sendDiagnosticsSnackBarAction(*overlay, *services).has_value());
}

}  // namespace
