/*
 * Drives a tutorial controller on a virtual clock and checks which tip shows, when it hides, and
 * what is stored and logged. The fixture builds the controller over real stores that a test
 * changes directly, and fake anchors stand for the controls on screen. Time moves only when a test
 * advances it, so a limit can be checked one microsecond early and again at its edge. A new tip is
 * looked for after a notification, so most time steps are followed by a poke. The preferences
 * outlive a controller, so a test can rebuild it to act out a later run.
 */
#include "tutorial/tutorial_controller.h"

#include "models/engine/engine_capability_report.h"
#include "models/engine/engine_startup_status.h"
#include "platform/virtual_clock.h"
#include "services/mix/mix_store_feed.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "state/published_value.h"
#include "support/app_log_capture.h"
#include "support/memory_preference_store.h"
#include "support/parsed_json.h"
#include "support/task_runner.h"
#include "tutorial/record_tutorial_gesture.h"
#include "tutorial/tutorial_moments.h"
#include "tutorial/tutorial_rect_source.h"
#include "utils/detached_task.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <QCoroTask>

namespace {

using namespace std::chrono_literals;
using TestSupport::ParsedJson;

// Stands in for a control on screen, with a rectangle that the test sets directly. The controller
// is given its address, so it has to stay alive for as long as the controller may ask for its
// rectangle.
class FakeAnchor final : public TutorialRectSource {
public:
    std::optional<QRectF> resolveRect() const override { return rect; }

    // Starts with a real size so that a registered anchor counts as visible. Setting the width or
    // height to zero makes it count as gone at the next poll.
    std::optional<QRectF> rect = QRectF(100, 100, 80, 40);
};

// The parameters are copied into the coroutine frame, so the task can outlive the call that made
// it. The clock is held by pointer and must outlive the task. With delayMs 1000 and answer false,
// the answer arrives once the test has advanced the clock by 1 s.
QCoro::Task<std::optional<bool>> answerLater(Clock* clock, qint64 delayMs, std::optional<bool> answer)
{
    co_await clock->sleep(delayMs);
    co_return answer;
}

// The members are public rather than protected because the hide and restore lambdas of the
// parameter table are not members of the fixture, yet reach into its stores, clock and controller.
class TutorialControllerTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The connection must be up before any tip can show: a drop to reconnecting hides the
        // visible one, as the connection_drop case checks.
        mix.setWsStatus(MixStore::kStatusConnected);
        makeController();
    }

    // Builds a controller over the fixture's current sources and replaces the previous one, which
    // is destroyed only after the new one exists. Registered anchors, the active surface and
    // loaded state belong to the old controller, so a test that rebuilds must load, register and
    // choose the surface again. The stores and preferences carry over.
    void makeController()
    {
        TutorialController::Sources sources;
        sources.mixStatus = &status;
        sources.mix = &mix;
        sources.playlists = &playlists;
        // Reads the member at call time, so a test can change playlistExists without rebuilding
        // the controller.
        sources.playlistExists = [this] { return playlistExists; };
        sources.engineCapabilities = &capabilities;
        sources.engineStartup = &startup;
        // Taken when the controller is built. A test that sets launchTips afterwards has to call
        // makeController again, or its reader is not used.
        sources.launchTips = launchTips;
        controller = std::make_unique<TutorialController>(std::move(sources), clock);
    }

    void load() { TestSupport::run(controller->load(preferences)); }
    // Registers `anchor` and lets the evaluation that follows run.
    void place(const char* id, FakeAnchor& anchor)
    {
        controller->registerAnchor(QString::fromLatin1(id), &anchor);
        QCoreApplication::processEvents();
    }
    // Any notification of the live mix store makes the controller look again.
    void poke() { mix.setWsStatus(MixStore::kStatusConnected); }
    // Converts to microseconds, the finest step of the virtual clock used here, so a bound such as
    // 30s - 1us is kept exactly.
    void advance(std::chrono::microseconds delta) { clock.advanceUs(delta.count()); }
    void content(std::string_view json)
    {
        const ParsedJson mixContent(json);
        MixStoreFeed::applyMixContent(mix, mixContent.object());
    }
    // Gives a null string when no tip shows, so comparing with QString() means that nothing is
    // visible.
    [[nodiscard]] QString visibleId() const
    {
        return controller->visibleMoment() ? controller->visibleMoment()->id : QString();
    }
    [[nodiscard]] std::optional<QString> stored(const QString& key) const { return preferences->getString(key); }
    // Keeps only the tutorial's info lines and strips their prefix, so tests compare just the
    // event text. The prefix "[info] [tutorial] " is 18 characters: 6 for the level, 10 for the
    // tag and two spaces. A change to the prefix needs a change to the 18 as well.
    [[nodiscard]] QStringList tutorialLines()
    {
        QStringList lines;
        for (const QString& line : log.lines()) {
            if (line.startsWith(QStringLiteral("[info] [tutorial] ")))
                lines << line.mid(18);
        }
        return lines;
    }
    // A host on Home whose mix has a segment, with the theme chip's anchor on screen: "theme-chip" shows.
    void showThemeChip()
    {
        load();
        content(R"({"segments":[{"start_downbeat":0,"downbeats":16,"instrumental_clip_id":"c1","is_transition":false,)"
                R"("bpm":120,"compseg_index":0,"main_vocal_lines":[],"section_vocal_lines":[],"line_vocal_lines":[]}]})");
        controller->setActiveSurface(TutorialSurfaces::kHome);
        place("theme-chip", themeChip);
        // A failed ASSERT leaves only this helper, not the test that called it, so later checks in
        // that test still run.
        ASSERT_EQ(visibleId(), QStringLiteral("theme-chip"));
    }

    AppLogCapture log;
    VirtualClock clock;
    MixStore mix{clock};
    MixStatusStore status{clock};
    ChangeNotifier playlists;
    bool playlistExists = false;
    PublishedValue<EngineCapabilityReport> capabilities;
    PublishedValue<EngineStartupStatus> startup;
    TutorialController::LaunchTipsReader launchTips;
    std::shared_ptr<MemoryPreferenceStore> preferences = std::make_shared<MemoryPreferenceStore>();
    // Declared after the clock and the stores whose addresses it is given. Members are destroyed
    // in reverse order, so the controller goes first and never outlives them.
    std::unique_ptr<TutorialController> controller;
    FakeAnchor themeChip;
};

