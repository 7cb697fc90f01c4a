/*
 * Drives a ruler bar with simulated mouse, key and accessibility input and checks what comes out:
 * seeks in downbeats, lane names, and the keys of the items drawn. The fixture points both
 * callbacks at lists, so a test acts on the ruler or a chip and then reads `seeks` or `laneTaps`.
 * The bar is built from the store, the viewport and the playhead, so tests change those and query
 * the ruler again. The default view shows 200 px a downbeat, and the expected positions follow
 * from that scale.
 */
#include "widgets/timeline/roll_ruler_bar.h"

#include "state/mix_store.h"
#include "state/roll_viewport_store.h"
#include "support/demo_mix_loader.h"
#include "support/mouse_events.h"
#include "widgets/timeline/roll_lane_chip.h"
#include "widgets/timeline/roll_ruler.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A 1000 px ruler from downbeat 10 at zoom 1: downbeat = 10 + x / 200.
class RollRulerTest : public ::testing::Test {
protected:
    RollRulerTest()
    {
        viewport.setView(RollViewport(1, false, 10));
        bar.resize(1000, RollRulerBar::kHeight);
        // Both callbacks only record, so a test can tell one seek from two and sees the exact
        // value that was sent.
        bar.setInteractive(true, [this](double downbeat) { seeks.append(downbeat); },
                           [this](const QString& lane) { laneTaps.append(lane); });
        bar.show();
    }

    // Presses at the first x and moves through all of them, but does not release: the caller ends
    // the drag with a release or Escape. The list must not be empty, because its first element is
    // read for the press.
    void drag(std::initializer_list<int> xs)
    {
        RollRuler* ruler = bar.ruler();
        QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(*xs.begin(), 10));
        for (const int x : xs) {
            TestSupport::sendMouse(ruler, QEvent::MouseMove, QPointF(x, 10));
        }
    }

    // The bar is built from the three members above it, so they must stay declared first: members
    // are initialised in this order and destroyed in reverse.
    MixStore store;
    RollViewportStore viewport;
    PublishedValue<double> playhead{11.0};
    RollRulerBar bar{store, viewport, playhead};
    QList<double> seeks;
    QStringList laneTaps;
};

TEST_F(RollRulerTest, ATapOrADragEndSeeksOnceUnrounded)
{
    // x = 123 gives 10 + 123 / 200 = 10.615, so a seek snapped to a downbeat would fail the
    // comparison.
    QTest::mouseClick(bar.ruler(), Qt::LeftButton, {}, QPoint(123, 10));
    EXPECT_EQ(seeks, (QList<double>{10.615}));

    drag({100, 150, 333});
    // While the button is down the ruler only holds the position, 10 + 333 / 200 = 11.665. The
    // spoken text rounds it to 12, but the seek sent on release keeps the fraction.
    EXPECT_EQ(bar.ruler()->dragDownbeat(), 11.665);
    EXPECT_TRUE(bar.ruler()->drawnKeys().contains(QStringLiteral("roll_ruler_scrub")));
    EXPECT_EQ(bar.ruler()->describe(), QStringLiteral("Release to jump to downbeat 12"));
    QTest::mouseRelease(bar.ruler(), Qt::LeftButton, {}, QPoint(333, 10));
    EXPECT_EQ(seeks, (QList<double>{10.615, 11.665}));
    EXPECT_FALSE(bar.ruler()->dragDownbeat());
}

TEST_F(RollRulerTest, ACancelledDragSendsNothing)
{
    drag({100, 300});
    // Escape drops the held position at once. The release that follows still reaches the ruler,
    // and it must not be taken for the end of a drag or for a tap.
    QTest::keyClick(bar.ruler(), Qt::Key_Escape);
    EXPECT_FALSE(bar.ruler()->dragDownbeat());
    QTest::mouseRelease(bar.ruler(), Qt::LeftButton, {}, QPoint(300, 10));
    EXPECT_TRUE(seeks.isEmpty());
}

