#include "state/mix_store.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(MixStoreTest, StartsDisconnected)
{
    const MixStore store;
    EXPECT_EQ(store.wsStatus(), QStringLiteral("disconnected"));
    EXPECT_FALSE(store.isConnected());
}

TEST(MixStoreTest, SetWsStatusNotifiesOnEveryCallAlsoWhenUnchanged)
{
    MixStore store;
    QSignalSpy changed(&store, &MixStore::changed);
    store.setWsStatus(QStringLiteral("connected"));
    store.setWsStatus(QStringLiteral("connected"));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(store.isConnected());

    store.setWsStatus(QStringLiteral("reconnecting"));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_FALSE(store.isConnected());
}

TEST(MixStoreTest, OnlyTheExactConnectedTextCountsAsConnected)
{
    MixStore store;
    store.setWsStatus(QStringLiteral("Connected"));
    EXPECT_FALSE(store.isConnected());
}

}  // namespace