// Follows one run on a single time line: the first tip shows at 30 s and hides at 50 s, the second
// shows at 120 s, and a third never comes.
TEST_F(TutorialControllerTest, TipsArePacedToTwoARunNinetySecondsApartEachForTwentySeconds)
{
    load();
    controller->setActiveSurface(TutorialSurfaces::kLiveMix);
    // All three qualify on the same surface, so only the order of the moments and the pacing
    // decide which one shows.
    FakeAnchor lane, section, secondary;
    place("lane-switch-tap", lane);
    place("section-advance-double-tap", section);
    place("secondary-main-tap", secondary);
    mix.setEnginePlaying(true);

    advance(30s - 1us);
    poke();
    EXPECT_EQ(visibleId(), QString());
    advance(1us);
    poke();
    EXPECT_EQ(visibleId(), QStringLiteral("lane-switch-tap"));
    // No poke here: the 20 s limit runs on a timer of the virtual clock, so advancing alone hides
    // the tip.
    advance(20s - 1us);
    EXPECT_EQ(visibleId(), QStringLiteral("lane-switch-tap"));
    advance(1us);
    EXPECT_EQ(visibleId(), QString());

    // Two more qualify by now; the earlier of the table goes first, not before 90 s after the first tip.
    advance(70s - 1us);
    poke();
    EXPECT_EQ(visibleId(), QString());
    advance(1us);
    poke();
    EXPECT_EQ(visibleId(), QStringLiteral("section-advance-double-tap"));
    // Closing the second tip frees the screen. What keeps the third away below is therefore the
    // limit per run and not a tip still showing.
    controller->dismissVisible(true);

    advance(600s);
    poke();
    EXPECT_EQ(visibleId(), QString());  // never a third in a run
    EXPECT_EQ(stored(QStringLiteral("tutorial_lane-switch-tap_v1")), QStringLiteral("shown"));
    EXPECT_EQ(stored(QStringLiteral("tutorial_section-advance-double-tap_v1")), QStringLiteral("shown"));
    // A tip that was held back leaves no stored state, which keeps it apart from those marked as
    // shown.
    EXPECT_FALSE(stored(QStringLiteral("tutorial_secondary-main-tap_v1")));
}

