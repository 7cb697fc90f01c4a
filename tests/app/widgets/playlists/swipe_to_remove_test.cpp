/*
 * Sends made-up mouse drags to a list of three rows and records which ids the swipe handler
 * reports as removed. One callback turns a row into its id and the other appends that id to a
 * list. The model itself is left alone, so the rows keep their places between swipes.
 */
#include "widgets/playlists/swipe_to_remove.h"
#include "support/mouse_events.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QStringListModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class SwipeToRemoveTest : public ::testing::Test {
protected:
    SwipeToRemoveTest()
        : model(QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
    {
        list.setModel(&model);
        list.resize(300, 200);
        new SwipeToRemove(
            &list, [this](int row) { return std::optional<QString>(model.index(row, 0).data().toString()); },
            [this](const QString& clipId) { removed.append(clipId); });
        list.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&list));
    }

    // Presses 10 px inside the row's right edge and moves in two steps, so the band can be looked
    // up while the button is still down. With dx -150 the moves end at -75 and -150.
    void swipe(int row, int dx)
    {
        const QRect rect = list.visualRect(model.index(row, 0));
        const QPoint start(rect.right() - 10, rect.center().y());
        send(QEvent::MouseButtonPress, start);
        send(QEvent::MouseMove, start + QPoint(dx / 2, 0));
        // The band's name ends in the row's text, so row 1 gives "open_playlist_dismiss_b".
        midSwipeBand = list.viewport()->findChild<QLabel*>(QStringLiteral("open_playlist_dismiss_") + model.index(row, 0).data().toString());
        midSwipeShown = midSwipeBand && midSwipeBand->isVisible();
        send(QEvent::MouseMove, start + QPoint(dx, 0));
        send(QEvent::MouseButtonRelease, start + QPoint(dx, 0));
    }

    void send(QEvent::Type type, QPoint pos)
    {
        TestSupport::sendMouse(list.viewport(), type, pos);
    }

    QStringListModel model;
    QListView list;
    QStringList removed;
    QLabel* midSwipeBand = nullptr;
    bool midSwipeShown = false;
};

TEST_F(SwipeToRemoveTest, ASwipeTowardsTheStartRemovesTheRow)
{
    swipe(1, -150);
    EXPECT_TRUE(midSwipeShown);
    EXPECT_EQ(removed, QStringList{QStringLiteral("b")});
    EXPECT_FALSE(midSwipeBand->isVisible());
}

TEST_F(SwipeToRemoveTest, AShortOrRightwardSwipeRemovesNothing)
{
    // Both swipes add to the same list: 40 px is too short, and 150 px goes the wrong way.
    swipe(1, -40);
    swipe(1, 150);
    EXPECT_TRUE(removed.isEmpty());
}

}  // namespace
