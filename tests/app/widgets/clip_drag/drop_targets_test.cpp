/*
 * Checks the two places a dragged clip can be dropped: between the rows of a track list and on a
 * playlist row. Tests drive the shared session with global positions through begin, move and
 * release, and the targets answer with a slot, a marker line or a hover state. A drop calls a
 * handler that returns a coroutine task, and a target can stay busy until that task ends.
 */
#include "widgets/clip_drag/clip_drag_session.h"
#include "widgets/clip_drag/playlist_drop_target.h"
#include "widgets/clip_drag/track_insert_target.h"

#include "platform/clock.h"
#include "support/task_runner.h"

#include <QListView>
#include <QStringListModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const ClipDragData kSong{QStringLiteral("c9"), QStringLiteral("Song"), QStringLiteral("Artist")};

// Completes without suspending, for drops whose handler has nothing to wait for.
QCoro::Task<> done()
{
    co_return;
}

// Finishes once `*released` holds, looking every few milliseconds.
QCoro::Task<> holdUntil(const bool* released)
{
    // The flag is read through a pointer after each sleep, so it has to stay alive until this loop
    // ends.
    while (!*released)
        co_await Clock::system().sleep(5);
}

class TrackInsertTargetTest : public ::testing::Test {
protected:
    TrackInsertTargetTest()
        : model(QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")})
    {
        list.setModel(&model);
        list.setUniformItemSizes(true);
        list.resize(300, 300);
        target = new TrackInsertTarget(&list, [this](ClipDragData data, int position) {
            inserted.append({data.clipId, position});
            return done();
        });
        list.show();
        // The rows' rectangles are used to aim the pointer, so the list has to be laid out and on
        // screen first.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&list));
    }
    ~TrackInsertTargetTest() override { ClipDragSession::instance().end(); }

    // A share of 0 is the top of the row and 1 its bottom, so 0.25 aims at the upper half and 0.75
    // at the lower.
    QPoint globalIn(int row, double share) const
    {
        const QRect rect = list.visualRect(model.index(row, 0));
        return list.viewport()->mapToGlobal(QPoint(rect.center().x(), rect.top() + int(rect.height() * share)));
    }

    QStringListModel model;
    QListView list;
    TrackInsertTarget* target;
    QList<std::pair<QString, int>> inserted;
};

TEST(TrackInsertSlotTest, UpperHalfBeforeLowerHalfAfter)
{
    EXPECT_EQ(TrackInsertTarget::slotFor(2, 40, 19.9), 2);
    // The middle of a 40 pixel row is 20 and belongs to the lower half: 19.9 gives slot 2, 20
    // gives slot 3. A row without height has no slot.
    EXPECT_EQ(TrackInsertTarget::slotFor(2, 40, 20), 3);
    EXPECT_FALSE(TrackInsertTarget::slotFor(2, 0, 5));
}

TEST_F(TrackInsertTargetTest, LineShowsWhereTheSongGoesAndTheDropInsertsThere)
{
    ClipDragSession& session = ClipDragSession::instance();
    session.begin(kSong);
    session.move(globalIn(2, 0.25));
    EXPECT_EQ(target->slot(), 2);
    // The line's name holds the row under the pointer and then the slot, so the same row gives 2_2
    // above its middle and 2_3 below.
    EXPECT_NE(list.viewport()->findChild<QWidget*>(QStringLiteral("track_insert_line_2_2")), nullptr);
    session.move(globalIn(2, 0.75));
    EXPECT_EQ(target->slot(), 3);
    QWidget* line = list.viewport()->findChild<QWidget*>(QStringLiteral("track_insert_line_2_3"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    session.release(globalIn(2, 0.75));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !inserted.isEmpty(); }));
    EXPECT_EQ(inserted.first(), std::make_pair(QStringLiteral("c9"), 3));
    EXPECT_FALSE(target->slot());
}

TEST_F(TrackInsertTargetTest, AListOutOfItsOwnOrderTakesNoInsert)
{
    target->setEnabled(false);
    ClipDragSession& session = ClipDragSession::instance();
    session.begin(kSong);
    session.move(globalIn(2, 0.75));
    EXPECT_FALSE(target->slot());
    EXPECT_EQ(list.viewport()->findChild<QWidget*>(QStringLiteral("track_insert_line_2_3")), nullptr);
    session.release(globalIn(2, 0.75));
    // An insert could arrive late, so the event loop runs for a while before its absence is
    // checked.
    TestSupport::settleFor(20);
    EXPECT_TRUE(inserted.isEmpty());
}

TEST(PlaylistDropTargetTest, RefusesASecondDropWhileTheFirstRuns)
{
    QWidget row;
    row.resize(200, 40);
    int drops = 0;
    bool release = false;
    auto* target = new PlaylistDropTarget(&row, [&](ClipDragData) {
        ++drops;
        return holdUntil(&release);
    });
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    ClipDragSession& session = ClipDragSession::instance();
    const QPoint inside = row.mapToGlobal(QPoint(10, 10));
    session.begin(kSong);
    session.move(inside);
    EXPECT_TRUE(target->hovering());
    session.release(inside);
    EXPECT_FALSE(target->hovering());
    EXPECT_TRUE(target->dropping());
    // The second drop comes while the first task still waits on the flag, so the handler is not
    // called again.
    session.begin(kSong);
    session.release(inside);
    EXPECT_EQ(drops, 1);
    release = true;
    // The task reads a local flag, so the test stays until the drop has ended.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !target->dropping(); }));
}

}  // namespace
