/*
 * Mounts HomeDashboardHost over live stores and reads back the inputs it hands to its page: the
 * layout, the health text and the cards. A store change does not reach the page at once; the host
 * gathers the notices of a turn and rebuilds on a later one, so tests make changes through
 * afterRebuild() or let the timers fire before they read shown(). Other tests follow the order in
 * which cards and frames appear, with event filters, and the rereading of the processing posture,
 * with a coroutine that the test resumes by hand.
 */
#include "widgets/home/home_dashboard_host.h"

#include "app/widgets/shell/shell_fixture.h"
#include "models/engine/update_check_reply.h"
#include "models/library/readiness_rollup.h"
#include "platform/url_opener.h"
#include "models/library/processing_manifest.h"
#include "state/library/catalog_processing_store.h"
#include "state/library/playlist_store.h"
#include "state/library/processing_posture_store.h"
#include "state/mix_status_store.h"
#include "state/readiness_store.h"
#include "state/update_nudge_store.h"
#include "support/fake_clipboard.h"
#include "support/task_runner.h"
#include "widgets/home/home_dashboard_page.h"
#include "widgets/home_mix/current_mix_card.h"
#include "widgets/playlists/home_playlist_shelf.h"
#include "widgets/update_nudge/version_nudge_banner.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QCoroTask>

#include <coroutine>
#include <functional>

namespace {

class HomeDashboardHostTest : public ShellFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, and the stores are published before a test builds the
        // host, which is given `providers` in its constructor.
        ShellFixture::SetUp();
        providers.publish(&mixStatus);
        providers.publish(&readiness);
        providers.publish(&processing);
        providers.publish(&updateNudge);
        // The type is spelled out because deduction would give FakeClipboard, while the code under
        // test knows only Clipboard.
        providers.publish<Clipboard>(&clipboard);
        // Starts from a connected, healthy engine, so that a different health text later on comes
        // from the test's own change.
        mix.setWsStatus(QStringLiteral("connected"));
        mix.setEngineHealth(QStringLiteral("healthy"));
    }

    // The launcher is static and outlives the test. The one set by the update banner test refers
    // to a local list that is gone by now.
    void TearDown() override { UrlOpener::setLauncher({}); }

    HomeDashboardHost* mountHost()
    {
        host = mount(new HomeDashboardHost(providers, [this](const QString& tab) { selectedTabs.append(tab); }, {}));
        return host;
    }

    // A reference to the page's current inputs, not a snapshot: what it shows changes with the
    // next rebuild, so tests call it again after each change. The host must be mounted first.
    [[nodiscard]] const HomeDashboardPageInputs& shown() const { return host->page()->inputs(); }

    // Store notices rebuild the page on a later turn: makes `change` and waits for that rebuild.
    void afterRebuild(const std::function<void()>& change)
    {
        // Needs a mounted host. The count is taken before the change, and any higher count ends
        // the wait, so this does not prove that there was just one rebuild.
        const qint64 before = host->rebuildCount();
        change();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return host->rebuildCount() > before; }));
    }

    // Waits until every zero-interval timer started before this call has fired.
    static void letDueTimersFire()
    {
        // The timer dies with this call and takes its connection along, so the reference to
        // `fired` is not used after the function returns.
        QTimer last;
        last.setSingleShot(true);
        bool fired = false;
        QObject::connect(&last, &QTimer::timeout, [&fired] { fired = true; });
        last.start(0);
        ASSERT_TRUE(TestSupport::waitUntil([&fired] { return fired; }));
    }

    // Sets both ready counts from one number: (10, 3) gives a total of 10 with 3 in each. Without
    // a value, `mainReady` stays absent while `mixReady` becomes 0.
    void readinessOf(qint64 total, std::optional<qint64> mainReady)
    {
        ReadinessRollup rollup;
        rollup.total = total;
        rollup.mixReady = mainReady.value_or(0);
        rollup.mainReady = mainReady;
        readiness.ingestReadinessReply(rollup);
    }

    MixStatusStore mixStatus{clock};
    ReadinessStore readiness;
    CatalogProcessingStore processing;
    UpdateNudgeStore updateNudge;
    FakeClipboard clipboard;
    QStringList selectedTabs;
    // Null until a host is made. The event filters below hold a reference to this pointer and
    // ignore events while it is null.
    HomeDashboardHost* host = nullptr;
};