// The lane tip ranks higher but can't show on the Library surface. It still holds back the clip
// tip there for 180 s, counted from the switch at 30 s, so the clip tip shows at 210 s.
TEST_F(TutorialControllerTest, ATipOutrankedElsewhereWaitsOneHundredEightySecondsThenShows)
{
    load();
    FakeAnchor lane, detail;
    place("lane-switch-tap", lane);
    place("clip-detail-tap", detail);
    mix.setEnginePlaying(true);
    advance(30s);
    controller->setActiveSurface(TutorialSurfaces::kLibrary);  // the priority-1 lane tip waits on Live Mix

    advance(180s - 1us);
    poke();
    EXPECT_EQ(visibleId(), QString());
    advance(1us);
    poke();
    EXPECT_EQ(visibleId(), QStringLiteral("clip-detail-tap"));
}

// The quiet minute includes its end: at exactly 60 s the tip is still held, and one microsecond
// later it shows. The pacing limits of 30, 90 and 180 s open exactly at their value.
TEST_F(TutorialControllerTest, NoTipInTheMinuteAfterTheWizard)
{
    load();
    controller->noteWizardCompleted();
    controller->setActiveSurface(TutorialSurfaces::kRequests);
    FakeAnchor request;
    place("request-tap", request);
    EXPECT_EQ(visibleId(), QString());

    advance(60s);
    poke();
    EXPECT_EQ(visibleId(), QString());
    advance(1us);
    poke();
    EXPECT_EQ(visibleId(), QStringLiteral("request-tap"));
}

// One reason for a visible tip to hide, paired with the step that takes the reason away. The
// restore step matters because it shows that the tip stays away for good, not just while the cause
// lasts.
struct HideCase {
    const char* name;
    std::function<void(TutorialControllerTest&)> hide;
    std::function<void(TutorialControllerTest&)> restore;
};

class TutorialHides : public TutorialControllerTest, public ::testing::WithParamInterface<HideCase> {};

// The theme tip must vanish with no poke after the hide step. It is then given back its conditions
// and 600 s, well past the 90 s spacing, so only its stored "shown" state can keep it from
// returning.
TEST_P(TutorialHides, AtOnceAndTheTipNeverReturns)
{
    showThemeChip();
    GetParam().hide(*this);
    EXPECT_EQ(visibleId(), QString());
    GetParam().restore(*this);
    advance(600s);
    poke();
    EXPECT_EQ(visibleId(), QString());
    EXPECT_EQ(stored(QStringLiteral("tutorial_theme-chip_v1")), QStringLiteral("shown"));
}

