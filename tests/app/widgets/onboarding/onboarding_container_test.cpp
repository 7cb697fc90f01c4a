/*
 * Runs an OnboardingContainer against a simulated engine and checks what it asks, what it stores
 * and which snack bar it leaves on screen. The tests script replies by action name and push scan
 * events; request counts are compared before and after a step, because opening a container already
 * sends a status request. Scan state travels from a pushed event through the progress feed into
 * the store of the newest container. Retries and timeouts run on a clock that the tests move by
 * hand. The last test needs no engine and checks how a server address is read.
 */
#include "widgets/onboarding/onboarding_container.h"

#include "services/library/library_feed.h"
#include "services/library/library_progress_feed.h"
#include "services/playlists/playlist_requests.h"
#include "state/library/playlist_store.h"
#include "state/scan_library_store.h"
#include "support/engine_link_fixture.h"
#include "support/fake_clipboard.h"
#include "support/task_runner.h"
#include "widgets/overlay/overlay_host.h"

#include <QCoroTask>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Frame = EngineSim::Frame;

// Says that no scan runs. A container that still believes in a running scan takes this as proof
// that the scan was cut off, which is what the reconnect test relies on.
const Frame kIdleStatus{{"status", "success"}, {"running", false}};

class OnboardingContainerTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        page.resize(1000, 800);
        overlay = new OverlayHost(&page, clock);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        // The reply has to be in place before connectHost(), so that a status request sent on
        // connecting or by a new container finds an answer.
        sim.reply(QStringLiteral("get_scan_status"), kIdleStatus);
        connectHost();
    }

    // Makes `container` point at a new one and returns after a status request has been sent and
    // answered, so that counts read afterwards start from a settled state. An older container
    // stays alive; a test that opens twice must keep its own pointer to it.
    void open(bool showSummary = true)
    {
        OnboardingContainerServices services;
        services.link = OnboardingLink(&service);
        services.library = &library;
        services.progress = &progressFeed;
        services.mix = &mixStore;
        services.playlists = &playlists;
        services.clipboard = &clipboard;
        services.clock = &clock;
        OnboardingContainer::Options options;
        options.onDone = [this] { ++doneCalls; };
        options.onStartedMix = [this] { startedMix(); };
        options.markFirstRun = [this] { return mark(); };
        options.showSummary = showSummary;
        container = new OnboardingContainer(std::move(services), std::move(options), &page);
        ASSERT_TRUE(TestSupport::waitUntil([this] { return scanStatusRequests() >= 1; }));
        ASSERT_TRUE(waitForAnswered(QStringLiteral("get_scan_status")));
    }

    QCoro::Task<void> mark()
    {
        ++marks;
        co_return;
    }

    void startedMix()
    {
        ++startedCalls;
        // Read before the next bar goes up; afterwards snackKey() could report the "other" bar
        // instead of the one the container showed.
        snackWhenStarted = snackKey();
        // Something else on screen when the play times out.
        overlay->showSnackBar({.message = QStringLiteral("other"), .key = QStringLiteral("other"), .durationMs = 600'000, .action = std::nullopt});
    }

    [[nodiscard]] long scanStatusRequests() const
    {
        const std::vector<std::string> names = receivedActionNames();
        return std::count(names.begin(), names.end(), std::string("get_scan_status"));
    }

    // Fields are laid over the basic frame, so a key given in `fields` replaces the default of the
    // same name. The fixed id "scan-1" matches the one in the scripted scan_and_match_library
    // reply.
    void pushScan(const char* stage, Frame fields = Frame::object())
    {
        Frame frame{{"event", "scan_progress"}, {"progress_event_id", "scan-1"}, {"stage", stage}};
        for (auto& [key, value] : fields.items())
            frame[key] = value;
        push(frame);
    }

    // The key of a snack bar is read back as its object name; with no bar on screen the result is
    // an empty string, not an error.
    [[nodiscard]] QString snackKey() const { return overlay->currentSnackBar() ? overlay->currentSnackBar()->objectName() : QString(); }
    [[nodiscard]] QString snackText() const
    {
        QWidget* bar = overlay->currentSnackBar();
        QLabel* label = bar ? bar->findChild<QLabel*>() : nullptr;
        return label ? label->text() : QString();
    }

    QWidget page;
    OverlayHost* overlay = nullptr;
    LibraryFeed library{service, {}};
    LibraryProgressFeed progressFeed{service, {}};
    PlaylistRequests playlistRequests{service};
    PlaylistStore playlists{&playlistRequests, [this] { return service.isConnected(); }, nullptr, clock};
    FakeClipboard clipboard;
    OnboardingContainer* container = nullptr;
    int doneCalls = 0;
    int marks = 0;
    int startedCalls = 0;
    QString snackWhenStarted;
};

TEST_F(OnboardingContainerTest, ItsStoreIsFedWhileItLivesAndLeavesAnotherInPlace)
{
    open();
    EXPECT_EQ(progressFeed.followedScan(), &container->store());
    auto* older = container;
    open();
    EXPECT_EQ(progressFeed.followedScan(), &container->store()) << "the newer container's store is fed";
    // Removing the older container must not clear the feed's target, which by now belongs to the
    // newer one; clearing is right when the container being fed goes.
    delete older;
    EXPECT_EQ(progressFeed.followedScan(), &container->store());
    delete container;
    EXPECT_EQ(progressFeed.followedScan(), nullptr);
}

TEST_F(OnboardingContainerTest, AReconnectDuringAScanThatNoLongerRunsEndsItAsInterrupted)
{
    open();
    pushScan("started", {{"total", 10}, {"directory", "/music"}});
    ASSERT_EQ(container->store().stage(), ScanStage::scanning);
    const long before = scanStatusRequests();

    // The stage is still scanning, so coming back online sends one status request. The idle reply
    // contradicts the stage, and the store moves to error with the interrupted code.
    mixStore.setWsStatus(MixStore::kStatusReconnecting);
    mixStore.setWsStatus(MixStore::kStatusConnected);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return container->store().stage() == ScanStage::error; }));
    EXPECT_EQ(scanStatusRequests(), before + 1);
    const ScanProgressState& state = container->store().state();
    EXPECT_EQ(state.code, QStringLiteral("scan_interrupted"));
    EXPECT_EQ(state.errorMessage, OnboardingContainer::kInterruptedMessage);

    // Not scanning any more: a reconnect asks nothing.
    mixStore.setWsStatus(MixStore::kStatusReconnecting);
    mixStore.setWsStatus(MixStore::kStatusConnected);
    settle();
    EXPECT_EQ(scanStatusRequests(), before + 1);
}