// Walks one host through the layouts in turn, each step building on the store state left by the
// one before.
TEST_F(HomeDashboardHostTest, PicksTheLayoutFromTheStores)
{
    mix.setNeedsLibraryOnboarding(true);
    mountHost();
    EXPECT_EQ(shown().lifecycle, HomeLifecycle::firstRun);
    ASSERT_TRUE(shown().entryCard);
    EXPECT_EQ(shown().entryCard->objectName(), HomeDashboardHost::kOnboardingCtaKey);

    afterRebuild([this] { mix.setEnginePlaying(true); });
    EXPECT_EQ(shown().lifecycle, HomeLifecycle::live) << "a playing mix wins over onboarding";

    // Both changes fall into one turn. Readiness has not been reported yet, and an unknown library
    // is laid out as growing, not as a first run.
    afterRebuild([this] {
        mix.setEnginePlaying(false);
        mix.setNeedsLibraryOnboarding(false);
    });
    EXPECT_EQ(shown().lifecycle, HomeLifecycle::growing);
    EXPECT_FALSE(shown().entryCard);
    // Zero songs now comes as a known fact, which is what turns the layout back to the first run.
    afterRebuild([this] { readinessOf(0, 0); });
    EXPECT_EQ(shown().lifecycle, HomeLifecycle::firstRun) << "readiness known with no songs";

    afterRebuild([this] { mixStatus.markStatusUnavailable(); });
    EXPECT_EQ(shown().healthText, QStringLiteral("not responding"));
}

TEST_F(HomeDashboardHostTest, TheNoticesOfOneTurnRebuildThePageOnceAfterIt)
{
    mountHost();
    // Mounting may leave a rebuild of its own pending. It has to run before the count is taken, or
    // it would be added to the one under test.
    letDueTimersFire();
    const qint64 before = host->rebuildCount();
    readinessOf(10, 3);
    mixStatus.markStatusUnavailable();
    mix.setEnginePlaying(true);
    EXPECT_EQ(host->rebuildCount(), before) << "nothing is rebuilt within the notices' own turn";

    letDueTimersFire();
    // Three notices from three stores cost one rebuild, and the two checks below show that this
    // single rebuild took in the changes together.
    EXPECT_EQ(host->rebuildCount(), before + 1);
    EXPECT_EQ(shown().lifecycle, HomeLifecycle::live);
    EXPECT_EQ(shown().healthText, QStringLiteral("not responding"));
}

// Playback positions arrive often, so a rebuild for each would keep replacing the card the user is
// looking at.
TEST_F(HomeDashboardHostTest, PlaybackReportsRebuildNothing)
{
    mix.setEnginePlaying(true);
    mountHost();
    // The card joins the page on a later turn than the mount. The count is taken only after that,
    // since its arrival may itself be a rebuild.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return shown().currentMixCard != nullptr; }));
    const qint64 before = host->rebuildCount();
    // A guarded pointer turns null if the card is deleted, so a new card that happened to get the
    // same address could not pass for the old one.
    QPointer<QWidget> card = shown().currentMixCard;
    // Forty reports at 0.25 steps, moving the position from 10.0 to 19.75 of 120.
    for (int report = 0; report < 40; ++report)
        play(10.0 + report * 0.25, 120);
    letDueTimersFire();
    EXPECT_EQ(host->rebuildCount(), before);
    EXPECT_EQ(shown().currentMixCard, card) << "the card is kept, not rebuilt";
}

// Counts the window's frames painted while the host's page had no current
// mix card, and those with the card but no playlist shelf yet.
class FramesWithoutCards final : public QObject {
public:
    // Takes the pointer by reference so that the filter can be installed before the host exists
    // and still see it as soon as it is assigned.
    explicit FramesWithoutCards(HomeDashboardHost*& host) : _host(host) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Qt sends UpdateRequest to a window when it is due to repaint, so each one stands for a
        // frame. The filter sees it before the painting and returns false to let it go on.
        if (event->type() != QEvent::UpdateRequest || !_host)
            return false;
        const HomeDashboardPageInputs& inputs = _host->page()->inputs();
        if (!inputs.currentMixCard)
            ++withoutCard;
        else if (!inputs.playlistShelf)
            ++withCardOnly;
        return false;
    }
    int withoutCard = 0;
    int withCardOnly = 0;

private:
    HomeDashboardHost*& _host;
};

// Counts the cards shown anywhere but on the host's page.
class LooseCardShows final : public QObject {
public:
    // Meant to be installed on the application object, where it sees the events of widgets that
    // have no parent yet. That is the state in which a card shown too early would appear as a
    // window of its own.
    explicit LooseCardShows(HomeDashboardHost*& host) : _host(host) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !_host)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // Objects that are not widgets receive Show events too. Both casts then give null, and the
        // test below stops before it uses `widget`.
        const bool isCard = qobject_cast<CurrentMixCard*>(watched) || qobject_cast<HomePlaylistShelfSection*>(watched);
        if (isCard && !_host->page()->isAncestorOf(widget))
            ++count;
        return false;
    }
    int count = 0;

