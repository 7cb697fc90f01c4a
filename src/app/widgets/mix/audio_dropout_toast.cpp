/*
 * Compares the store's running dropout and stall counts with the last ones seen, so a notification
 * leads to a snack bar only when a count has grown. setStore takes the baseline, and
 * onStoreChanged moves it on before looking for an overlay host, so an event that finds no host is
 * not shown later.
 */
#include "widgets/mix/audio_dropout_toast.h"

#include "state/mix_store.h"
#include "widgets/overlay/overlay_host.h"

AudioDropoutToast::AudioDropoutToast(MixStore* store, QWidget* parent)
    : StoreToast(parent)
{
    setStore(store);
}

void AudioDropoutToast::setStore(MixStore* store)
{
    _store = store;
    subscribe(store, &MixStore::countersChanged);
    if (store)
        rememberCounts();
}

void AudioDropoutToast::rememberCounts()
{
    _seenDropouts = _store->audioDropoutCount();
    _seenStalls = _store->backpressure().backboneStallCount();
}

void AudioDropoutToast::onStoreChanged()
{
    const MixStore& store = *_store;
    const bool dropout = store.audioDropoutCount() > _seenDropouts;
    const bool stallBegan = store.backpressure().backboneStallCount() > _seenStalls;
    // A stall that began for another reason is spent, even if its reason changes later.
    if (stallBegan)
        _seenStalls = store.backpressure().backboneStallCount();
    const bool exhausted = store.mainScopeExhausted();
    if (!dropout && !(stallBegan && exhausted))
        return;
    rememberCounts();
    OverlayHost* host = messenger();
    if (!host)
        return;
    host->removeCurrentSnackBar();
    SnackBar snackBar;
    snackBar.key = kSnackBarKey;
    // A plain dropout also takes this branch while the scope is exhausted, and so gets the longer
    // notice.
    if (exhausted) {
        snackBar.message = store.connectionClass() == ConnectionClass::host
                               ? QStringLiteral("The mix can't continue with your Main songs. Pick more playlists for Main "
                                                "songs, or choose Everything.")
                               : QStringLiteral("The mix ran out of songs to play. The host can add more.");
        snackBar.durationMs = kExhaustedDurationMs;
    } else {
        snackBar.message = QStringLiteral("The mix went silent for a moment. Rebuilding that part now.");
        snackBar.durationMs = kDropoutDurationMs;
    }
    host->showSnackBar(std::move(snackBar));
}
