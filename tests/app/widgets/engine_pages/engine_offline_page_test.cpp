/*
 * Drives the offline page as a user would: tests press its buttons, read its labels by object
 * name, and compare the wording. A press runs the restart callback, which goes through the worker
 * requests to the simulated engine, and the answer comes back asynchronously, so tests wait for a
 * visible change before checking anything. Timeouts run on the fixture's virtual clock and need no
 * real waiting. The page keeps pointers and callbacks into the fixture, so it has to be gone
 * before the fixture's members are.
 */
#include "widgets/engine_pages/engine_offline_page.h"

#include "services/workers/worker_requests.h"
#include "support/engine_link_fixture.h"
#include "support/fake_clipboard.h"
#include "widgets/failure/failure_details.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Variant = EngineOfflineVariant;
using namespace std::chrono_literals;

const QString kDegraded = QStringLiteral("degraded");

// The offline page over the fixture's link to `engine_sim`, restarting
// mixing through the engine's worker requests, on the fixture's virtual clock.
class EngineOfflinePageTest : public EngineLinkFixture {
protected:
    void TearDown() override
    {
        // The page goes first, so the disconnect below can't reach a live page.
        page.reset();
        service.disconnect();
    }

    // Builds a fresh page from the fixture's current members and replaces any earlier one, so the
    // returned reference is good only until the next show() or page.reset(). The environment is
    // assigned by value, so a test has to fill it before calling this.
    EngineOfflinePage& show(Variant variant, std::optional<QString> workerHealth = std::nullopt)
    {
        EngineOfflinePage::Inputs inputs;
        inputs.address = QStringLiteral("127.0.0.1:6789");
        inputs.variant = variant;
        inputs.workerHealth = std::move(workerHealth);
        inputs.retryStatus = &retry;
        inputs.onFindAnotherHost = [this] { ++hostPickerOpened; };
        inputs.restartMixing = [this] { return workers.requestStartMixWorker(); };
        inputs.appLogFolder = QStringLiteral("/support/app_log");
        inputs.environment = environment;
        inputs.clock = &clock;
        inputs.clipboard = &clipboard;
        page = std::make_unique<EngineOfflinePage>(std::move(inputs));
        page->resize(1280, 800);
        // Qt reports a child widget as visible only when its window is shown too, and the
        // visibility checks in these tests depend on that.
        page->show();
        return *page;
    }

    [[nodiscard]] QLabel* label(const QString& key) const { return page->findChild<QLabel*>(key); }
    // Gives an empty string for a missing label, a hidden one and one without text alike, so an
    // isEmpty() check means that the user sees nothing there.
    [[nodiscard]] QString shownText(const QString& key) const
    {
        QLabel* found = label(key);
        return found && found->isVisible() ? found->text() : QString();
    }
    [[nodiscard]] QPushButton* restartButton() const { return page->findChild<QPushButton*>(EngineOfflinePage::kRestartKey); }
    [[nodiscard]] QString details() const
    {
        return page->findChild<FailureDetails*>(EngineOfflinePage::kDetailsKey)->details();
    }

    // Bound to the base fixture's service, which is constructed before this member and outlives
    // it.
    WorkerRequests workers{service};
    PublishedValue<ConnectRetryStatus> retry;
    QProcessEnvironment environment;
    FakeClipboard clipboard;
    int hostPickerOpened = 0;
    // Declared last so that it is destroyed first, before the status, clipboard and counter it
    // refers to.
    std::unique_ptr<EngineOfflinePage> page;
};