// The causes differ in how they end. Overlay loss has no call that clears it, so its restore step
// lets 45 s pass; the others set the old value again. The vanished anchor is the one cause that
// needs time to be noticed, since a rectangle sends no notification.
INSTANTIATE_TEST_SUITE_P(
    Causes, TutorialHides,
    ::testing::Values(
        HideCase{"overlay_loss_on_home", [](TutorialControllerTest& t) { t.mix.recordOverlayLoss(2, 2); },
                 [](TutorialControllerTest& t) { t.advance(45s); }},
        HideCase{"connection_drop", [](TutorialControllerTest& t) { t.mix.setWsStatus(MixStore::kStatusReconnecting); },
                 [](TutorialControllerTest& t) { t.mix.setWsStatus(MixStore::kStatusConnected); }},
        HideCase{"worker_gave_up",
                 [](TutorialControllerTest& t) { t.startup.publish(EngineStartupStatus().withWorkerHealth(QStringLiteral("degraded"))); },
                 [](TutorialControllerTest& t) { t.startup.publish(EngineStartupStatus{}); }},
        HideCase{"engine_restarting", [](TutorialControllerTest& t) { t.mix.setEngineHealth(QStringLiteral("restarting")); },
                 [](TutorialControllerTest& t) { t.mix.setEngineHealth(MixStore::kHealthy); }},
        HideCase{"tab_switch", [](TutorialControllerTest& t) { t.controller->setActiveSurface(TutorialSurfaces::kLibrary); },
                 [](TutorialControllerTest& t) { t.controller->setActiveSurface(TutorialSurfaces::kHome); }},
        HideCase{"tips_off", [](TutorialControllerTest& t) { TestSupport::run(t.controller->setTipsEnabled(false)); },
                 [](TutorialControllerTest& t) { TestSupport::run(t.controller->setTipsEnabled(true)); }},
        HideCase{"anchor_gone_by_the_next_poll",
                 [](TutorialControllerTest& t) {
                     // Zero width with the height kept: one collapsed side is enough for the
                     // anchor to count as gone.
                     t.themeChip.rect = QRectF(100, 100, 0, 40);
                     t.advance(250ms);
                 },
                 [](TutorialControllerTest& t) { t.themeChip.rect = QRectF(100, 100, 80, 40); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TutorialControllerTest, TheTaughtGestureHidesTheTipAndCountsAsActedForTwoMinutes)
{
    load();
    controller->setActiveSurface(TutorialSurfaces::kRequests);
    FakeAnchor request, detail;
    place("request-tap", request);
    ASSERT_EQ(visibleId(), QStringLiteral("request-tap"));
    advance(3s);
    controller->dismissVisible(true);
    // Dismissed at 3 s and 117 s later makes 120 s since the tip was shown. That is the last
    // instant at which the gesture still counts as acted, and the source of after_ms=120000 below.
    // The window runs from showing, not from dismissal.
    advance(117s);
    recordTutorialGesture(QStringLiteral("request_toggle"));  // nobody registered: only logged
    // From here recorded gestures reach this controller. The earlier one is missing from the
    // count, which is 2 and not 3.
    registerTutorialController(controller.get());
    recordTutorialGesture(QStringLiteral("request_toggle"));
    recordTutorialGesture(QStringLiteral("request_toggle"));  // the same line is written once a run
    EXPECT_EQ(controller->gestureCount(QStringLiteral("request_toggle")), 2);

    controller->setActiveSurface(TutorialSurfaces::kLibrary);
    place("clip-detail-tap", detail);
    ASSERT_EQ(visibleId(), QStringLiteral("clip-detail-tap"));
    advance(5s);
    controller->noteGesture(QStringLiteral("clip_detail_open"));
    EXPECT_EQ(visibleId(), QString());
    // The registration is a plain pointer that outlives this test, so it is cleared before the
    // fixture destroys the controller.
    registerTutorialController(nullptr);

    EXPECT_EQ(tutorialLines(), (QStringList{
                                   QStringLiteral("shown moment=request-tap v=1"),
                                   QStringLiteral("dismissed moment=request-tap v=1 after_ms=3000"),
                                   QStringLiteral("acted moment=request-tap v=1 after_ms=120000"),
                                   QStringLiteral("shown moment=clip-detail-tap v=1"),
                                   QStringLiteral("acted moment=clip-detail-tap v=1 after_ms=5000"),
                               }));
    EXPECT_EQ(preferences->getInt(QStringLiteral("tutorial_gesture_request_toggle_count")), 2);
}

TEST_F(TutorialControllerTest, AGestureAfterTheActedWindowIsNotCredited)
{
    load();
    controller->setActiveSurface(TutorialSurfaces::kRequests);
    FakeAnchor request;
    place("request-tap", request);
    // One microsecond past the 120 s window, so the log keeps only the shown line and no acted
    // line follows.
    advance(120s + 1us);
    controller->noteGesture(QStringLiteral("request_toggle"));
    EXPECT_EQ(tutorialLines(), QStringList{QStringLiteral("shown moment=request-tap v=1")});
}

// One earlier use of the gesture is enough: the tip would teach something already known, so it is
// stored as preempted and never shown, even with all its other conditions met.
TEST_F(TutorialControllerTest, AGestureKnownFromAnEarlierRunPreemptsItsTipAtTheNextSweep)
{
    preferences->seed(QStringLiteral("tutorial_gesture_lane_switch_count"), qint64(1));
    load();
    controller->setActiveSurface(TutorialSurfaces::kLiveMix);
    FakeAnchor lane;
    place("lane-switch-tap", lane);
    mix.setEnginePlaying(true);
    advance(600s);
    poke();
    EXPECT_EQ(visibleId(), QString());
    EXPECT_EQ(stored(QStringLiteral("tutorial_lane-switch-tap_v1")), QStringLiteral("preempted"));
    EXPECT_EQ(tutorialLines(), QStringList{QStringLiteral("preempted moment=lane-switch-tap v=1")});
}

// Loading suspends on the launcher's answer, which leaves a gap in which gestures arrive. The
// merge keeps the larger of the stored and the noted count: drag_add has 1 stored and 2 noted and
// ends at 2, while lane_switch has 3 stored and 1 noted and stays at 3.
TEST_F(TutorialControllerTest, LoadingCountsTheRunTakesTheLauncherSwitchAndMergesGestureCounts)
{
    preferences->seed(QStringLiteral("tutorial_session_count"), qint64(4));
    preferences->seed(QStringLiteral("tutorial_gesture_lane_switch_count"), qint64(3));
    preferences->seed(QStringLiteral("tutorial_gesture_drag_add_count"), qint64(1));
    launchTips = [this] { return answerLater(&clock, 1000, false); };
    makeController();
    controller->noteGesture(QStringLiteral("drag_add"));
    controller->noteGesture(QStringLiteral("drag_add"));

    // Started detached because the launcher's answer needs the clock to move, and the test can
    // advance it only after this call returns.
    startDetached(controller->load(preferences), QStringLiteral("test"), QStringLiteral("load"));
    // Noted while loading: a smaller count in memory must not overwrite the stored one.
    controller->noteGesture(QStringLiteral("lane_switch"));
    advance(1s);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return controller->loaded(); }));

    EXPECT_EQ(controller->sessionCount(), 5);
    EXPECT_EQ(preferences->getInt(QStringLiteral("tutorial_session_count")), 5);
    EXPECT_FALSE(controller->tipsEnabled());
    EXPECT_EQ(preferences->getBool(QStringLiteral("tutorial_tips_enabled")), false);
    EXPECT_EQ(preferences->getInt(QStringLiteral("tutorial_gesture_lane_switch_count")), 3);
    EXPECT_EQ(preferences->getInt(QStringLiteral("tutorial_gesture_drag_add_count")), 2);
    EXPECT_EQ(controller->gestureCount(QStringLiteral("lane_switch")), 3);
    // lane_switch is absent because its stored count was already the larger, so nothing was
    // written for it.
    EXPECT_EQ(preferences->writtenKeys(),
              (QStringList{QStringLiteral("tutorial_session_count"), QStringLiteral("tutorial_tips_enabled"),
                           QStringLiteral("tutorial_gesture_drag_add_count")}));

    TestSupport::run(controller->setTipsEnabled(true));
    EXPECT_EQ(preferences->getBool(QStringLiteral("tutorial_tips_enabled")), true);
}