TEST_F(OnboardingContainerTest, AFinishedScanFetchesItsSummaryOnceUntilTheNextScan)
{
    sim.reply(QStringLiteral("scan_and_match_library"), {{"status", "started"}, {"progress_event_id", "scan-1"}});
    open();
    const long atStart = scanStatusRequests();
    pushScan("started", {{"total", 3}});
    pushScan("completed", {{"localized", 3}});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return scanStatusRequests() == atStart + 1; }));
    pushScan("completed", {{"localized", 3}});
    settle();
    EXPECT_EQ(scanStatusRequests(), atStart + 1) << "completed twice fetches once";

    container->scan(QStringLiteral("/music"));
    ASSERT_TRUE(waitForAnswered(QStringLiteral("scan_and_match_library")));
    // No new "started" event comes first: the call to scan() is enough to let the next completion
    // fetch a summary.
    pushScan("completed", {{"localized", 3}});
    EXPECT_TRUE(TestSupport::waitUntil([&] { return scanStatusRequests() == atStart + 2; })) << "a new scan fetches again";
}

TEST_F(OnboardingContainerTest, ASummaryFetchThatFindsTheScanRunningAsksOnceMoreHalfASecondLater)
{
    open();
    int answered = 0;
    // Replaces the idle reply after open(), so `answered` counts the fetches made by the finished
    // scan and leaves out the opening request.
    sim.handle(QStringLiteral("get_scan_status"), [&](int client, const Frame& request) {
        ++answered;
        sim.sendReply(client, request,
                      answered == 1 ? Frame{{"status", "success"}, {"running", true}}
                                    : Frame{{"status", "success"},
                                            {"running", false},
                                            {"summary", {{"localized", 3}, {"errors", 1},
                                                         {"localize_errors", {{{"file", "a.flac"}, {"error", "bad"}}}}}}});
    });
    pushScan("started", {{"total", 3}});
    pushScan("completed", {{"localized", 3}});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return answered == 1; }));
    ASSERT_TRUE(waitForAnswered(QStringLiteral("get_scan_status")));
    settle();
    clock.advanceMs(OnboardingContainer::kSummaryRetryMs - 1);
    settle();
    EXPECT_EQ(answered, 1);
    clock.advanceMs(1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return container->store().state().fileFailures.size() == 1; }));
    EXPECT_EQ(answered, 2);
    clock.advanceMs(OnboardingContainer::kSummaryRetryMs * 4);
    settle();
    EXPECT_EQ(answered, 2) << "not more than once";
}

