/*
 * Drives the whole timeline widget with synthetic mouse, wheel and touch input and checks the
 * view, the selection, the edits it requests and the messages it shows. The fixture loads three
 * parts, connects the store and gives the widget a fake sender, a virtual clock and a hand-stepped
 * frame ticker, so that nothing depends on real time. A gesture either moves the viewport store,
 * changes the selection, or becomes a request whose planned reply decides what happens to the
 * pending mark and the snack bar. In follow mode the view hangs on the playhead; a manual view
 * stays where it is put.
 */
#include "widgets/timeline/piano_roll.h"

#include "platform/stepped_frame_ticker.h"
#include "platform/virtual_clock.h"
#include "services/engine_link/engine_frame_parser.h"
#include "services/engine_link/request_timeout_exception.h"
#include "services/mix/roll_edit_sender.h"
#include "state/mix_store.h"
#include "state/roll_selection.h"
#include "state/roll_viewport_store.h"
#include "support/mouse_events.h"
#include "utils/timeline/fling_sim.h"
#include "support/app_log_capture.h"
#include "support/demo_mix_loader.h"
#include "tutorial/tutorial_anchor.h"
#include "utils/timeline/roll_lane_geometry.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/timeline/end_column.h"
#include "widgets/timeline/end_section_tile.h"
#include "widgets/timeline/roll_pointer_recognizer.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>
#include <QCoroTask>

namespace {

using TestSupport::loadSections;
using TestSupport::plainSection;

// The text is taken by value so that the coroutine keeps its own copy. The parser is only pointed
// to and must outlive the task. Nothing is awaited here, so the task is already finished when the
// caller gets it.
QCoro::Task<EngineFrame> replyNow(EngineFrameParser* parser, QString text)
{
    co_return parser->parse(text).value();
}

// The statement after the throw is never reached, but its co_return makes this function a
// coroutine. The exception is therefore stored in the task and surfaces when that is awaited; in a
// plain function it would escape from the call itself.
QCoro::Task<EngineFrame> timeOut()
{
    throw RequestTimeoutException();
    co_return co_await timeOut();
}

// Records every request and answers each at once with the reply planned for its action.
class FakeSender final : public RollEditSender {
public:
    QCoro::Task<EngineFrame> request(RollEditRequest request) override
    {
        // An action with no planned reply counts as completed, so tests only set up the refusals
        // and special answers. The reply and the timeout are both looked up before the request is
        // moved into the list, as its action can't be relied on afterwards.
        const QString reply = replies.value(request.action, QStringLiteral(R"({"status":"completed"})"));
        const bool fails = timeouts.contains(request.action);
        requests.append(std::move(request));
        return fails ? timeOut() : replyNow(&parser, reply);
    }
    bool send(const RollEditRequest& request) override
    {
        // Kept apart from `requests`, so a test can tell a message sent without waiting for a
        // reply from an edit that expects one.
        sent.append(request);
        return true;
    }

    [[nodiscard]] QStringList actions() const
    {
        QStringList names;
        for (const RollEditRequest& request : requests)
            names.append(request.action);
        return names;
    }

    // Declared here because the reply coroutines hold a pointer to it.
    EngineFrameParser parser;
    QHash<QString, QString> replies;
    QSet<QString> timeouts;
    QList<RollEditRequest> requests;
    QList<RollEditRequest> sent;
};

// A 1000 × 416 timeline (lanes 100 px high: line 0, section 104, main 208,
// band from 312) with the playhead at downbeat 1: in follow mode x = (d − 0.5) × 200.
class PianoRollTest : public ::testing::Test {
protected:
    static constexpr double kPlayhead = 1;
    // Middles of the 100 px lanes: 104 + 50 for the section lane, 0 + 50 for the line lane and 208
    // + 50 for the main lane.
    static constexpr double kSectionY = 154;
    static constexpr double kLineY = 50;
    static constexpr double kMainY = 258;

    PianoRollTest()
    {
        DemoMix::Section first = plainSection(0, 8, 0, "song-a");
        // "voc-a" runs from 2 to 6, past the window's end at 5.5, while "voc-old" ended at 0.8,
        // before the playhead at 1, and so has already been played.
        first.sectionLines = {{"voc-a", "la la", 2, 6, "ref-a", 0, false}, {"voc-old", "oh", 0, 0.8, "ref-o", 0, false}};
        // "voc-l" has a segref but no line index, and "voc-n" has neither. The dismiss and
        // selection tests rely on these gaps.
        first.lineLines = {{"voc-l", "hey", 1.5, 3, "ref-l", std::nullopt, false},
                           {"voc-n", "hm", 4, 5, std::nullopt, std::nullopt, false}};
        first.mainLines = {{"song-a", "oh", 2, 5, "ref-m", 0, false}};
        DemoMix::Section second = plainSection(8, 8, 1, "song-b");
        second.secondaryMains = {"alt-0", "alt-1"};
        second.sectionLines = {{"voc-b", "na na", 10, 12, "ref-b", 0, false}};
        // Starts at 16 and lasts 4, which puts the end of the mix at 20; the bound in the fling
        // test is worked out from that.
        DemoMix::Section third = plainSection(16, 4, 2, "song-c");
        third.isTransition = true;
        third.toClipId = "song-d";
        loadSections(store, {first, second, third}, kPlayhead);
        // While the store is disconnected, a lane tap is answered with a message instead of being
        // passed on.
        store.setWsStatus(MixStore::kStatusConnected);
        playhead.publish(kPlayhead);

        page.resize(1000, 416);
        PianoRollInputs inputs;
        inputs.store = &store;
        inputs.playhead = &playhead;
        inputs.viewport = &viewport;
        inputs.selection = &selection;
        inputs.sender = &sender;
        inputs.onLaneTap = [this](const QString& lane) { laneTaps.append(lane); };
        inputs.lightHaptic = [this] { ++haptics; };
        inputs.clock = &clock;
        auto stepped = std::make_unique<SteppedFrameTicker>();
        // The plain pointer has to be taken before the ticker is moved into the inputs. It stays
        // usable only as long as the roll keeps its ticker.
        ticker = stepped.get();
        inputs.ticker = std::move(stepped);
        // The roll and the overlay are made on `page`, which is declared after the store, sender
        // and other inputs. It is therefore destroyed before them, while the objects the roll
        // points to still exist.
        roll = new PianoRoll(std::move(inputs), &page);
        roll->setGeometry(0, 0, 1000, 416);
        overlay = new OverlayHost(&page, clock);
        page.show();
        // Lets the pending show and layout events run, so that visibility and geometry are settled
        // before a test reads them.
        QCoreApplication::processEvents();
    }

