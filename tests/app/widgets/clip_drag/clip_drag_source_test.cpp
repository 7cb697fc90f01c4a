/*
 * Checks when a press on a row turns into a clip drag: by distance for the mouse, by holding time
 * for touch. The source under test reports into a session shared by the whole process, and a
 * feedback widget appears in the window while the drag runs. Time comes from a virtual clock, so
 * holds take no real waiting.
 */
#include "widgets/clip_drag/clip_drag_source.h"

#include "platform/virtual_clock.h"
#include "support/mouse_events.h"
#include "widgets/clip_drag/clip_drag_feedback.h"
#include "widgets/clip_drag/clip_drag_session.h"

#include <QApplication>
#include <QPointingDevice>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class ClipDragSourceTest : public ::testing::Test {
protected:
    ClipDragSourceTest()
    {
        window.resize(400, 300);
        row = new QWidget(&window);
        row->setGeometry(0, 0, 400, 60);
        source = new ClipDragSource(
            row, [](const QPoint&) { return std::optional<ClipDragData>(ClipDragData{QStringLiteral("c1"), QStringLiteral("Song"), {}}); },
            clock);
        window.show();
    }
    // The session outlives each test, so a drag left open by a failed assertion is ended here.
    ~ClipDragSourceTest() override { ClipDragSession::instance().end(); }

    void mouse(QEvent::Type type, QPointF pos)
    {
        TestSupport::sendMouse(row, type, pos);
    }

    VirtualClock clock;
    QWidget window;
    QWidget* row;
    ClipDragSource* source;
};

TEST_F(ClipDragSourceTest, MouseStartsAfterMoreThanEightPixels)
{
    mouse(QEvent::MouseButtonPress, QPointF(20, 20));
    // From 20 to 28 is exactly 8 pixels, which is not enough; 28.1 makes it 8.1 and starts the
    // drag.
    mouse(QEvent::MouseMove, QPointF(28, 20));
    EXPECT_FALSE(source->dragging());
    EXPECT_FALSE(ClipDragSession::instance().data());
    mouse(QEvent::MouseMove, QPointF(28.1, 20));
    ASSERT_TRUE(source->dragging());
    EXPECT_EQ(ClipDragSession::instance().data()->clipId, QStringLiteral("c1"));
    ClipDragFeedback* feedback = window.findChild<ClipDragFeedback*>(QStringLiteral("clip_drag_feedback"));
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(feedback->width(), ClipDragFeedback::kWidth);
    // The row sits at the window's origin, so row and window coordinates agree, and 28.1 becomes
    // the whole pixel 28.
    EXPECT_EQ(feedback->pos(), QPoint(28, 20) + ClipDragFeedback::kOffset);
    mouse(QEvent::MouseButtonRelease, QPointF(28.1, 20));
    EXPECT_FALSE(ClipDragSession::instance().data());
    EXPECT_EQ(window.findChild<ClipDragFeedback*>(QStringLiteral("clip_drag_feedback")), nullptr);
}

TEST_F(ClipDragSourceTest, TouchStartsAfterAHalfSecondHold)
{
    QPointingDevice* touch = QTest::createTouchDevice();
    // The temporary touch sequence sends its event when it is destroyed at the end of the
    // statement.
    QTest::touchEvent(row, touch).press(0, QPoint(20, 20));
    clock.advanceMs(400);
    EXPECT_FALSE(source->dragging());
    QTest::touchEvent(row, touch).release(0, QPoint(20, 20));
    // 400 and 200 ms add up to 600, past the 500 ms hold, so this shows that the release cancelled
    // the wait.
    clock.advanceMs(200);
    EXPECT_FALSE(source->dragging());
    EXPECT_FALSE(ClipDragSession::instance().data());

    QTest::touchEvent(row, touch).press(0, QPoint(20, 20));
    clock.advanceMs(500);
    EXPECT_TRUE(source->dragging());
    EXPECT_TRUE(ClipDragSession::instance().data());
    QTest::touchEvent(row, touch).release(0, QPoint(20, 20));
    EXPECT_FALSE(ClipDragSession::instance().data());
}

}  // namespace