TEST_F(RollRulerTest, NothingLeftOfTheMixStart)
{
    viewport.setView(RollViewport(1, false, -0.5));
    // x = 20 lies at -0.5 + 20 / 200 = -0.4, before the mix starts, so the seek is clamped to 0.
    QTest::mouseClick(bar.ruler(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(seeks, (QList<double>{0}));
}

TEST_F(RollRulerTest, DrawsLabelsMinutesAndThePlayhead)
{
    viewport.setView(RollViewport(0.25, false, 25));  // 50 px a downbeat: downbeats 25 … 45
    // Downbeat 30 sits at (30 - 25) * 50 = 250 px, and the first minute mark falls on the same
    // place.
    const QStringList keys = bar.ruler()->drawnKeys();
    EXPECT_TRUE(keys.contains(QStringLiteral("roll_ruler_db_30"))) << "clear of the lane chips";
    EXPECT_TRUE(keys.contains(QStringLiteral("roll_ruler_minute_1"))) << "120 bpm: 30 downbeats a minute";
    EXPECT_FALSE(keys.contains(QStringLiteral("roll_ruler_playhead"))) << "the playhead at 11 is off the bar";
    // The first list is a snapshot, so the keys are asked for again after the playhead moves to
    // 30.
    playhead.publish(30);
    EXPECT_TRUE(bar.ruler()->drawnKeys().contains(QStringLiteral("roll_ruler_playhead")));
}

TEST_F(RollRulerTest, LabelsAreWrittenWholeNeitherUnderTheLaneChipsNorCutByTheRightEdge)
{
    // 200 px a downbeat from downbeat 0, labels at x = 0, 200, …: "5" at x = 1000 keeps the last 8 px free,
    // but written 3 px right of its tick it would run past the edge of a 1008 px bar.
    viewport.setView(RollViewport(1, false, 0));
    bar.resize(1008, RollRulerBar::kHeight);
    struct Case {
        const char* name;
        bool interactive;
        bool zeroShown;
    };
    for (const Case& c : {Case{"host, with lane chips", true, false}, Case{"guest, no chips", false, true}}) {
        SCOPED_TRACE(c.name);
        // Only the interactive flag matters here, so the fixture's callbacks are replaced by empty
        // ones. With chips shown, the label at x = 0 would lie under them and is left out; without
        // chips it is drawn.
        bar.setInteractive(c.interactive, {}, {});
        const QStringList keys = bar.ruler()->drawnKeys();
        EXPECT_EQ(keys.contains(QStringLiteral("roll_ruler_db_0")), c.zeroShown);
        EXPECT_TRUE(keys.contains(QStringLiteral("roll_ruler_db_4")));
        EXPECT_FALSE(keys.contains(QStringLiteral("roll_ruler_db_5"))) << "it would be cut by the edge";
    }
}

TEST_F(RollRulerTest, AccessibilityReadsTheViewAndJumps)
{
    // Qt keeps ownership of the interface it returns, so the test must not delete it.
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(bar.ruler());
    ASSERT_TRUE(node);
    EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("Timeline ruler"));
    EXPECT_EQ(node->text(QAccessible::Value), QStringLiteral("Showing downbeats 10 to 15"));
    QAccessibleActionInterface* actions = node->actionInterface();
    ASSERT_TRUE(actions);
    // The press action aims at the middle of the view, (10 + 15) / 2 = 12.5. The description
    // rounds that to 13, while the seek below is the exact 12.5.
    EXPECT_EQ(actions->localizedActionDescription(QAccessibleActionInterface::pressAction()),
              QStringLiteral("jump to downbeat 13"));
    actions->doAction(QAccessibleActionInterface::pressAction());
    // Scroll left seeks to 15, the right end of the view, and scroll right to 10, its left end.
    actions->doAction(QAccessibleActionInterface::scrollLeftAction());
    actions->doAction(QAccessibleActionInterface::scrollRightAction());
    EXPECT_EQ(seeks, (QList<double>{12.5, 15, 10}));

    bar.setInteractive(false);
    // The same action interface is asked again, so the names have to follow the bar's current
    // state.
    EXPECT_TRUE(actions->actionNames().isEmpty());
    QTest::mouseClick(bar.ruler(), Qt::LeftButton, {}, QPoint(123, 10));
    EXPECT_EQ(seeks.size(), 3) << "a guest cannot seek";
}

TEST_F(RollRulerTest, LaneChipsAskForALaneAndShowTheActiveOne)
{
    auto* line = bar.findChild<RollLaneChip*>(QStringLiteral("roll_lane_chip_line"));
    auto* main = bar.findChild<RollLaneChip*>(QStringLiteral("roll_lane_chip_main"));
    ASSERT_TRUE(line && main);
    EXPECT_TRUE(main->isChecked());
    EXPECT_EQ(line->accessibleName(), QStringLiteral("Line vocals lane"));
    // A tap only asks for the lane through the callback. The checked state follows the store, so
    // it changes when the test sets the active lane there itself.
    QTest::mouseClick(line, Qt::LeftButton);
    EXPECT_EQ(laneTaps, QStringList{QStringLiteral("line")});
    EXPECT_FALSE(line->isChecked()) << "until the store says so";
    store.setActiveLaneOptimistic(QStringLiteral("line"));
    EXPECT_TRUE(line->isChecked());

    bar.setInteractive(false);
    EXPECT_FALSE(line->isVisible()) << "a guest has no chips";
}

}  // namespace