TEST_F(EngineOfflinePageTest, EachRestartOutcomeSaysWhatHappenedKeepsItsDetailsAndOnlyASuccessArmsTheWatchdog)
{
    struct Case {
        const char* name;
        bool connected;
        std::optional<EngineSim::Frame> reply;
        QString message;
        std::optional<QString> lastAttempt;  // the details' "Last start attempt: " line
        bool watchdog;
    };
    // The order matters: the failing case needs the link down, and once a later case has
    // connected, nothing in the loop disconnects again.
    const std::vector<Case> cases{
        {"request_failed", false, std::nullopt,
         QStringLiteral("Mixing hasn't answered yet and may still be restarting. This screen closes when it's back."),
         QStringLiteral("Last start attempt: WebSocket not connected"), false},
        {"refused", true, EngineSim::Frame{{"status", "refused"}, {"code", "worker_locked"}},
         QStringLiteral("Couldn't restart mixing. Try again, or restart the computer that runs Quorbel."),
         QStringLiteral("Last start attempt: code: worker_locked"), false},
        {"started", true, EngineSim::Frame{{"status", "success"}},
         QStringLiteral("Restarting mixing. This can take a few minutes, and this screen closes when it's back."),
         std::nullopt, true},
    };
    // One page for every attempt: each press forgets what the one before said.
    show(Variant::workerStalled, kDegraded);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.connected && !service.isConnected())
            connectToSim();
        // The answer is set up before the press so that it is ready when the request arrives. The
        // unconnected case has none, because its request fails before reaching the simulator.
        if (c.reply)
            sim.replyOnce(QStringLiteral("start_worker"), *c.reply);
        ASSERT_TRUE(restartButton()->isVisible());
        QTest::mouseClick(restartButton(), Qt::LeftButton);
        // Accepts any text, so it relies on the press having cleared the previous message.
        // Otherwise the old text would end the wait at once and the comparison below would read a
        // stale message.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !shownText(EngineOfflinePage::kStartMessageKey).isEmpty(); }));
        EXPECT_EQ(shownText(EngineOfflinePage::kStartMessageKey), c.message);
        EXPECT_TRUE(restartButton()->isEnabled()) << "the button may be pressed again at once";
        const QStringList lines = details().split(u'\n');
        const QStringList attemptLines = lines.filter(QStringLiteral("Last start attempt: "));
        // The started case expects no such line at all, which also shows that the refusal recorded
        // by the case before it was dropped.
        EXPECT_EQ(attemptLines.isEmpty() ? std::nullopt : std::optional<QString>(attemptLines.front()), c.lastAttempt);

        // Stops one millisecond short of the limit, where even a successful restart must show
        // nothing yet. The last millisecond then brings up the warning, for the started case only.
        clock.advanceMs(EngineOfflinePage::kRestartWatchdogMs - 1);
        EXPECT_TRUE(shownText(EngineOfflinePage::kWatchdogKey).isEmpty());
        clock.advanceMs(1);
        EXPECT_EQ(shownText(EngineOfflinePage::kWatchdogKey),
                  c.watchdog ? QStringLiteral("Mixing was asked to restart but still hasn't come back.") : QString());
    }

    // The started case ran last and its watchdog has expired, so both texts are on show here. The
    // new variant hides the button and rewords the warning, but leaves the start message as it
    // was.
    page->setSituation(Variant::connectionLost, std::nullopt);
    EXPECT_FALSE(restartButton()->isVisible());
    EXPECT_EQ(shownText(EngineOfflinePage::kStartMessageKey), cases.back().message) << "the state survives a new variant";
    EXPECT_EQ(shownText(EngineOfflinePage::kWatchdogKey), QStringLiteral("The audio engine still hasn't connected."));
}

TEST_F(EngineOfflinePageTest, ARestartPressedAgainCancelsTheWatchdogOfTheOneBefore)
{
    connectToSim();
    sim.reply(QStringLiteral("start_worker"), {{"status", "success"}});
    show(Variant::workerStalled);
    QTest::mouseClick(restartButton(), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !shownText(EngineOfflinePage::kStartMessageKey).isEmpty(); }));
    clock.advanceMs(200'000);

    // With the link down the second restart fails, so it arms no watchdog of its own and any
    // warning later on could only come from the first.
    service.disconnect();
    QTest::mouseClick(restartButton(), Qt::LeftButton);
    // Waits for the failure wording in particular, since the first attempt's success message is
    // also non-empty text.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return shownText(EngineOfflinePage::kStartMessageKey).startsWith(QStringLiteral("Mixing hasn't answered yet"));
    }));
    // Brings the total since the first restart to 240,000 ms. The check below proves the
    // cancellation as long as kRestartWatchdogMs lies above the first 200,000 and within that
    // total.
    clock.advanceMs(40'000);
    EXPECT_TRUE(shownText(EngineOfflinePage::kWatchdogKey).isEmpty()) << "the first watchdog was cancelled";
}

