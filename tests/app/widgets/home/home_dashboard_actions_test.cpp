/*
 * Calls HomeDashboardActions against a simulated engine and checks both ends of an action: the
 * request that reaches `sim`, and the snack bar, store flag, tab or pushed page that comes of it.
 * The fixture builds the stores and request objects around one shared `service` and hands the
 * actions pointers to them. Where the answer matters, a test scripts or holds the reply first,
 * then calls the action, then waits, because replies come in on later turns of the event loop.
 * Notices that must appear before the reply are checked straight after the call.
 */
#include "widgets/home/home_dashboard_actions.h"

#include "models/library/processing_progress.h"
#include "services/engine_link/link_engine_request.h"
#include "services/library/library_feed.h"
#include "services/saved_mixes/saved_mix_list_loader.h"
#include "services/saved_mixes/saved_mix_requests.h"
#include "services/workers/worker_requests.h"
#include "state/library/catalog_processing_store.h"
#include "state/mix_library_store.h"
#include "support/playlist_fixture.h"
#include "widgets/onboarding/onboarding_container.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/overlay/page_pusher.h"
#include "widgets/saved_mixes/mix_switcher.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Frame = EngineSim::Frame;

// Takes each pushed page as a child of `window`, as the root view does.
class PageRecorder final : public PagePusher {
public:
    explicit PageRecorder(QWidget& window) : _window(window) {}
    void pushPage(QWidget* page) override
    {
        // The window now owns the page and deletes it if nothing closes it sooner. Reparenting
        // also leaves a widget hidden, so the page is recorded but not displayed.
        page->setParent(&_window);
        pages.append(page);
    }
    // An entry turns null when its page is deleted but keeps its index, which is how a test sees
    // that a page was closed.
    QList<QPointer<QWidget>> pages;

private:
    QWidget& _window;
};

// Members are destroyed in reverse order of declaration: `actions` goes first, before the stores
// and requests it points to, and `window` goes last, taking `view` and pushed pages still open
// with it. Keep `actions` at the end when adding members.
class HomeDashboardActionsTest : public PlaylistFixture {
protected:
    void SetUp() override
    {
        PlaylistFixture::SetUp();
        window.resize(900, 800);
        view = new QWidget(&window);
        overlay = new OverlayHost(&window, clock);
        window.show();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // against a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Scripted before the actions exist, so that a list request made from then on gets an
        // empty list rather than no scripted answer.
        sim.reply(QStringLiteral("list_mixes"), {{"status", "success"}, {"mixes", Frame::array()}});
        // `view` bounds the life of the work: the last test deletes it while a request is in
        // flight and expects no effects afterwards.
        actions = std::make_unique<HomeDashboardActions>(
            services(), [this](const QString& label) { tabs.append(label); }, view);
    }

    [[nodiscard]] HomeDashboardActions::Services services()
    {
        HomeDashboardActions::Services services;
        services.savedMixes = &savedMixes;
        services.mixLibrary = &mixes;
        services.mix = &mixStore;
        services.playlists = &store;
        services.processing = &processing;
        services.library = &feed;
        services.workers = &workers;
        services.transport = TransportGestures(&service);
        services.pages = &pages;
        // A factory instead of a ready value: the onboarding services are put together when an
        // action asks for them, not during SetUp.
        services.onboarding = [this] {
            OnboardingContainerServices onboarding;
            onboarding.link = OnboardingLink(&service);
            onboarding.library = &feed;
            onboarding.mix = &mixStore;
            onboarding.clock = &clock;
            return onboarding;
        };
        services.clock = &clock;
        return services;
    }

    // Empty when no bar is up, so a wait for a non-empty key is a wait for a bar to appear.
    [[nodiscard]] QString snackKey() const
    {
        return overlay->currentSnackBar() ? overlay->currentSnackBar()->objectName() : QString();
    }
    // Reads the first label found inside the bar, and gives an empty string when there is no bar
    // or no label in it.
    [[nodiscard]] QString snackText() const
    {
        QWidget* bar = overlay->currentSnackBar();
        QLabel* label = bar ? bar->findChild<QLabel*>() : nullptr;
        return label ? label->text() : QString();
    }
    // Waits first for the request to arrive and then for its answer; if the first wait times out,
    // the second is skipped. `count` is the total of such requests since the test began, not the
    // number of new ones.
    [[nodiscard]] bool answered(const QString& action, std::size_t count = 1)
    {
        return TestSupport::waitUntil([&] { return sim.receivedActions(action).size() >= count; }) && waitForAnswered(action);
    }

    QWidget window;
    QWidget* view = nullptr;
    OverlayHost* overlay = nullptr;
    PageRecorder pages{window};
    CatalogProcessingStore processing;
    LibraryFeed feed{service, {}};
    WorkerRequests workers{service};
    SavedMixRequests savedMixes{service};
    MixLibraryStore mixes{savedMixListLoader(linkEngineRequest(&service))};
    QStringList tabs;
    std::unique_ptr<HomeDashboardActions> actions;
};