private:
    HomeDashboardHost*& _host;
};

TEST_F(HomeDashboardHostTest, TheLibraryCardsJoinThePageOneFrameAfterAnother)
{
    PlaylistStore playlists{nullptr, {}, nullptr, clock};
    providers.publish(&playlists);
    mix.setEnginePlaying(true);
    root.show();
    // Without an exposed window there would be no repaint requests for the filter to count.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    FramesWithoutCards frames(host);
    root.installEventFilter(&frames);
    LooseCardShows looseShows(host);
    qApp->installEventFilter(&looseShows);

    // Built by hand and not through mountHost(), so that the host opens inside a window that is
    // already on screen and being watched.
    host = new HomeDashboardHost(providers, {}, {}, root.pageStack());
    root.pageStack()->addWidget(host);
    root.pageStack()->setCurrentWidget(host);
    // Read before control returns to the event loop, so this is the state left by the opening turn
    // itself.
    EXPECT_FALSE(shown().currentMixCard) << "the turn that opens the tab builds no card";
    EXPECT_EQ(shown().lifecycle, HomeLifecycle::live);

    ASSERT_TRUE(TestSupport::waitUntil([this] { return shown().currentMixCard != nullptr; }));
    // At least one, not exactly one: how many frames are painted before the card arrives depends
    // on timing.
    EXPECT_GE(frames.withoutCard, 1) << "the tab's first frame comes before its cards";
    EXPECT_TRUE(shown().currentMixCard->isVisibleTo(host));

    ASSERT_TRUE(TestSupport::waitUntil([this] { return shown().playlistShelf != nullptr; }));
    EXPECT_GE(frames.withCardOnly, 1) << "the current mix card has a frame before the lower cards come";
    EXPECT_TRUE(shown().currentMixCard->isVisibleTo(host));
    EXPECT_TRUE(shown().playlistShelf->isVisibleTo(host));
    EXPECT_EQ(looseShows.count, 0) << "a card made ahead of the page shows only once the page holds it";
    // The filters come off before the host is deleted. `host` is still non-null while its
    // destructor runs, so an event sent then would make them reach into a half-destroyed host.
    qApp->removeEventFilter(&looseShows);
    root.removeEventFilter(&frames);
    // `playlists` is local and goes at the end of this test, before the fixture does, so the host
    // that uses it has to go first.
    delete host;
    host = nullptr;
}

// The stray count is what is pending beyond the songs not yet ready: 10 songs with 7 ready leaves
// 3, and 5 pending files less those 3 gives the 2 in the text.
TEST_F(HomeDashboardHostTest, FinishPreparingCardCountsStrayFiles)
{
    LibraryResume resume;
    resume.pending = 5;
    mix.setLibraryResume(resume);
    readinessOf(10, 7);
    mountHost();
    ASSERT_TRUE(shown().resumeCard);
    auto* title = shown().resumeCard->findChild<QLabel*>(HomeDashboardHost::kResumeCardKey + QStringLiteral("-title"));
    auto* body = shown().resumeCard->findChild<QLabel*>(HomeDashboardHost::kResumeCardKey + QStringLiteral("-body"));
    ASSERT_TRUE(title && body);
    EXPECT_EQ(title->text(), QStringLiteral("Finish preparing your library"));
    EXPECT_TRUE(body->text().contains(QStringLiteral(" 2 files from your last scan couldn't be added as songs.")))
        << body->text().toStdString();
    // The button may be missing or merely hidden at this stage, and the check accepts either.
    const QPushButton* noButton = shown().resumeCard->findChild<QPushButton*>(HomeDashboardHost::kResumeButtonKey);
    EXPECT_TRUE(!noButton || !noButton->isVisible()) << "a chevron until preparing is paused";

    resume.paused = true;
    afterRebuild([&] { mix.setLibraryResume(resume); });
    // Looked up again because the rebuild may have replaced the card and its button.
    QPushButton* resumeButton = shown().resumeCard->findChild<QPushButton*>(HomeDashboardHost::kResumeButtonKey);
    ASSERT_TRUE(resumeButton);
    EXPECT_TRUE(resumeButton->isVisible());

    QPointer<QWidget> card = shown().resumeCard;
    resume.pending = 0;
    afterRebuild([&] { mix.setLibraryResume(resume); });
    EXPECT_FALSE(shown().resumeCard);
    // The withdrawn card is deleted through a deferred event, which has to be sent by hand here
    // before the pointer can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(card.isNull()) << "the page let go of the card";
}