    void sendMouse(QEvent::Type type, QPointF position, Qt::MouseButton button = Qt::LeftButton)
    {
        TestSupport::sendMouse(roll, type, position, button);
    }

    void tap(QPointF position, Qt::MouseButton button = Qt::LeftButton)
    {
        sendMouse(QEvent::MouseButtonPress, position, button);
        sendMouse(QEvent::MouseButtonRelease, position, button);
    }

    // A drag at an even speed over `ms`, one move every `ms / steps`.
    void drag(QPointF from, QPointF by, qint64 ms, int steps = 4)
    {
        // The release comes at the same moment and place as the last move, so it adds no pause
        // that would lower the speed. The division is in whole milliseconds: `ms` should be a
        // multiple of `steps`, as 100 over 4 gives 25 each.
        sendMouse(QEvent::MouseButtonPress, from);
        for (int i = 1; i <= steps; ++i) {
            clock.advanceMs(ms / steps);
            sendMouse(QEvent::MouseMove, from + by * double(i) / steps);
        }
        sendMouse(QEvent::MouseButtonRelease, from + by);
    }

    void wheel(QWidget* target, int angleY)
    {
        // The pixel delta is left empty, so the roll has only the angle to go by, as with a
        // notched mouse wheel.
        QWheelEvent event(QPointF(500, 200), target->mapToGlobal(QPointF(500, 200)), QPoint(), QPoint(0, angleY),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }

    void stepFrames(int count, double ms = 16)
    {
        for (int i = 0; i < count; ++i)
            ticker->stepMs(ms);
    }

    [[nodiscard]] QString probe() const
    {
        // The probe widget spells out zoom, mode, motion and selection in its accessible name, so
        // one string comparison covers the widget's whole state.
        return roll->findChild<QWidget*>(PianoRoll::kProbeKey)->accessibleName();
    }

    [[nodiscard]] QString snackText() const
    {
        // No bar gives an empty string, which lets tables expect "" where no message is due.
        QWidget* bar = overlay->currentSnackBar();
        if (!bar)
            return {};
        const QList<QLabel*> labels = bar->findChildren<QLabel*>();
        return labels.isEmpty() ? QString() : labels.front()->text();
    }

    [[nodiscard]] bool shown(const QString& key) const
    {
        QWidget* widget = roll->findChild<QWidget*>(key);
        return widget && widget->isVisible();
    }

    void enterManualView(double zoom = 1, double left = 0)
    {
        // The second argument turns follow mode off, and `left` is the downbeat at the left edge.
        // At zoom 1 the 1000 px show 5 downbeats, at zoom 0.5 they show 10.
        viewport.setView(RollViewport(zoom, false, left));
    }

    VirtualClock clock;
    MixStore store{clock};
    PublishedValue<double> playhead{0.0};
    RollViewportStore viewport;
    RollSelection selection;
    FakeSender sender;
    SteppedFrameTicker* ticker = nullptr;
    QStringList laneTaps;
    int haptics = 0;
    QWidget page;
    PianoRoll* roll = nullptr;
    OverlayHost* overlay = nullptr;
};

TEST_F(PianoRollTest, AFreshTimelineFollowsWithItsEndColumnAndNoFollowButton)
{
    EXPECT_EQ(probe(), QStringLiteral("roll zoom=1.00 mode=follow motion=idle sel=none"));
    EXPECT_TRUE(shown(QStringLiteral("roll_canvas")));
    EXPECT_FALSE(shown(PianoRoll::kFollowKey));
    EXPECT_TRUE(roll->findChild<EndColumn*>()->isVisible());

    // Leaving follow mode swaps the two: the button appears and the end column goes, since that
    // column only makes sense beside a moving playhead.
    enterManualView(0.5, 3);
    auto* follow = roll->findChild<QPushButton*>(PianoRoll::kFollowKey);
    ASSERT_TRUE(follow);
    EXPECT_TRUE(follow->isVisible());
    EXPECT_EQ(follow->text(), QStringLiteral("Follow"));
    EXPECT_EQ(follow->geometry().top(), PianoRoll::kFollowButtonTop);
    EXPECT_EQ(follow->height(), PianoRoll::kFollowButtonHeight);
    // One pixel of slack, because the centre of an integer rectangle is rounded.
    EXPECT_NEAR(follow->geometry().center().x(), 500, 1) << "centred";
    EXPECT_FALSE(roll->findChild<EndColumn*>()->isVisible());
    EXPECT_EQ(probe(), QStringLiteral("roll zoom=0.50 mode=manual motion=idle sel=none"));
}

struct WheelCase {
    const char* name;
    int angleY;  // the toolkit's angle delta; positive scrolls up
    bool pickerOpen;
    // The zoom expected afterwards; 1 also means that the view must still be following.
    double zoom;
};

class PianoRollWheelTest : public PianoRollTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(PianoRollWheelTest, ZoomsAboutThePointer)
{
    const WheelCase& row = GetParam();
    roll->setPickerOpen(row.pickerOpen);
    // Taken before the scroll: the pointer is at 500 px, over downbeat 3 in the starting view, and
    // that downbeat must stay under it.
    const double downbeatUnderPointer = viewport.view().downbeatAtX(500, kPlayhead, 1000);
    // Scrolling 400 px up doubles the zoom. One notch is 100 px, so 2 to the power 100 / 400 gives
    // 1.189. An angle of 2400 is 2000 px and would give 32, but the zoom stops at 4.
    wheel(roll, row.angleY);
    EXPECT_DOUBLE_EQ(viewport.view().zoom(), row.zoom);
    const bool zoomed = row.zoom != 1;
    // A scroll that changes nothing must not end follow mode either.
    EXPECT_EQ(viewport.view().isFollowMode(), !zoomed);
    if (zoomed) {
        EXPECT_NEAR(viewport.view().downbeatAtX(500, kPlayhead, 1000), downbeatUnderPointer, 1e-9);
    }
}

// dy = −angle × 100 / 120 px: dy 400 is angle −480.
INSTANTIATE_TEST_SUITE_P(Wheel, PianoRollWheelTest, ::testing::Values(
    WheelCase{"down_400_halves", -480, false, 0.5},
    WheelCase{"up_800_quadruples", 960, false, 4},
    WheelCase{"up_further_stops_at_4", 2400, false, 4},
    WheelCase{"one_notch_up_zooms_in", 120, false, 1.189207115002721},
    WheelCase{"no_vertical_scroll", 0, false, 1},
    WheelCase{"picker_open", -480, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PianoRollTest, APanFlingsOnToLaterDownbeatsUntilItSettlesOrHitsTheEnd)
{
    enterManualView(1, 2);
    drag(QPointF(500, kMainY), QPointF(-60, 0), 100);  // 600 px/s to the left
    const double afterPan = viewport.view().left();
    // 60 px at 200 px per downbeat is 0.3, added to the left edge at 2.
    EXPECT_NEAR(afterPan, 2.3, 1e-9);
    EXPECT_EQ(roll->motionState(), QStringLiteral("fling"));
    stepFrames(3);
    EXPECT_GT(viewport.view().left(), afterPan) << "the content keeps moving left";
    // The limit of 400 frames, 6.4 s in all, ends the loop even if the fling never settles; the
    // idle check below then fails.
    for (int frame = 0; frame < 400 && roll->motionState() == QStringLiteral("fling"); ++frame)
        ticker->stepMs(16);
    EXPECT_EQ(roll->motionState(), QStringLiteral("idle"));
    EXPECT_FALSE(ticker->isRunning());
    // 600 px/s is 3 downbeats per second. A speed that decays with friction covers at most speed /
    // friction in total, so the fling can approach that distance but not pass it.
    EXPECT_LT(viewport.view().left() - afterPan, 600.0 / 200 / FlingSim::kFriction + 1e-9);

    // Near the end of the mix (20 downbeats; the end may reach 90 % of the width) the bound stops it.
    enterManualView(1, 15.4);
    // The bound is 20 − 0.9 × 5 = 15.5, only 0.1 from the starting edge, while the drag alone asks
    // for 0.3. The view must end exactly on the bound and the motion must stop there.
    drag(QPointF(500, kMainY), QPointF(-60, 0), 100);
    stepFrames(20);
    EXPECT_EQ(roll->motionState(), QStringLiteral("idle"));
    EXPECT_NEAR(viewport.view().left(), 20 - 0.9 * 5, 1e-9);
}

TEST_F(PianoRollTest, SlowPansAndReducedMotionEndWithoutAFling)
{
    enterManualView(1, 2);
    drag(QPointF(500, kMainY), QPointF(-20, 0), 500, 10);  // 40 px/s
    EXPECT_EQ(roll->motionState(), QStringLiteral("idle"));

    roll->setReduceMotion(true);
    // The same drag flung in the test above; with reduced motion it leaves the ticker stopped.
    drag(QPointF(500, kMainY), QPointF(-60, 0), 100);
    EXPECT_EQ(roll->motionState(), QStringLiteral("idle"));
    EXPECT_FALSE(ticker->isRunning());
}

TEST_F(PianoRollTest, FollowGlidesBackOnceAndASecondFingerStopsIt)
{
    enterManualView(2, 6);
    // Something has to be selected first, or the clearing could not be seen.
    selection.select(SelectedRollObject{RollObjectKind::compseg, 1, {}, {}, {}, QStringLiteral("song-b"), {}, {}});
    auto* follow = roll->findChild<QPushButton*>(PianoRoll::kFollowKey);
    QTest::mouseClick(follow, Qt::LeftButton);
    EXPECT_EQ(roll->motionState(), QStringLiteral("glide"));
    EXPECT_FALSE(selection.selected()) << "the glide clears the selection";

    // Half of the 300 ms glide. Going from zoom 2 to 1, an even pace would be at 1.5 by now, so a
    // value below 1.25 means more than three quarters are done.
    ticker->stepMs(150);
    const RollViewport halfway = viewport.view();
    EXPECT_FALSE(halfway.isFollowMode());
    EXPECT_GT(halfway.zoom(), 1);
    EXPECT_LT(halfway.zoom(), 1.25) << "eased out: most of the way is done at half time";
    QTest::mouseClick(follow, Qt::LeftButton);  // ignored while gliding
    // Completes the 300 ms. Had the second click restarted the glide, the view would not have
    // arrived yet.
    ticker->stepMs(150);
    EXPECT_TRUE(viewport.view().isFollowMode());
    EXPECT_EQ(viewport.view(), RollViewport::followView());
    EXPECT_EQ(probe(), QStringLiteral("roll zoom=1.00 mode=follow motion=idle sel=none"));

    enterManualView(2, 6);
    QTest::mouseClick(roll->findChild<QPushButton*>(PianoRoll::kFollowKey), Qt::LeftButton);
    ticker->stepMs(100);
    QPointingDevice* touch = QTest::createTouchDevice();
    // Each statement sends one touch event when its temporary sequence ends. A finger that is
    // still down has to be listed as stationary, so that the event carries both points.
    QTest::touchEvent(roll, touch).press(0, QPoint(300, kMainY));
    QTest::touchEvent(roll, touch).stationary(0).press(1, QPoint(600, kMainY));
    EXPECT_EQ(roll->motionState(), QStringLiteral("idle"));
    // 100 + 200 ms would have completed the glide, so a view that is still manual shows that the
    // second finger really stopped it.
    ticker->stepMs(200);
    EXPECT_FALSE(viewport.view().isFollowMode()) << "the blended view stays";
    EXPECT_GT(viewport.view().zoom(), 1);
    QTest::touchEvent(roll, touch).release(0, QPoint(300, kMainY)).release(1, QPoint(600, kMainY));
}

TEST_F(PianoRollTest, WithReducedMotionFollowSwitchesAtOnce)
{
    roll->setReduceMotion(true);
    enterManualView(2, 6);
    QTest::mouseClick(roll->findChild<QPushButton*>(PianoRoll::kFollowKey), Qt::LeftButton);
    // No frame has been stepped, so the view must have changed within the click itself.
    EXPECT_EQ(viewport.view(), RollViewport::followView());
    EXPECT_EQ(roll->motionState(), QStringLiteral("idle"));
}

struct TwoTapCase {
    const char* name;
    // Time from the first release to the second press, as a tap itself takes no time on the
    // virtual clock.
    qint64 gapMs;
    double dx;
    bool fits;
};

class PianoRollDoubleTapTest : public PianoRollTest, public ::testing::WithParamInterface<TwoTapCase> {};

TEST_P(PianoRollDoubleTapTest, FitsThePartOrSelectsTwice)
{
    const TwoTapCase& row = GetParam();
    enterManualView(0.5, 6);  // x = (d − 6) × 100: part 1 (8 … 16) spans 200 … 1000
    // Counts the notifications: selecting the part that is already selected must not emit a second
    // one.
    QSignalSpy changed(&selection, &RollSelection::changed);
    tap(QPointF(400, kMainY));
    clock.advanceMs(row.gapMs);
    // At 100 px per downbeat the taps land on 10 and on 10.3 or 10.5. All of these lie inside part
    // 1, so only the gap and the distance can decide between a fit and a second selection.
    tap(QPointF(400 + row.dx, kMainY));
    ASSERT_TRUE(selection.selected());
    EXPECT_EQ(selection.selected()->kind, RollObjectKind::compseg);
    EXPECT_EQ(selection.selected()->compseg, 1);
    EXPECT_EQ(changed.count(), 1) << "the second tap on the same part notifies nobody";
    if (row.fits)
        EXPECT_EQ(viewport.view(), RollViewport(0.5, false, 6).fittedTo(8, 16, 1000));
    else
        EXPECT_EQ(viewport.view(), RollViewport(0.5, false, 6));
}

// Each failing row breaks just one limit: 350 ms is too long at a distance of 30 px, and 50 px is
// too far at 250 ms.
INSTANTIATE_TEST_SUITE_P(Taps, PianoRollDoubleTapTest, ::testing::Values(
    TwoTapCase{"close_and_quick_fits", 250, 30, true},
    TwoTapCase{"too_slow_selects_twice", 350, 30, false},
    TwoTapCase{"too_far_selects_twice", 250, 50, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PianoRollTest, ATapRightAfterAPinchIsIgnored)
{
    enterManualView(0.5, 6);
    QPointingDevice* touch = QTest::createTouchDevice();
    QTest::touchEvent(roll, touch).press(0, QPoint(300, kMainY));
    QTest::touchEvent(roll, touch).stationary(0).press(1, QPoint(500, kMainY));
    // The fingers go from 200 px apart to 400, so the zoom of 0.5 doubles to 1.
    QTest::touchEvent(roll, touch).stationary(0).move(1, QPoint(700, kMainY));
    EXPECT_NEAR(viewport.view().zoom(), 1.0, 1e-9) << "the fingers spread to twice their distance";
    QTest::touchEvent(roll, touch).release(0, QPoint(300, kMainY)).release(1, QPoint(700, kMainY));
    const RollViewport pinched = viewport.view();

    // At 80 ms after the fingers lift a tap is still dropped; at 120 ms it counts again.
    clock.advanceMs(80);
    tap(QPointF(500, kMainY));
    EXPECT_FALSE(selection.selected());
    clock.advanceMs(40);
    tap(QPointF(500, kMainY));
    EXPECT_TRUE(selection.selected());
    // The two taps are 40 ms apart on one spot. Had the dropped one been remembered as the first
    // of a pair, the second would have fitted the part and changed the view.
    EXPECT_EQ(viewport.view(), pinched);
}

TEST_F(PianoRollTest, TapsInAManualViewSelectAndOutlineTheObject)
{
    enterManualView(0.5, 10);  // part 2, the transition 16 … 20, spans 600 … 1000
    // x = 800 is downbeat 10 + 800 / 100 = 18, in the middle of the transition.
    tap(QPointF(800, kMainY));
    ASSERT_TRUE(selection.selected());
    EXPECT_EQ(selection.selected()->kind, RollObjectKind::transition);
    EXPECT_EQ(probe(), QStringLiteral("roll zoom=0.50 mode=manual motion=idle sel=transition"));
    auto* outline = roll->findChild<QWidget*>(QStringLiteral("roll_selection_outline"));
    ASSERT_TRUE(outline);
    EXPECT_TRUE(outline->isVisible());
    // The left edge is (16 − 10) × 100 = 600 and the width 4 × 100 = 400, while the height is that
    // of the main lane.
    EXPECT_EQ(outline->geometry(), QRect(600, RollLaneGeometry(416).laneTop(2), 400, 100));

    viewport.setView(RollViewport(0.5, false, 6));  // part 1 starts at 200
    // 5 px below the band's top at 312, which is the row of the first alternative.
    tap(QPointF(300, 312 + 5));
    ASSERT_TRUE(selection.selected());
    EXPECT_EQ(selection.selected()->kind, RollObjectKind::secondaryMain);
    EXPECT_EQ(selection.selected()->original, 0);
    // The part starts at 200 and its alternative tiles 28 px further in. The same outline widget
    // is moved there instead of a new one being made.
    EXPECT_EQ(outline->geometry().left(), 228);

    viewport.setView(RollViewport::followView());
    EXPECT_FALSE(outline->isVisible()) << "no outline while following";
}

TEST_F(PianoRollTest, SecondaryTapsAndLongPressesSelectTooButNotAnUnclearVocal)
{
    enterManualView(1, 0.5);  // x = (d − 0.5) × 200
    // Each of them also opens the context menu, which is dismissed here.
    const auto dismissMenu = [] {
        // Queued before the click, so it runs as soon as events are handled again, even from
        // within an open menu's own event loop.
        QTimer::singleShot(0, [] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
    };
    dismissMenu();
    // x = 800 is downbeat 4.5, inside the run from 4 to 5. Without a segref the roll can't name
    // the vocal, so it explains itself and selects nothing.
    tap(QPointF(800, kLineY), Qt::RightButton);  // "voc-n" has no segref
    EXPECT_FALSE(selection.selected());
    EXPECT_EQ(haptics, 1);
    EXPECT_EQ(snackText(), QStringLiteral("Couldn't tell which vocal that was. Try another one."));

    dismissMenu();
    // x = 400 is downbeat 2.5, which lies in "voc-a".
    tap(QPointF(400, kSectionY), Qt::RightButton);
    ASSERT_TRUE(selection.selected());
    EXPECT_EQ(selection.selected()->kind, RollObjectKind::vocalRect);
    EXPECT_EQ(selection.selected()->segref, QStringLiteral("ref-a"));
    EXPECT_EQ(selection.selected()->owningCompseg, 0);

    dismissMenu();
    sendMouse(QEvent::MouseButtonPress, QPointF(500, kMainY));
    // The long press fires from the clock while the button is held, so the release that follows
    // must not turn it into a tap as well.
    clock.advanceMs(RollPointerRecognizer::kLongPressMs);
    sendMouse(QEvent::MouseButtonRelease, QPointF(500, kMainY));
    ASSERT_TRUE(selection.selected());
    EXPECT_EQ(selection.selected()->kind, RollObjectKind::compseg);
    EXPECT_EQ(selection.selected()->mainClip, QStringLiteral("song-a"));
}

TEST_F(PianoRollTest, TipAnchorsPointAtTheirRowsOnlyWhileFollowing)
{
    QHash<QString, TutorialAnchor*> anchors;
    // The search goes down through all descendants, so it also finds the anchor inside the end
    // column.
    for (TutorialAnchor* anchor : roll->findChildren<TutorialAnchor*>())
        anchors.insert(anchor->anchorId(), anchor);
    ASSERT_EQ(anchors.size(), 5);
    // Taken out of the map, because the loop further down checks only the four anchors of the
    // roll's own rows.
    TutorialAnchor* sectionTile = anchors.take(QStringLiteral("section-advance-double-tap"));
    const RollLaneGeometry geometry(416);
    const auto rectOf = [&](const char* id) { return anchors.value(QString::fromUtf8(id))->resolveRect(); };

    EXPECT_TRUE(anchors.value(QStringLiteral("secondary-main-tap"))->isEnabled());
    // The whole first row of the band, at full timeline width, rather than a single tile.
    EXPECT_EQ(rectOf("secondary-main-tap"), QRectF(0, 312, 1000, 100));
    EXPECT_EQ(rectOf("vocal-swipe-edits"), QRectF(0, geometry.laneTop(1), 1000, 100));
    EXPECT_EQ(rectOf("lane-switch-tap"), QRectF(0, geometry.laneTop(0), 1000, 100)) << "the first lane not active";
    EXPECT_FALSE(anchors.value(QStringLiteral("opener-repick"))->isEnabled()) << "no mix status store";

    enterManualView(0.5, 6);
    for (TutorialAnchor* anchor : anchors)
        EXPECT_FALSE(anchor->isEnabled()) << anchor->anchorId().toStdString();
    // Its column is hidden in a manual view, so it has no rectangle to point at.
    EXPECT_EQ(sectionTile->resolveRect(), std::nullopt) << "the end column shows only while following";
}

TEST_F(PianoRollTest, FollowModeTapsSwitchLanesAndAlternatives)
{
    tap(QPointF(500, kSectionY));
    EXPECT_EQ(laneTaps, QStringList{QStringLiteral("section")});

    // With the playhead at 8, part 1 (two alternatives) starts at x = 100; its tiles start at 128.
    playhead.publish(8);
    sender.replies.insert(QStringLiteral("switch_to_secondary_main"), QStringLiteral(R"({"status":"success"})"));
    const RollLaneGeometry geometry(416);
    // Part 1 has two alternatives, in rows 0 and 1. Row 2 is empty and a tap there must send
    // nothing.
    tap(QPointF(300, geometry.bandRowTop(2) + 5));
    EXPECT_TRUE(sender.requests.isEmpty()) << "no third alternative";
    tap(QPointF(300, geometry.bandRowTop(1) + 5));
    ASSERT_EQ(sender.requests.size(), 1);
    // The argument becomes gesture_seq at the end of the frame. The comparison is on text, so the
    // order of the fields is checked as well.
    EXPECT_EQ(sender.requests.front().frame(3).dump(),
              R"({"action":"switch_to_secondary_main","compseg_index":1,"secondary_index":1,"gesture_seq":3})");
    EXPECT_EQ(store.switchPendingCompseg(), 1) << "a binding switch leaves the mark to the store";

    // The first switch left part 1 marked. A reply of "ignored" must take the mark away again, as
    // no change will come to clear it.
    sender.replies.insert(QStringLiteral("switch_to_secondary_main"), QStringLiteral(R"({"status":"ignored"})"));
    tap(QPointF(300, geometry.bandRowTop(0) + 5));
    EXPECT_EQ(store.switchPendingCompseg(), std::nullopt);
    EXPECT_EQ(snackText(), QStringLiteral("Only the host can change the mix."));

    store.setWsStatus(MixStore::kStatusDisconnected);
    tap(QPointF(500, kLineY));
    // Still the one tap from the start: the tap made while disconnected never reached the
    // callback.
    EXPECT_EQ(laneTaps.size(), 1);
    EXPECT_EQ(snackText(), QStringLiteral("Not connected to the host. Try again once it's back."));
}

// One swipe and its outcome. An empty message means that no snack bar may appear, even when an
// edit was sent.
struct SwipeCase {
    const char* name;
    QPointF from;
    QPointF by;
    qint64 ms;
    QString action;  // empty: nothing is sent
    QString message;
    bool haptic;
};

class PianoRollSwipeTest : public PianoRollTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(PianoRollSwipeTest, SendsTheEditOrSaysWhyNot)
{
    const SwipeCase& row = GetParam();
    // Both distance and speed count. 50 px extends at a slow 125 px/s and 30 px at 150 px/s does
    // nothing, but 20 px in 80 ms, 250 px/s, is a flick and extends.
    drag(row.from, row.by, row.ms);
    // Comparing the whole list also catches a second request, or one sent besides a refusal
    // message.
    EXPECT_EQ(sender.actions(), row.action.isEmpty() ? QStringList() : QStringList{row.action});
    EXPECT_EQ(snackText(), row.message);
    EXPECT_EQ(haptics, row.haptic ? 1 : 0);
}

// The section run "voc-a" spans 2 … 6 (x 300 … 1100); the main-lane run 2 … 5; the old run 0 … 0.8 has played.
INSTANTIATE_TEST_SUITE_P(Swipes, PianoRollSwipeTest, ::testing::Values(
    SwipeCase{"right_50_extends", {400, 154}, {50, 0}, 400, "extend_vocal_rect", "", false},
    SwipeCase{"right_30_slowly_does_nothing", {400, 154}, {30, 0}, 200, "", "", false},
    SwipeCase{"right_20_flicked_extends", {400, 154}, {20, 0}, 80, "extend_vocal_rect", "", false},
    SwipeCase{"left_48_on_empty_space_undoes", {250, 154}, {-48, 0}, 400, "undo_last_edit", "Undo applied.", false},
    SwipeCase{"up_dismisses", {400, 154}, {0, -60}, 200, "dismiss_vocal_rect", "", false},
    SwipeCase{"down_advances", {400, 154}, {0, 60}, 200, "advance_mashup_vocal", "", false},
    SwipeCase{"right_on_main_lane", {400, 258}, {60, 0}, 200, "",
              "The main lane can't be edited. Swipe the vocal lanes above.", true},
    SwipeCase{"down_on_main_lane", {400, 258}, {0, 60}, 200, "",
              "Swiping down only switches vocals. Try it on a vocal lane above.", true},
    SwipeCase{"up_on_a_played_run", {30, 154}, {0, -60}, 200, "", "That part has already played.", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PianoRollTest, AnExtendNamesTheRunAndMarksItUntilTheStoreLetsGo)
{
    drag(QPointF(400, kSectionY), QPointF(50, 0), 400);
    ASSERT_EQ(sender.requests.size(), 1);
    const RollEditRequest& request = sender.requests.front();
    // The frame carries the run's own bounds, 2 and 6, and not the place where the swipe began,
    // which was downbeat 2.5.
    EXPECT_EQ(request.frame(7).dump(), R"({"action":"extend_vocal_rect","lane":"section","rect_start_downbeat":2.0,)"
                                       R"("rect_end_downbeat":6.0,"clip_id":"voc-a","gesture_seq":7})");
    EXPECT_TRUE(request.withGestureSeq);
    EXPECT_EQ(request.timeout, std::chrono::seconds(120));
    // The mark is keyed by the run's segref. A completed reply doesn't remove it; that is left to
    // the store.
    EXPECT_EQ(store.pendingVocalEditsForLane(QStringLiteral("section")).value(QStringLiteral("seg:ref-a")),
              VocalEditKind::extend);
}

TEST_F(PianoRollTest, MovingRightFirstOnEmptyVocalSpacePansInstead)
{
    // x = 250 is downbeat 1.75, between the old run's end at 0.8 and "voc-a" at 2. With no vocal
    // under it, a rightward drag moves the content and ends follow mode, whereas a leftward one
    // from here would undo.
    drag(QPointF(250, kSectionY), QPointF(60, 0), 400);
    EXPECT_TRUE(sender.requests.isEmpty());
    EXPECT_FALSE(viewport.view().isFollowMode());
    EXPECT_NEAR(viewport.view().left(), 0.5 - 60.0 / 200, 1e-9);
}

TEST_F(PianoRollTest, ADismissNamesTheLineOnlyWhenBothItsIdsAreKnown)
{
    drag(QPointF(400, kSectionY), QPointF(0, -60), 200);  // "voc-a": segref ref-a, line 0
    // Starts at downbeat 2.5, inside "voc-l", which runs from 1.5 to 3.
    drag(QPointF(400, kLineY), QPointF(0, -60), 200);     // "voc-l": no line index
    ASSERT_EQ(sender.requests.size(), 2);
    EXPECT_EQ(sender.requests[0].fields->dump(), R"({"lane":"section","rect_start_downbeat":2.0,"rect_end_downbeat":6.0,)"
                                                R"("clip_id":"voc-a","segref_id":"ref-a","line_index":0})");
    // With one of the two ids missing, the request leaves out both and identifies the run by its
    // clip and bounds alone.
    EXPECT_EQ(sender.requests[1].fields->dump(), R"({"lane":"line","rect_start_downbeat":1.5,"rect_end_downbeat":3.0,)"
                                                R"("clip_id":"voc-l"})");
    EXPECT_EQ(store.pendingVocalEditsForLane(QStringLiteral("section")).keys(), QStringList{QStringLiteral("seg:ref-a#line0")});
    // The mark still uses the known segref, but without the "#line" ending it covers the segment
    // instead of one line.
    EXPECT_EQ(store.pendingVocalEditsForLane(QStringLiteral("line")).keys(), QStringList{QStringLiteral("seg:ref-l")});
}

TEST_F(PianoRollTest, ARunThatChangedClearsItsMarkAndRefreshesTheContent)
{
    sender.replies.insert(QStringLiteral("extend_vocal_rect"), QStringLiteral(R"({"status":"error","code":"rect_not_found"})"));
    drag(QPointF(400, kSectionY), QPointF(50, 0), 400);
    EXPECT_TRUE(store.pendingVocalEditsForLane(QStringLiteral("section")).isEmpty());
    // The refresh goes out through send(), so no reply to it is awaited. Besides clearing the
    // mark, this is what replaces the outdated run on screen.
    ASSERT_EQ(sender.sent.size(), 1);
    EXPECT_EQ(sender.sent.front().frame().dump(), R"({"action":"get_mix_content","accept_chunked":true})");
    EXPECT_EQ(snackText(), QStringLiteral("That part just changed. Refreshing…"));
}

struct EditReplyCase {
    const char* name;
    const char* reply;
    const char* message;
    bool haptic;
};

// Runs one refused extend per row, so that the table holds nothing but replies and their effects.
class PianoRollEditReplyTest : public PianoRollTest, public ::testing::WithParamInterface<EditReplyCase> {};

TEST_P(PianoRollEditReplyTest, ARefusedExtendClearsItsMarkAndSaysWhy)
{
    sender.replies.insert(QStringLiteral("extend_vocal_rect"), QString::fromUtf8(GetParam().reply));
    drag(QPointF(400, kSectionY), QPointF(50, 0), 400);
    ASSERT_EQ(sender.actions(), QStringList{QStringLiteral("extend_vocal_rect")});
    // The mark was set when the edit went out, so each kind of refusal has to remove it, or the
    // run would go on looking busy.
    EXPECT_TRUE(store.pendingVocalEditsForLane(QStringLiteral("section")).isEmpty());
    EXPECT_EQ(snackText(), QString::fromUtf8(GetParam().message));
    EXPECT_EQ(haptics, GetParam().haptic ? 1 : 0);
    EXPECT_TRUE(sender.sent.isEmpty()) << "only a changed run asks for fresh content";
}

// A known error code picks its own message, and an error without one falls back to the general
// text. An "ignored" status is about the role of the sender, so it gets the host message and no
// haptic.
INSTANTIATE_TEST_SUITE_P(Replies, PianoRollEditReplyTest, ::testing::Values(
    EditReplyCase{"no_next_line", R"({"status":"error","code":"no_next_line"})",
                  "That vocal has nothing left to extend.", true},
    EditReplyCase{"already_played", R"({"status":"error","code":"already_played"})",
                  "That part has already played.", true},
    EditReplyCase{"unclear_line", R"({"status":"error","code":"line_not_in_unit"})",
                  "Couldn't tell which line that was. Try again on the lyrics.", true},
    EditReplyCase{"ignored_for_the_role", R"({"status":"ignored","code":"guest"})",
                  "Only the host can change the mix.", false},
    EditReplyCase{"other_refusal", R"({"status":"error"})", "Couldn't apply that edit. Try again.", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PianoRollTest, AnExtendThatTimesOutClearsItsMarkAndNamesTheAction)
{
    // Has to exist before the drag, as it is there to catch the warning logged during it.
    AppLogCapture log;
    sender.timeouts.insert(QStringLiteral("extend_vocal_rect"));
    drag(QPointF(400, kSectionY), QPointF(50, 0), 400);
    EXPECT_TRUE(store.pendingVocalEditsForLane(QStringLiteral("section")).isEmpty());
    // A timeout doesn't tell whether the host applied the edit, so the message asks for a check
    // first instead of a plain retry.
    EXPECT_EQ(snackText(), QStringLiteral("No reply from the host. Check whether it worked before you try again."));
    EXPECT_TRUE(log.contains(QStringLiteral("[warn] [pianoRoll] extend that part failed Request timed out")))
        << log.lines().join("\n").toStdString();
}

TEST_F(PianoRollTest, TheEndColumnSwitchesTheNextPartAndAdvancesTheNextSectionVocal)
{
    sender.replies.insert(QStringLiteral("switch_to_secondary_main"), QStringLiteral(R"({"status":"success"})"));
    // With the playhead at 1 the next part is part 1, and this row stands for its second
    // alternative.
    auto* row = roll->findChild<QWidget*>(QStringLiteral("end_main_secondary_1"));
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_EQ(sender.requests.size(), 1);
    // Takes the request out of the list, so the count after the double click covers the advance
    // alone.
    EXPECT_EQ(sender.requests.takeFirst().fields->dump(), R"({"compseg_index":1,"secondary_index":1})");
    EXPECT_EQ(store.switchPendingCompseg(), 1);

    // The status is "completed", yet nothing was replaced. The no_alternative flag must therefore
    // clear the mark, which a plain completed reply leaves in place.
    sender.replies.insert(QStringLiteral("advance_mashup_vocal"),
                          QStringLiteral(R"({"status":"completed","no_alternative":true})"));
    auto* tile = roll->findChild<EndSectionTile*>(QStringLiteral("end_section_tile"));
    ASSERT_TRUE(tile);
    QTest::mouseDClick(tile, Qt::LeftButton);
    ASSERT_EQ(sender.requests.size(), 1);
    // "ref-b" belongs to "voc-b" at 10, the first section vocal to start after the window's end at
    // 5.5.
    EXPECT_EQ(sender.requests.front().frame().dump(),
              R"({"action":"advance_mashup_vocal","segmentref_index":0,"segref_id":"ref-b","lane":"section"})");
    EXPECT_TRUE(store.pendingVocalEditsForLane(QStringLiteral("section")).isEmpty());
    EXPECT_EQ(snackText(), QStringLiteral("No more alternatives for that vocal."));

    sender.replies.insert(QStringLiteral("advance_mashup_vocal"), QStringLiteral(R"({"status":"completed"})"));
    QTest::mouseDClick(tile, Qt::LeftButton);
    EXPECT_EQ(store.pendingVocalEditsForLane(QStringLiteral("section")).value(QStringLiteral("seg:ref-b")),
              VocalEditKind::advance)
        << "a completed advance leaves its mark to the store";
}

TEST_F(PianoRollTest, AManualViewNeverUndoes)
{
    // Zoom 1 with the left edge at 0.5 is just what follow mode shows here, so the mode is the
    // only difference from a swipe that undoes.
    enterManualView(1, 0.5);
    // 60 px to the left from the same empty spot, further than the 48 px that are enough to undo
    // while following.
    drag(QPointF(250, kSectionY), QPointF(-60, 0), 200);
    EXPECT_TRUE(sender.requests.isEmpty());
}

}  // namespace
