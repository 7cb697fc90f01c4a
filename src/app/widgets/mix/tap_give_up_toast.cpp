/*
 * Watches three running counts and turns a rise in any of them into one snack bar. onStoreChanged
 * swaps in the new counts and hands the old ones to snackBarFor, which compares them with the
 * store to pick the message. _onScreen holds back further notices from the moment one is queued
 * until its snack bar closes.
 */
#include "widgets/mix/tap_give_up_toast.h"

#include "generated/product_copy.h"
#include "state/mix_store.h"
#include "widgets/mix/host_diagnostics_action.h"
#include "widgets/mix/tap_outcome_copy.h"
#include "widgets/overlay/overlay_host.h"

TapGiveUpToast::TapGiveUpToast(MixStore* store, SupportServices* services, QWidget* parent)
    : StoreToast(parent)
    , _services(services)
{
    setStore(store);
}

void TapGiveUpToast::setStore(MixStore* store)
{
    _store = store;
    subscribe(store, &MixStore::countersChanged);
    if (store)
        _seen = currentCounts();
}

TapGiveUpToast::Counts TapGiveUpToast::currentCounts() const
{
    return {_store->tapGiveUpCount(), _store->expectedRefusalCount(), _store->hostHoldingCount()};
}

void TapGiveUpToast::onStoreChanged()
{
    const Counts now = currentCounts();
    if (now.giveUps <= _seen.giveUps && now.refusals <= _seen.refusals && now.holdings <= _seen.holdings)
        return;
    // The baseline moves even when nothing is shown below, so taps passed over now do not surface
    // after the snack bar closes.
    const Counts before = std::exchange(_seen, now);
    if (_onScreen)
        return;
    OverlayHost* host = messenger();
    if (!host)
        return;
    // Set before the snack bar is handed over, so its closing callback cannot be overwritten by a
    // later true.
    _onScreen = true;
    SnackBar snackBar = snackBarFor(before, *host);
    // The snack bar can outlive this notice, so the callback holds a guarded pointer.
    snackBar.onClosed = [self = QPointer<TapGiveUpToast>(this)] {
        if (self)
            self->_onScreen = false;
    };
    host->showSnackBar(std::move(snackBar));
}

SnackBar TapGiveUpToast::snackBarFor(const Counts& before, OverlayHost& host) const
{
    const MixStore& store = *_store;
    SnackBar snackBar;
    snackBar.key = kSnackBarKey;
    snackBar.durationMs = kDurationMs;
    // When several counts grew at once, a give-up wins over a refusal, and a refusal over a
    // holding. Going from 2 give-ups and 1 refusal to 3 and 2 shows just the give-up.
    if (store.tapGiveUpCount() > before.giveUps && store.lastGiveUp()) {
        const MixStore::TapGiveUp& giveUp = *store.lastGiveUp();
        snackBar.message = tapOutcomeMessage(giveUp.action, giveUp.cause, giveUp.refusal);
        snackBar.background = Palette::kFailureSnackBar;
        snackBar.action = hostDiagnosticsAction(host, store, _services);
    } else if (store.expectedRefusalCount() > before.refusals && store.lastExpectedRefusal()) {
        const MixStore::ExpectedRefusal& refusal = *store.lastExpectedRefusal();
        snackBar.message = tapOutcomeMessage(refusal.action, QStringLiteral("refused"), refusal.refusal);
    } else {
        snackBar.message = ProductCopy::tapOutcomeHolding(tapActionLabel(store.lastHostHoldingAction().value_or(QString())));
    }
    return snackBar;
}