// The first reply is behind but carries no release address, so the banner shows without its
// button. The second differs only in having one.
TEST_F(HomeDashboardHostTest, UpdateBannerOffersTheReleasePageOnlyWithAnAddress)
{
    const UpdateCheckResult behind{
        .status = UpdateCheckResult::Status::behind,
        .current = AppVersion::parse(QStringLiteral("0.12.4")).value(),
        .latest = AppVersion::parse(QStringLiteral("0.13.0")).value(),
        .releaseUrl = std::nullopt,
        .notice = std::nullopt,
    };
    UpdateCheckReply reply;
    reply.usable = true;
    reply.result = behind;
    updateNudge.ingestReply(reply);
    mountHost();
    ASSERT_TRUE(shown().updateBanner);
    EXPECT_FALSE(shown().updateBanner->findChild<QPushButton*>(VersionNudgeBanner::kGetUpdateKey));

    QStringList launched;
    // Returning false plays a browser that would not open, which leads to the copied link and the
    // notice about it.
    UrlOpener::setLauncher([&launched](const QUrl& url) {
        launched.append(url.toString());
        return false;
    });
    reply.result->releaseUrl = QStringLiteral("https://quorbel.app/download");
    afterRebuild([&] { updateNudge.ingestReply(reply); });
    // The rebuild may have made a new banner, so it is read again and not kept from before.
    ASSERT_TRUE(shown().updateBanner);
    auto* getUpdate = shown().updateBanner->findChild<QPushButton*>(VersionNudgeBanner::kGetUpdateKey);
    ASSERT_TRUE(getUpdate);
    getUpdate->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !snackBarText().isEmpty(); }));
    EXPECT_EQ(launched, QStringList{QStringLiteral("https://quorbel.app/download")});
    EXPECT_EQ(clipboard.texts, QStringList{QStringLiteral("https://quorbel.app/download")});
    EXPECT_EQ(snackBarText(),
              QStringLiteral("Couldn't open your browser. The download link https://quorbel.app/download is copied."));
}

// A posture read that stays in flight until the test lets it answer.
struct HeldPostureRead {
    // Awaiters may be copied on their way into the coroutine; the copies share where to resume.
    struct Gate {
        std::shared_ptr<std::coroutine_handle<>> waiting;
        bool await_ready() const { return false; }
        // Runs as the coroutine suspends. The method is const but can still write the handle,
        // since only the pointer is const and not what it points to.
        void await_suspend(std::coroutine_handle<> handle) const { *waiting = handle; }
        void await_resume() const {}
    };

    // A QCoro task starts running when it is called, so the count has risen and `waiting` is set
    // by the time the caller gets the task back.
    QCoro::Task<EngineResult<ProcessingPosture>> read()
    {
        ++reads;
        waiting = std::make_shared<std::coroutine_handle<>>();
        Gate gate{waiting};  // named: GCC 12 destroys a temporary awaiter twice
        co_await gate;
        co_return ProcessingPosture{};
    }
    void answer()
    {
        // Takes the handle out before resuming. The resumed code may start another read, which
        // stores a new handle in `waiting`; clearing it afterwards would lose that one.
        const std::shared_ptr<std::coroutine_handle<>> held = std::exchange(waiting, nullptr);
        ASSERT_TRUE(held && *held) << "no read in flight";
        held->resume();
    }

    int reads = 0;
    std::shared_ptr<std::coroutine_handle<>> waiting;
};

TEST_F(HomeDashboardHostTest, EachFinishedSongRereadsThePostureUnlessAReadRuns)
{
    // Declared before the posture store, whose reader refers to it, and so destroyed after it.
    HeldPostureRead held;
    ProcessingPostureStore posture([&held] { return held.read(); }, {});
    providers.publish(&posture);
    mountHost();
    // Keeps the total at 10, so that only the number done changes: finish(3) reports 7 pending and
    // 3 done. Unlike the page rebuilds, a reread starts within this call, which is why the counts
    // are checked without waiting.
    const auto finish = [this](qint64 done) {
        ProcessingManifest manifest;
        manifest.pending = 10 - done;
        manifest.done = done;
        processing.handleReadinessSnapshot(manifest);
    };
    finish(0);
    EXPECT_EQ(held.reads, 0) << "the same count rereads nothing";
    finish(1);
    EXPECT_EQ(held.reads, 1);
    finish(2);
    EXPECT_EQ(held.reads, 1) << "a read is still in flight";
    // Resumes the read on the spot, so the next finished song finds none in flight and may start
    // the second.
    held.answer();
    finish(3);
    EXPECT_EQ(held.reads, 2);
    // Lets the last read finish, so that no coroutine is left suspended when the test ends.
    held.answer();
}

}  // namespace