TEST_F(EngineOfflinePageTest, ARestartThatEndsAfterThePageWentAwayIsDropped)
{
    connectToSim();
    sim.holdReplies(QStringLiteral("start_worker"));
    show(Variant::workerStalled);
    QTest::mouseClick(restartButton(), Qt::LeftButton);
    // The request has to reach the simulator before the page is destroyed, or there would be no
    // held reply to release afterwards.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sim.receivedActions(QStringLiteral("start_worker")).size() == 1; }));
    EXPECT_FALSE(restartButton()->isEnabled()) << "one restart at a time";
    EXPECT_TRUE(shownText(EngineOfflinePage::kStartMessageKey).isEmpty()) << "no message while a restart runs";
    page.reset();

    EXPECT_EQ(sim.releaseHeld(QStringLiteral("start_worker"), {{"status", "success"}}), 1);
    // With no page left to look at, the test follows the service's own startup state instead.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !service.engineStartup().value().workerHealth; }));
    // A watchdog armed for the destroyed page would fire during this step. Nothing is asserted
    // after it: the test passes by getting through without touching the dead page.
    clock.advanceMs(EngineOfflinePage::kRestartWatchdogMs);
}

TEST_F(EngineOfflinePageTest, EachVariantExplainsItsTroubleAndOnlyAStalledWorkerOffersARestart)
{
    struct Case {
        const char* name;
        Variant variant;
        std::optional<QString> health;
        QString heading;
        QString body;
        bool button;
        QString firstDetailsLine;
    };
    const QString firstLaunch = QStringLiteral("Quorbel first launch: engine unreachable");
    // The two stalled cases share a heading and differ only in health, which picks the body text.
    // Only a connection lost mid-session changes the first line of the details.
    const std::vector<Case> cases{
        {"engine_not_running", Variant::engineNotRunning, std::nullopt, QStringLiteral("The audio engine isn't running"),
         QStringLiteral("It usually starts when you sign in to your computer."), false, firstLaunch},
        {"worker_degraded", Variant::workerStalled, kDegraded, QStringLiteral("Mixing didn't start"),
         QStringLiteral("Mixing stopped after repeated crashes."), true, firstLaunch},
        {"worker_starting", Variant::workerStalled, std::nullopt, QStringLiteral("Mixing didn't start"),
         QStringLiteral("The audio engine is running. Restart mixing to try again."), true, firstLaunch},
        {"connection_lost", Variant::connectionLost, std::nullopt, QStringLiteral("Lost contact with the audio engine"),
         QStringLiteral("Close Quorbel and open it again."), false,
         QStringLiteral("Quorbel: engine stopped answering mid-session")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.variant, c.health);
        EXPECT_EQ(shownText(EngineOfflinePage::kHeadingKey), c.heading);
        EXPECT_EQ(shownText(EngineOfflinePage::kBodyKey), c.body);
        EXPECT_EQ(restartButton()->isVisible(), c.button);
        EXPECT_TRUE(restartButton()->isEnabled());
        EXPECT_EQ(details().split(u'\n').front(), c.firstDetailsLine);
        EXPECT_TRUE(details().contains(QStringLiteral("State: ") + c.heading));
    }

    // The page here is the one from the last case, connectionLost. The count of 1 shows that one
    // click runs the callback exactly once.
    page->findChild<QPushButton*>(EngineOfflinePage::kFindHostKey)->click();
    EXPECT_EQ(hostPickerOpened, 1);
}

