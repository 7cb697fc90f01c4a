/*
 * Passes the store's pool advisory to the base class at construction and again on each change
 * signal.
 */
#include "widgets/mix/mix_quality_supply_notice.h"

#include "state/mix_status_store.h"

MixQualitySupplyNotice::MixQualitySupplyNotice(MixStatusStore* store, QWidget* parent)
    : AdvisoryNotice(kKey, parent)
    , _store(store)
{
    if (store)
        connect(store, &MixStatusStore::changed, this, &MixQualitySupplyNotice::refresh);
    // Shows an advisory the store already holds.
    refresh();
}

void MixQualitySupplyNotice::refresh()
{
    showAdvisory(_store ? _store->poolAdvisory() : std::nullopt);
}