// The store is marked only by the answer that both succeeds and latches. The last case carries the
// same `resumes` value but no status, so it counts as unreadable and leaves the mark off.
TEST_F(HomeDashboardActionsTest, AStopMarksTheStoreAndSaysWhatTheEngineAnswered)
{
    struct Case {
        const char* name;
        Frame reply;
        bool userStopped;
        QString key;
        QString text;
    };
    const Case cases[] = {
        {"one song finishing, latched",
         {{"status", "success"}, {"resumes", "explicit_start"}, {"finishing", Frame::array({"A"})}},
         true, HomeDashboardActions::kStopProcessingResult,
         "Stopping once “A” finishes. Nothing else starts until you press “Prepare my library for mashups”."},
        {"idle, nothing latched", {{"status", "idle"}}, false, HomeDashboardActions::kStopProcessingResult,
         "Nothing is being prepared."},
        {"refused with the code in error", {{"status", "refused"}, {"error", "no_local_processing"}}, false,
         HomeDashboardActions::kStopProcessingResult, "Preparing can't be stopped from here."},
        {"an answer that cannot be read", {{"resumes", "explicit_start"}}, false, HomeDashboardActions::kStopProcessingFailed,
         "No reply from the host. Check the connection, then see whether preparing stopped."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag and the bar carry over from the case before. Case two expects false after case
        // one left true, and an old bar still showing would end the wait below before the new
        // answer came.
        processing.markUserStopped(false);
        overlay->removeCurrentSnackBar();
        sim.replyOnce(QStringLiteral("stop_catalog_processing"), c.reply);
        actions->stopProcessing();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !snackKey().isEmpty(); }));
        EXPECT_EQ(processing.userStopped(), c.userStopped);
        EXPECT_EQ(snackKey(), c.key);
        EXPECT_EQ(snackText(), c.text);
    }
}

// Both flags fall together on "started" and "success", and both stay on "refused".
TEST_F(HomeDashboardActionsTest, PreparingStartedByHandClearsTheStopAndTheGiveUp)
{
    struct Case {
        const char* status;
        bool cleared;
    };
    const Case cases[] = {{"started", true}, {"success", true}, {"refused", false}};
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        processing.markUserStopped(true);
        ProcessingProgress gaveUp;
        gaveUp.faultGaveUp = true;
        processing.handleProgressEvent(gaveUp);
        // Proves that the event did set the flag; otherwise finding it false later would show
        // nothing.
        ASSERT_TRUE(processing.gaveUp());
        sim.replyOnce(QStringLiteral("process_now"), {{"status", c.status}});
        actions->processNow();
        // The total grows with each case: the third waits for three requests. A fixed 1 would be
        // met at once by the first case's request.
        ASSERT_TRUE(answered(QStringLiteral("process_now"), ++sent));
        // A refusal changes neither flag, so there is no condition to wait for. Settling gives the
        // reply time to reach the store before the flags are read.
        settle();
        EXPECT_EQ(sim.receivedActions(QStringLiteral("process_now")).back().contains("clip_id"), false);
        EXPECT_EQ(processing.userStopped(), !c.cleared);
        EXPECT_EQ(processing.gaveUp(), !c.cleared);
    }
}

TEST_F(HomeDashboardActionsTest, APlaylistAlreadyInTheMainLaneSendsNothingAndARefusalIsReported)
{
    // Compares with a count taken here, not with zero, so requests sent earlier do not matter.
    const std::size_t before = sim.receivedActions(QStringLiteral("set_playlists")).size();
    actions->addPlaylistToLiveMix(QStringLiteral("P"), {QStringLiteral("Warm-up"), QStringLiteral("P")});
    settle();
    EXPECT_EQ(sim.receivedActions(QStringLiteral("set_playlists")).size(), before);

    sim.replyOnce(QStringLiteral("set_playlists"), {{"status", "error"}});
    actions->addPlaylistToLiveMix(QStringLiteral("P"), {QStringLiteral("Warm-up")});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackKey() == HomeDashboardActions::kLivePoolAddFailed; }));
    const Frame asked = sim.receivedActions(QStringLiteral("set_playlists")).back();
    // The request carries the whole new list, not just the addition: the current {"Warm-up"} with
    // "P" put at the end.
    EXPECT_EQ(asked["playlist_names"], Frame::array({"Warm-up", "P"}));
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("Couldn't add \"P\" to this mix. "))) << snackText().toStdString();
    EXPECT_FALSE(store.actionError().has_value()) << "the error is cleared once shown";
}

// No library resume is set in the store, so there is no folder to scan. Onboarding must open
// instead, and no scan request may go out.
TEST_F(HomeDashboardActionsTest, AResumeWithoutAFolderOpensOnboardingAsAPushedPage)
{
    actions->resumeLibrary();
    ASSERT_EQ(pages.pages.size(), 1);
    auto* container = qobject_cast<OnboardingContainer*>(pages.pages.front().data());
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(sim.receivedActions(QStringLiteral("scan_and_match_library")).empty());

    TestSupport::run(container->done());
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // Qt holds deferred deletes back until control returns to a suitable event loop level.
        // Sending them in each poll lets the closed page really go, so its pointer turns null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return pages.pages.front().isNull();
    })) << "done closes the page";
    EXPECT_TRUE(tabs.isEmpty());
}

