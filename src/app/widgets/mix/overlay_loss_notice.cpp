/*
 * Passes the store's overlay-loss advisory to the base class at construction and again whenever
 * the counters change.
 */
#include "widgets/mix/overlay_loss_notice.h"

#include "state/mix_store.h"

OverlayLossNotice::OverlayLossNotice(MixStore* store, QWidget* parent)
    : AdvisoryNotice(kKey, parent)
    , _store(store)
{
    if (store)
        connect(store, &MixStore::countersChanged, this, &OverlayLossNotice::refresh);
    refresh();
}

void OverlayLossNotice::refresh()
{
    showAdvisory(_store ? _store->overlayLossAdvisory() : std::nullopt);
}
