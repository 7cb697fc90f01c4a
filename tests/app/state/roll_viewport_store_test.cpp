/*
 * Checks that a new viewport store starts in the follow view and that setView notifies even when
 * the value equals the current one.
 */
#include "state/roll_viewport_store.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(RollViewportStoreTest, StartsFollowingAndNotifiesOnEverySet)
{
    RollViewportStore store;
    EXPECT_EQ(store.view(), RollViewport::followView());
    QSignalSpy changed(&store, &ChangeNotifier::changed);
    store.setView(RollViewport::followView());
    store.setView(RollViewport(2, false, 3));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(store.view(), RollViewport(2, false, 3));
}

}  // namespace
