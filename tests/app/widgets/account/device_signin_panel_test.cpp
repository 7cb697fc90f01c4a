/*
 * Runs the device sign-in panel against a backend with queued answers, a virtual clock and the
 * rig's account store. Each test queues its answers before it builds the panel, because building
 * it is what asks for the first one; later reads come when the test advances the clock. Answers
 * arrive through coroutines, so a test waits for a visible effect before it checks or moves time
 * again. The last test stands apart: it draws a QR code to a file and has an external scanner read
 * it back.
 */
#include "widgets/account/device_signin_panel.h"

#include "generated/product_copy.h"
#include "platform/virtual_clock.h"
#include "services/accounts/device_signin_backend.h"
#include "support/account_store_rig.h"
#include "support/app_log_capture.h"
#include "support/task_runner.h"
#include "widgets/payload_qr.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>

namespace {

// The engine's side of an account binding: claimed by `user-1`.
class ClaimedEngine final : public EngineHostSession {
public:
    QCoro::Task<HostResult<HostAccountState>> status() override
    {
        co_return HostAccountState::claimedBy(QStringLiteral("user-1"));
    }
    QCoro::Task<HostResult<HostAdoptResult>> adoptSession(QString, QString) override
    {
        // Both arguments are ignored and the answer is success, so a test need not supply matching
        // tokens.
        co_return HostAdoptResult{true, HostAccountState::claimedBy(QStringLiteral("user-1"))};
    }
    QCoro::Task<HostResult<QString>> accessToken() override { co_return QStringLiteral("engine-access"); }
    // The class keeps no state: `status()` still answers claimed by `user-1` after a sign-out.
    QCoro::Task<HostResult<HostAccountState>> signOut() override { co_return HostAccountState::unclaimed(); }
};

// A device sign-in whose answers a test queues; an empty queue answers "transport".
class ScriptedSignin final : public DeviceSigninBackend {
public:
    // `begin()`, `peek()` and `restart()` take from the same queue, so answers must be queued in
    // the order the panel makes its calls, whichever of the three they are.
    QCoro::Task<HostResult<DeviceSigninSnapshot>> begin() override { co_return next(); }
    QCoro::Task<HostResult<DeviceSigninSnapshot>> peek() override
    {
        // Counted before the answer is taken, so a read that fails on an empty queue counts too.
        ++peeks;
        co_return next();
    }
    QCoro::Task<HostResult<DeviceSigninSnapshot>> restart() override { co_return next(); }
    QCoro::Task<void> adoptInto(AccountStore& store) override
    {
        // Counted before the binding is awaited: a count of 1 says the panel asked for the
        // adoption, not that the store is bound yet.
        ++adoptions;
        QCoro::Task<void> binding = store.bindHost(std::make_shared<ClaimedEngine>());
        co_await binding;
    }

    HostResult<DeviceSigninSnapshot> next()
    {
        // `front()` on an empty deque is undefined, so the empty case must return first. It also
        // gives tests a cheap failed read: queue nothing.
        if (answers.empty())
            return HostSessionError{QStringLiteral("transport"), QStringLiteral("no answer"), {}, false};
        // Copied out before the pop, which would leave a reference to the front element dangling.
        HostResult<DeviceSigninSnapshot> answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<HostResult<DeviceSigninSnapshot>> answers;
    int peeks = 0;
    int adoptions = 0;
};

// Two calls with the same lifetime give equal snapshots, which lets a test compare the panel's
// whole snapshot with a fresh `pending()`. The complete address differs from the plain one in
// carrying the user code.
DeviceSigninSnapshot pending(std::chrono::seconds expiresIn = std::chrono::seconds(600))
{
    DeviceSigninSnapshot snapshot;
    snapshot.state = DeviceSigninState::pending;
    snapshot.userCode = QStringLiteral("WDJB-MJHT");
    snapshot.verificationUri = QStringLiteral("https://accounts.example/device");
    snapshot.verificationUriComplete = QStringLiteral("https://accounts.example/device?code=WDJB-MJHT");
    snapshot.expiresIn = expiresIn;
    return snapshot;
}

// Fills in only the code; the two optional fields stay empty, so what the panel does can depend on
// nothing but the code.
HostSessionError refused(const char* code) { return {QString::fromLatin1(code), std::nullopt, std::nullopt, false}; }

class DeviceSigninPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.load();
        // Queued before any panel exists, because the e-mail read follows a sign-in without the
        // test asking for it.
        rig.cloud.answerNextAt("/v1/account/identities", {200, R"({"account":{"email":"a@b.c","is_private_email":false}})"});
    }