// The first load counts as run one, so neither tip shows on either surface. With a stored count of
// 1, the next load makes it run two and the opener tip may show.
TEST_F(TutorialControllerTest, SecondRunTipsWaitForASecondRun)
{
    load();
    content(R"({"segments":[{"start_downbeat":0,"downbeats":16,"instrumental_clip_id":"c1","is_transition":false,)"
            R"("bpm":120,"compseg_index":0,"main_vocal_lines":[],"section_vocal_lines":[],"line_vocal_lines":[]}]})");
    FakeAnchor switcher, opener;
    place("mix-switcher-tap", switcher);
    place("opener-repick", opener);
    for (const QString& surface : {TutorialSurfaces::kHome, TutorialSurfaces::kLiveMix}) {
        controller->setActiveSurface(surface);
        EXPECT_EQ(visibleId(), QString()) << surface.toStdString();
    }

    preferences->seed(QStringLiteral("tutorial_session_count"), qint64(1));
    makeController();
    load();
    // The rebuilt controller knows no anchors, so this one is registered again. The mix content
    // lives in the store and needs no second feed.
    place("opener-repick", opener);
    controller->setActiveSurface(TutorialSurfaces::kLiveMix);
    EXPECT_EQ(visibleId(), QStringLiteral("opener-repick"));
}

TEST_F(TutorialControllerTest, AfterDisposalNothingIsDecidedAndNoTimerRuns)
{
    showThemeChip();
    controller->dispose();
    // Disposed while a tip is showing, when its hide timer and anchor poll would otherwise still
    // be due.
    EXPECT_EQ(clock.pendingTimers(), 0u);
    controller->setActiveSurface(TutorialSurfaces::kRequests);
    FakeAnchor request;
    place("request-tap", request);
    EXPECT_EQ(tutorialLines(), QStringList{QStringLiteral("shown moment=theme-chip v=1")});
}

}  // namespace
