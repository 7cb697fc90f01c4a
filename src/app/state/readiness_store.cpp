/*
 * Merges readiness news from three sources into one set of counts and flags. Replies and snapshots
 * overwrite the counts they carry and always notify, while library rows are compared song by song
 * and notify only on a change. A count that a source does not carry keeps its earlier value.
 */
#include "state/readiness_store.h"

#include "models/library/clip_mix_readiness.h"
#include "models/library/readiness_rollup.h"
#include "models/library/readiness_snapshot.h"

ReadinessStore::ReadinessStore(QObject* parent)
    : ChangeNotifier(parent)
{
}

void ReadinessStore::ingestReadinessReply(const ReadinessRollup& rollup)
{
    _total = rollup.total;
    // With onlyTotal set, the other counts and _hydrated stay as they were, so counts from an
    // earlier full reply survive.
    if (!rollup.onlyTotal) {
        _metadataReady = rollup.metadataReady;
        _mixReady = rollup.mixReady;
        _lyricsComplete = rollup.lyricsComplete;
        _lyricsPending = rollup.lyricsPending;
        _lyricsFailed = rollup.lyricsFailed;
        _errored = rollup.errored;
        if (rollup.mainReady)
            _mainReady = rollup.mainReady;
        _hydrated = true;
    }
    _warming = rollup.warming;
    notifyChanged();
}

void ReadinessStore::ingestRollupSnapshot(const ReadinessSnapshot& snapshot)
{
    _total = snapshot.total;
    _metadataReady = snapshot.metadataReady;
    _mixReady = snapshot.mixReady;
    // An absent main count means no news, not zero. The lyrics and error counts are not touched
    // here at all.
    if (snapshot.mainReady)
        _mainReady = snapshot.mainReady;
    _hydrated = true;
    _warming = false;
    notifyChanged();
}

void ReadinessStore::ingestLibraryReadiness(const QList<ClipMixReadiness>& rows)
{
    bool changed = false;
    for (const ClipMixReadiness& row : rows) {
        const auto found = _clipMixReady.constFind(row.clipId);
        // A song seen for the first time counts as a change even when its value is false, since
        // absent and false differ to readers of the map.
        if (found != _clipMixReady.cend() && *found == row.mixReady)
            continue;
        _clipMixReady.insert(row.clipId, row.mixReady);
        changed = true;
    }
    if (changed)
        notifyChanged();
}

void ReadinessStore::reset()
{
    const bool initial = _total == 0 && _metadataReady == 0 && _mixReady == 0 && _lyricsComplete == 0
                         && _lyricsPending == 0 && _lyricsFailed == 0 && _errored == 0 && !_mainReady && !_hydrated
                         && !_warming && _clipMixReady.isEmpty();
    if (initial)
        return;
    _total = _metadataReady = _mixReady = _lyricsComplete = _lyricsPending = _lyricsFailed = _errored = 0;
    _mainReady.reset();
    _hydrated = false;
    _warming = false;
    _clipMixReady.clear();
    notifyChanged();
}
