/*
 * Drives the advisory widgets from a store on a virtual clock, and once more with null stores. The
 * card is shown before visibility is checked, because a child's isVisible is false while its
 * parent is hidden. The loss notice appears when the store records a loss and hides when clock
 * time ends the advisory.
 */
#include "widgets/mix/mix_quality_supply_notice.h"
#include "widgets/mix/overlay_loss_notice.h"
#include "widgets/mix/pool_rebuild_marker.h"

#include "platform/virtual_clock.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(AdvisoryNotices, TheOverlayLossLineShowsWhileTheAdvisoryLastsAndTakesNoSpaceOtherwise)
{
    VirtualClock clock;
    MixStore store(clock);
    QWidget card;
    auto* column = new QVBoxLayout(&card);
    auto* notice = new OverlayLossNotice(&store, &card);
    column->addWidget(notice);
    card.show();

    EXPECT_FALSE(notice->isVisible());
    store.recordOverlayLoss(3, 3);
    ASSERT_TRUE(notice->isVisible());
    EXPECT_EQ(card.findChild<QWidget*>(QStringLiteral("overlay-loss-advisory")), notice);
    EXPECT_EQ(notice->label()->text(), *store.overlayLossAdvisory());
    EXPECT_EQ(notice->label()->textFormat(), Qt::PlainText);

    // The 45 seconds pass at once on the virtual clock. The ASSERT first makes sure the store has
    // dropped its advisory, so the next check is about the notice.
    clock.advanceMs(45'000);
    ASSERT_FALSE(store.overlayLossAdvisory());
    EXPECT_FALSE(notice->isVisible());
}

TEST(AdvisoryNotices, WithoutTheirStoresTheNoticesShowNothingAndTheMarkerCarriesItsLabel)
{
    QWidget card;
    auto* column = new QVBoxLayout(&card);
    column->addWidget(new MixQualitySupplyNotice(nullptr, &card));
    column->addWidget(new OverlayLossNotice(nullptr, &card));
    auto* marker = new PoolRebuildMarker(13, QStringLiteral("main-source-rebuilding"), &card);
    column->addWidget(marker);
    card.show();

    // findChild reaches hidden widgets too, so this finds the notice by its key and then shows
    // that it stays hidden.
    EXPECT_FALSE(card.findChild<QWidget*>(MixQualitySupplyNotice::kKey)->isVisible());
    EXPECT_FALSE(card.findChild<QWidget*>(OverlayLossNotice::kKey)->isVisible());
    EXPECT_EQ(card.findChild<QWidget*>(QStringLiteral("main-source-rebuilding")), marker);
    EXPECT_EQ(marker->size(), QSize(13, 13));
    EXPECT_EQ(marker->accessibleName(), QStringLiteral("Updating the mix source"));
}

}  // namespace
