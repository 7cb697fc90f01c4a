/*
 * Shows a failure notice when the store's decode failure total rises above the last one seen.
 * setStore takes the current total as the baseline, so older failures stay silent.
 */
#include "widgets/mix/stem_decode_failure_toast.h"

#include "state/mix_store.h"
#include "widgets/mix/host_diagnostics_action.h"
#include "widgets/overlay/overlay_host.h"

StemDecodeFailureToast::StemDecodeFailureToast(MixStore* store, SupportServices* services, QWidget* parent)
    : StoreToast(parent)
    , _services(services)
{
    setStore(store);
}

void StemDecodeFailureToast::setStore(MixStore* store)
{
    _store = store;
    subscribe(store, &MixStore::countersChanged);
    if (store)
        _seenTotal = store->stemDecodeFailureTotal();
}

void StemDecodeFailureToast::onStoreChanged()
{
    if (_store->stemDecodeFailureTotal() <= _seenTotal)
        return;
    // Moved on before the host lookup, so a failure that finds no host is spent. A rise from 3 to
    // 7 gives one notice, not four.
    _seenTotal = _store->stemDecodeFailureTotal();
    OverlayHost* host = messenger();
    if (!host)
        return;
    host->removeCurrentSnackBar();
    SnackBar snackBar;
    snackBar.message = QStringLiteral("Part of the mix is silent because a song couldn't be read.");
    snackBar.key = kSnackBarKey;
    snackBar.background = Palette::kFailureSnackBar;
    snackBar.durationMs = kDurationMs;
    snackBar.action = hostDiagnosticsAction(*host, *_store, _services);
    host->showSnackBar(std::move(snackBar));
}