TEST_F(HomeDashboardActionsTest, AFailedResumeReplacesTheStartedNotice)
{
    LibraryResume resume;
    resume.directory = QStringLiteral("/music");
    mixStore.setLibraryResume(resume);
    // With the reply held back, the started notice can be checked before the outcome can touch it.
    sim.holdReplies(QStringLiteral("scan_and_match_library"));
    actions->resumeLibrary();
    EXPECT_EQ(snackKey(), HomeDashboardActions::kResumeStarted);
    EXPECT_EQ(snackText(), "Picking your library back up. This runs in the background.");
    // The request must have reached the engine before its held reply is released.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sim.receivedActions(QStringLiteral("scan_and_match_library")).empty(); }));
    EXPECT_EQ(sim.receivedActions(QStringLiteral("scan_and_match_library")).front()["directory"], "/music");

    sim.releaseHeld(QStringLiteral("scan_and_match_library"), {{"status", "error"}, {"message", "no such folder"}});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackKey() == HomeDashboardActions::kResumeError; }));
    EXPECT_EQ(snackText(), "Couldn't resume preparing. Try again.");
    // An empty queue shows that the error took the place of the started notice and neither is
    // waiting behind the other.
    EXPECT_EQ(overlay->queuedSnackBarCount(), 0);
}

// "already_running" counts as accepted: the scan the user asked for is under way, so no error may
// follow.
TEST_F(HomeDashboardActionsTest, AnAcceptedResumeKeepsTheStartedNotice)
{
    LibraryResume resume;
    resume.directory = QStringLiteral("/music");
    mixStore.setLibraryResume(resume);
    sim.reply(QStringLiteral("scan_and_match_library"), {{"status", "already_running"}});
    actions->resumeLibrary();
    ASSERT_TRUE(answered(QStringLiteral("scan_and_match_library")));
    settle();
    EXPECT_EQ(snackKey(), HomeDashboardActions::kResumeStarted);
}

TEST_F(HomeDashboardActionsTest, AnAudioReconnectIsAnnouncedAndAFailureReplacesTheNotice)
{
    sim.reply(QStringLiteral("reconnect_audio"), {{"status", "success"}});
    actions->reconnectAudio();
    EXPECT_EQ(snackKey(), HomeDashboardActions::kReconnectAudioFired);
    EXPECT_EQ(snackText(), "Restarting the audio engine…");
    ASSERT_TRUE(answered(QStringLiteral("reconnect_audio")));
    settle();
    EXPECT_EQ(snackKey(), HomeDashboardActions::kReconnectAudioFired);

    sim.replyOnce(QStringLiteral("reconnect_audio"), {{"status", "error"}, {"message", "device busy"}});
    actions->reconnectAudio();
    // Waits for this exact key. The notice of the reconnect is already up, so waiting for just
    // some bar would end too soon.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackKey() == HomeDashboardActions::kReconnectAudioError; }));
    EXPECT_EQ(snackText(), "Couldn't reconnect the audio. Try again.");
    EXPECT_EQ(overlay->queuedSnackBarCount(), 0);
}

TEST_F(HomeDashboardActionsTest, MixActionsGoThroughTheSwitcherAndStopOnceTheViewIsGone)
{
    actions->openLibrary();
    EXPECT_EQ(tabs, QStringList{QStringLiteral("Library")});
    EXPECT_EQ(actions->nextDefaultMixNameNow(), "Mix 1");

    sim.reply(QStringLiteral("delete_mix"), {{"status", "ok"}});
    actions->deleteMix(QStringLiteral("Gym"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackKey() == MixSwitcher::kDeleteOk; }));
    EXPECT_EQ(snackText(), "Deleted \"Gym\".");

    // Takes down the "Deleted" bar, so that finding no bar at the end means the rename raised
    // none.
    overlay->removeCurrentSnackBar();
    sim.holdReplies(QStringLiteral("rename_mix"));
    actions->renameMix(QStringLiteral("Gym"), QStringLiteral("Run"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sim.receivedActions(QStringLiteral("rename_mix")).empty(); }));
    // The rename is in flight at this point. Deleting a child also takes it off its parent, so the
    // window does not delete it a second time.
    delete view;
    // Counted before the release: a list refresh set off by the late rename reply would raise this
    // number.
    const std::size_t lists = sim.receivedActions(QStringLiteral("list_mixes")).size();
    sim.releaseHeld(QStringLiteral("rename_mix"), {{"status", "success"}});
    ASSERT_TRUE(waitForAnswered(QStringLiteral("rename_mix")));
    settle();
    EXPECT_EQ(overlay->currentSnackBar(), nullptr);
    EXPECT_EQ(sim.receivedActions(QStringLiteral("list_mixes")).size(), lists);
}

}  // namespace