    // A sign-in goes on to read the account's e-mail from the cloud; a test
    // that signs in waits for that read, so that no request is still in
    // flight when the process exits.
    [[nodiscard]] bool waitForTheEmailRead() const
    {
        return TestSupport::waitUntil([this] { return rig.store.accountDisplay().has_value(); });
    }

    [[nodiscard]] QString status(const DeviceSigninPanel& panel) const
    {
        // Relies on the panel having a label of this name from the start; `findChild` answers null
        // when there is none.
        return panel.findChild<QLabel*>(DeviceSigninPanel::kStatusKey)->text();
    }

    AppLogCapture log;
    // The clock, the store and the backend are members while each panel is a local of the test
    // body, so the panel is destroyed before the objects it was given.
    VirtualClock clock;
    TestSupport::AccountStoreRig rig;
    ScriptedSignin signin;
    int signedIn = 0;
};

TEST_F(DeviceSigninPanelTest, AnEngineAlreadySignedInBindsTheStoreWithoutShowingACode)
{
    // A refusal, yet this code leads to success: the panel adopts the engine's existing sign-in
    // instead of reporting an error.
    signin.answers.push_back(refused("already_signed_in"));
    DeviceSigninPanel panel(rig.store, signin, clock, 2000, [this] { ++signedIn; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return signedIn == 1; }));
    EXPECT_EQ(signin.adoptions, 1);
    EXPECT_EQ(rig.store.status(), AccountStatus::signedIn);
    EXPECT_NE(rig.store.hostSession(), nullptr);
    // The panel is never shown, so `isVisible()` would be false whatever the label's state.
    // `isVisibleTo` asks whether the label would appear if the panel did.
    EXPECT_FALSE(panel.findChild<QLabel*>(DeviceSigninPanel::kCodeKey)->isVisibleTo(&panel));
    EXPECT_TRUE(waitForTheEmailRead());
}

TEST_F(DeviceSigninPanelTest, APendingCodeIsPolledOnTheClockAndAFailedReadKeepsPollingAndTheCode)
{
    signin.answers.push_back(pending());
    DeviceSigninPanel panel(rig.store, signin, clock, 2000, [this] { ++signedIn; });
    // Both conditions matter: polling must be on, and the first request must be over, before the
    // clock is moved to trigger the next read.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return panel.isPolling() && !panel.isBusy(); }));
    EXPECT_EQ(panel.findChild<QLabel*>(DeviceSigninPanel::kCodeKey)->text(), QStringLiteral("WDJB-MJHT"));
    // The hint shows the plain address without its scheme, for reading; the QR code carries the
    // full address with the code in it.
    EXPECT_EQ(panel.findChild<QLabel*>(DeviceSigninPanel::kHintKey)->text(),
              ProductCopy::deviceSigninScanHint(QStringLiteral("accounts.example/device")));
    EXPECT_EQ(panel.findChild<PayloadQr*>(DeviceSigninPanel::kQrKey)->payload(),
              QStringLiteral("https://accounts.example/device?code=WDJB-MJHT"));
    EXPECT_EQ(status(panel), QStringLiteral("Waiting for you to approve on your phone…"));

    clock.advanceMs(2000);  // the queue is empty: this read fails
    ASSERT_TRUE(TestSupport::waitUntil([&] { return signin.peeks == 1; }));
    // The backend counts a read before the panel has its answer, so `peeks == 1` alone is too
    // early. The log line marks that the panel has dealt with the failure.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return log.contains(QStringLiteral("device sign-in progress read failed")); }));
    EXPECT_TRUE(panel.isPolling());
    EXPECT_EQ(panel.snapshot(), pending()) << "the previous code stays";

    // Still pending, but with a last error: the status text changes while the polling goes on.
    DeviceSigninSnapshot troubled = pending();
    troubled.lastError = QStringLiteral("cloud_unreachable");
    signin.answers.push_back(troubled);
    DeviceSigninSnapshot approved;
    approved.state = DeviceSigninState::approved;
    // Both answers are queued at once and each interval takes one: the troubled one at 4000 ms,
    // the approved one at 6000 ms.
    signin.answers.push_back(approved);
    clock.advanceMs(2000);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return status(panel) == QStringLiteral("Can't reach Quorbel accounts right now. Still trying."); }));
    clock.advanceMs(2000);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return signedIn == 1; }));
    EXPECT_FALSE(panel.isPolling());
    EXPECT_EQ(rig.store.status(), AccountStatus::signedIn);
    EXPECT_TRUE(waitForTheEmailRead());
}