TEST_F(EngineOfflinePageTest, TheStatusLineFollowsTheReconnectLoop)
{
    struct Case {
        const char* name;
        ConnectRetryStatus retry;
        Variant variant;
        std::optional<QString> health;
        QString line;
        bool spinner;
    };
    // Delays are cut down to whole seconds: 1900 ms reads as "1 second", and 400 ms becomes zero,
    // which drops the "Next try" part. Attempt 0 means no retry is under way, and only then do
    // variant and health choose the line. The last three cases publish the same status, so their
    // different lines come from those two alone. The spinner stops only for a degraded worker
    // without a retry, where the page waits for the user.
    const std::vector<Case> cases{
        {"retry_in_under_a_second", {1, 400ms}, Variant::engineNotRunning, std::nullopt,
         QStringLiteral("Reconnecting, attempt 1."), true},
        {"retry_in_1_9_seconds", {2, 1900ms}, Variant::engineNotRunning, std::nullopt,
         QStringLiteral("Reconnecting, attempt 2. Next try in 1 second."), true},
        {"retry_in_5_seconds", {3, 5000ms}, Variant::workerStalled, kDegraded,
         QStringLiteral("Reconnecting, attempt 3. Next try in 5 seconds."), true},
        {"not_retrying", {0, 0ms}, Variant::connectionLost, std::nullopt, QStringLiteral("Still trying to connect…"), true},
        {"worker_degraded", {0, 0ms}, Variant::workerStalled, kDegraded, QStringLiteral("Restart mixing to try again."), false},
        {"worker_starting", {0, 0ms}, Variant::workerStalled, std::nullopt, QStringLiteral("Waiting for mixing to start…"), true},
    };
    show(Variant::engineNotRunning);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->setSituation(c.variant, c.health);
        // The checks follow without a wait, so the page has to update its line during the publish
        // itself.
        retry.publish(c.retry);
        EXPECT_EQ(shownText(EngineOfflinePage::kStatusKey), c.line);
        EXPECT_EQ(page->findChild<QProgressBar*>(EngineOfflinePage::kStatusSpinnerKey)->isVisible(), c.spinner);
    }
}

TEST_F(EngineOfflinePageTest, TheDetailsNameTheAddressTheHealthAndBothLogFolders)
{
    // Set but empty, which must count as unset: the expected log folder below comes from
    // XDG_STATE_HOME, which in turn wins over HOME.
    environment.insert(QStringLiteral("QUORBEL_LOG_DIR"), QString());
    environment.insert(QStringLiteral("XDG_STATE_HOME"), QStringLiteral("/s"));
    environment.insert(QStringLiteral("HOME"), QStringLiteral("/home/dj"));
    show(Variant::workerStalled, kDegraded);
    // Comparing the whole text also fixes the order of the lines, and shows that no start attempt
    // is listed before a restart was pressed.
    EXPECT_EQ(details(), QStringLiteral("Quorbel first launch: engine unreachable\n"
                                        "Engine address: 127.0.0.1:6789\n"
                                        "State: Mixing didn't start\n"
                                        "Mix worker health: degraded\n"
                                        "Engine logs: /s/quorbel/logs\n"
                                        "App log: /support/app_log"));

    struct Case {
        const char* name;
        QStringList settings;  // name=value pairs
        QString folder;
    };
    // The order of preference is QUORBEL_LOG_DIR taken as it is, then XDG_STATE_HOME, then HOME
    // with .local/state added. With none of them set, the variable's name is shown in place of a
    // path.
    const std::vector<Case> cases{
        {"log_dir", {QStringLiteral("QUORBEL_LOG_DIR=/q"), QStringLiteral("XDG_STATE_HOME=/s")}, QStringLiteral("/q")},
        {"empty_log_dir_falls_back", {QStringLiteral("QUORBEL_LOG_DIR="), QStringLiteral("XDG_STATE_HOME=/s")},
         QStringLiteral("/s/quorbel/logs")},
        {"home", {QStringLiteral("XDG_STATE_HOME="), QStringLiteral("HOME=/h")}, QStringLiteral("/h/.local/state/quorbel/logs")},
        {"nothing_set", {}, QStringLiteral("$XDG_STATE_HOME/quorbel/logs")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment settings;
        // Splits at the first equals sign, so "HOME=/h" gives "HOME" and "/h", while
        // "XDG_STATE_HOME=" inserts an empty value rather than leaving the variable out.
        for (const QString& pair : c.settings)
            settings.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        EXPECT_EQ(EngineOfflinePage::engineLogFolderDisplay(settings), c.folder);
    }
}

}  // namespace