TEST_F(OnboardingContainerTest, EverythingRefusedWithoutATextAsksToTryAgain)
{
    // The reply carries a status and no message, so the container has to supply its own text. The
    // start stops here: neither the mark nor the started callback runs.
    sim.reply(QStringLiteral("set_playlists"), {{"status", "error"}});
    open();
    TestSupport::run(container->igniteFirstMix());
    EXPECT_EQ(snackKey(), OnboardingContainer::kMixStartErrorKey);
    EXPECT_EQ(snackText(), QStringLiteral("Couldn't use Everything for the mix. Try again."));
    EXPECT_EQ(startedCalls, 0);
    EXPECT_EQ(marks, 0);
    EXPECT_FALSE(playlists.actionError()) << "the store's error was taken";
}

TEST_F(OnboardingContainerTest, AMixThatNeverGetsAheadEndsInThePlayTimeout)
{
    sim.reply(QStringLiteral("set_playlists"), {{"status", "success"}});
    sim.reply(QStringLiteral("start_mix"), {{"status", "success"}});
    // A surplus of 1 comes back on every poll, too little for play to be sent, so the wait runs
    // until its timeout. The mix itself did start, which is why the mark and the callback still
    // happen once.
    sim.reply(QStringLiteral("get_mix_status"), {{"status", "success"}, {"generation", {{"surplus", 1}}}});
    open();
    auto outcome = TestSupport::start(container->igniteFirstMix());
    ASSERT_TRUE(driveUntil([&] { return outcome->done; }, OnboardingContainer::kPlayPollMs));
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(startedCalls, 1);
    EXPECT_EQ(snackWhenStarted, OnboardingContainer::kMixStartedKey);
    EXPECT_EQ(snackKey(), OnboardingContainer::kPlayTimeoutKey) << "it replaces what is on screen";
    EXPECT_EQ(snackText(), QStringLiteral("The mix isn't ready to play yet. Wait a minute, then press play."));
    EXPECT_EQ(overlay->queuedSnackBarCount(), 0);
    const std::vector<std::string> names = receivedActionNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), std::string("transport_play")), 0);
}

TEST(OnboardingContainerAddress, MusicIsOnThisComputerOnlyForItsOwnNames)
{
    // nullopt leaves the question open, and the wizard then offers the picker; false means the
    // folder lies on another computer. Loopback names, the wildcard address, an empty string and
    // unreadable text stay open, and upper case makes no difference to localhost.
    const std::pair<const char*, std::optional<bool>> cases[] = {
        {"", std::nullopt},
        {"ws://127.0.0.1:6789", std::nullopt},
        {"ws://localhost:6789", std::nullopt},
        {"ws://LOCALHOST:6789", std::nullopt},
        {"ws://0.0.0.0:6789", std::nullopt},
        {"ws://[::1]:6789", std::nullopt},
        {"not a url", std::nullopt},
        {"ws://192.168.1.5:6789", false},
        {"ws://studio.local:6789", false},
    };
    for (const auto& [url, expected] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(OnboardingContainer::localFilesystemForServerUrl(QString::fromUtf8(url)), expected);
    }
}

}  // namespace