TEST_F(DeviceSigninPanelTest, ARefusedStartIsUnavailableAndANewCodeStartsOver)
{
    signin.answers.push_back(refused("malformed_reply"));
    DeviceSigninPanel panel(rig.store, signin, clock, 2000, {});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return panel.local() == DeviceSigninPanel::Local::unavailable; }));
    EXPECT_EQ(status(panel), QStringLiteral("Sign-in with your phone isn't available right now. Use your email instead."));
    auto* newCode = panel.findChild<QPushButton*>(DeviceSigninPanel::kNewCodeKey);
    ASSERT_TRUE(newCode->isVisibleTo(&panel));
    EXPECT_TRUE(log.contains(QStringLiteral("device sign-in could not start")));

    DeviceSigninSnapshot failed;
    failed.state = DeviceSigninState::failed;
    failed.error = QStringLiteral("engine_claimed_other_account");
    signin.answers.push_back(failed);
    // The queue serves whichever call the click makes, so the test does not depend on that choice.
    newCode->click();
    // Waiting for the snapshot and for the panel to be idle makes the polling check below
    // meaningful: a failed state ends the sign-in, so no further read is due.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return panel.snapshot() == failed && !panel.isBusy(); }));
    EXPECT_EQ(status(panel),
              QStringLiteral("This computer is signed in to a different account. Sign it out in Settings first."));
    EXPECT_FALSE(panel.isPolling());
}

TEST_F(DeviceSigninPanelTest, TheMinutesLeftRoundUpAndRestartWithEachSnapshot)
{
    // A started minute counts as a whole one: 61 s gives 2 and 60 s gives 1. With 120 s and 60 001
    // ms gone, 59 999 ms remain, which gives 1; with 60 s and 60 000 ms gone, nothing remains and
    // the answer is 0.
    struct Case {
        std::chrono::seconds expiresIn;
        qint64 elapsedMs;
        int minutes;
    };
    for (const Case row : {Case{std::chrono::seconds(61), 0, 2}, Case{std::chrono::seconds(60), 0, 1},
                           Case{std::chrono::seconds(0), 0, 0}, Case{std::chrono::seconds(120), 60'001, 1},
                           Case{std::chrono::seconds(60), 60'000, 0}}) {
        SCOPED_TRACE(row.expiresIn.count());
        // The backend and panel are new for each row but the clock runs on. The last row starts at
        // 60 001 ms, so it passes only if time is counted from the snapshot's arrival.
        ScriptedSignin once;
        once.answers.push_back(pending(row.expiresIn));
        // The poll interval of 600 000 ms is longer than all the rows' steps together, so no read
        // replaces the snapshot under test.
        DeviceSigninPanel panel(rig.store, once, clock, 600'000, {});
        ASSERT_TRUE(TestSupport::waitUntil([&] { return panel.snapshot().has_value(); }));
        clock.advanceMs(row.elapsedMs);
        EXPECT_EQ(panel.minutesLeft(), row.minutes);
    }
}

TEST(PayloadQr, AScannerReadsBackExactlyTheDrawnText)
{
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString payload = QStringLiteral("https://accounts.example/device?code=WDJB-MJHT");
    const QString file = folder.path() + QStringLiteral("/qr.png");
    // Drawn at the side length the panel itself uses, so the scan also shows that this size is
    // readable.
    ASSERT_TRUE(PayloadQr::render(payload, DeviceSigninPanel::kQrSidePx).save(file));

    QProcess scan;
    // With `--raw` the tool prints the bare text without the symbology in front; the line break it
    // adds is trimmed below.
    scan.start(zbarimg, {QStringLiteral("--quiet"), QStringLiteral("--raw"), file});
    // Also false when the process could not start, so the exit code below is read only after a
    // real run.
    ASSERT_TRUE(scan.waitForFinished(TestSupport::kDeadlineMs));
    EXPECT_EQ(scan.exitCode(), 0) << scan.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(scan.readAllStandardOutput()).trimmed(), payload);
}

}  // namespace
