/*
 * Shows curation writes before the engine answers and sorts out the result afterwards. The three
 * setters build a change set and hand it to mutateCuration(), which applies it to the list,
 * notifies, waits for the sender and lets settle() decide which record to show. _writes keeps, for
 * songs with writes in flight, the record to fall back on; replaceClips() refreshes it while
 * writes wait. Write numbers rise across all songs, so a higher number is a later write.
 */
#include "state/library/library_store.h"

#include "utils/app_log.h"
#include "utils/failure_copy.h"

#include <QPointer>

#include <algorithm>
#include <QCoroTask>
#include <nlohmann/json.hpp>

namespace {

const QString kLibraryTag = QStringLiteral("library");

}  // namespace

LibraryStore::LibraryStore(ConnectedProbe connected, QObject* parent)
    : ChangeNotifier(parent)
    , _connected(std::move(connected))
{
}

int LibraryStore::indexOf(const QString& clipId) const
{
    for (int index = 0; index < _clips.size(); ++index) {
        if (_clips.at(index).clipId == clipId)
            return index;
    }
    return -1;
}

std::optional<ClipFeatures> LibraryStore::clipById(const QString& clipId) const
{
    const int index = indexOf(clipId);
    if (index < 0)
        return std::nullopt;
    return _clips.at(index);
}

std::optional<ClipFeatures> LibraryStore::selectedClip() const
{
    if (!_selectedClipId)
        return std::nullopt;
    return clipById(*_selectedClipId);
}

// The id is not checked against the list, so selectedClip() can answer none while an id is
// selected.
void LibraryStore::setSelectedClipId(std::optional<QString> clipId)
{
    if (_selectedClipId == clipId)
        return;
    _selectedClipId = std::move(clipId);
    emit selectionChanged();
}

void LibraryStore::replaceClips(std::optional<QList<ClipFeatures>> clips, std::optional<qint64> totalInLibrary)
{
    if (!clips) {
        notifyChanged();
        return;
    }
    ++_revision;
    _clips = std::move(*clips);
    // Read after the move, so the fallback counts the new list.
    _totalInLibrary = totalInLibrary.value_or(_clips.size());
    // The new list is what the engine holds now; writes still in flight settle against it.
    for (auto it = _writes.begin(); it != _writes.end();) {
        const int index = indexOf(it.key());
        if (index < 0) {
            it = _writes.erase(it);
            continue;
        }
        it->confirmed = _clips.at(index);
        ++it;
    }
    notifyChanged();
}

void LibraryStore::recordLoadFailure(const QString&)
{
    notifyChanged();
}

QCoro::Task<bool> LibraryStore::setClipTags(QString clipId, QStringList tags, Sender sender)
{
    ClipFeatures::CurationChanges changes;
    changes.tags = std::move(tags);
    return mutateCuration(std::move(clipId), std::move(changes), std::move(sender));
}

QCoro::Task<bool> LibraryStore::setClipRating(QString clipId, std::optional<qint64> rating, Sender sender)
{
    ClipFeatures::CurationChanges changes;
    changes.rating = rating;
    // An empty rating alone would read as no change, so clearing needs its own flag.
    changes.clearRating = !rating.has_value();
    return mutateCuration(std::move(clipId), std::move(changes), std::move(sender));
}

QCoro::Task<bool> LibraryStore::setClipMetadataEdit(QString clipId, OrderedJson edits, Sender sender)
{
    ClipFeatures::CurationChanges changes;
    changes.metadataEdits = std::move(edits);
    return mutateCuration(std::move(clipId), std::move(changes), std::move(sender));
}

void LibraryStore::clearCurationError()
{
    _curationError.reset();
    _curationErrorCause.reset();
}

// The arguments are taken by value because the coroutine still uses them after a wait, when the
// caller's own may be gone.
QCoro::Task<bool> LibraryStore::mutateCuration(QString clipId, ClipFeatures::CurationChanges changes, Sender sender)
{
    const int index = indexOf(clipId);
    if (index < 0) {
        _curationError = kNotLoaded;
        co_return false;
    }
    QPointer<LibraryStore> self(this);
    const qint64 write = ++_writeCount;
    auto found = _writes.find(clipId);
    // The fallback is the record before the first waiting write. A later write keeps it, since the
    // list already shows a change the engine has not confirmed.
    if (found == _writes.end())
        found = _writes.insert(clipId, SongWrites{_clips.at(index), {}, 0});
    found->pending.append(write);

    clearCurationError();
    _clips[index] = _clips.at(index).copyWith(changes);
    notifyChanged();

    const bool connected = _connected && _connected();
    QCoro::Task<EngineResult<void>> request = sender();
    const EngineResult<void> written = co_await std::move(request);
    // The store may be destroyed during the wait; none of its members may be touched before this
    // check.
    if (!self)
        co_return false;
    const bool succeeded = written.ok();
    // A refusal keeps the host's sentence; a failure is worded by whether the engine is connected
    // now, not when the write began.
    if (!succeeded && written.error().isRefusal())
        self->recordRefusal(clipId, written.error());
    else if (!succeeded)
        self->recordFailure(clipId, written.error(), self->_connected ? self->_connected() : connected);
    if (self->settle(clipId, write, succeeded, changes))
        self->notifyChanged();
    co_return succeeded;
}

void LibraryStore::recordRefusal(const QString& clipId, const EngineFailure& refusal)
{
    _curationError = refusal.sentence();
    _curationErrorCause.reset();
    AppLog::w(kLibraryTag, QStringLiteral("curation write refused"),
              clipId + QStringLiteral(": ") + _curationError.value_or(QStringLiteral("(no message)")));
}

void LibraryStore::recordFailure(const QString& clipId, const EngineFailure& failure, bool connected)
{
    AppLog::w(kLibraryTag, QStringLiteral("curation write failed"), clipId + QStringLiteral(": ") + failure.detail());
    _curationErrorCause = failure.cause(connected);
    _curationError = FailureCopy::failureReasonFor(failure, connected);
}

// If write 1 succeeds while 2 waits, it goes into the confirmed record and the list keeps showing
// 2. If 2 then fails, the list goes back to the record with 1 applied. Had 2 succeeded before 1
// failed, nothing would go back.
bool LibraryStore::settle(const QString& clipId, qint64 write, bool succeeded, const ClipFeatures::CurationChanges& changes)
{
    auto found = _writes.find(clipId);
    if (found == _writes.end())
        return false;  // the song left the list while the write waited
    SongWrites& writes = *found;
    writes.pending.removeAll(write);
    const bool newerPending = std::any_of(writes.pending.cbegin(), writes.pending.cend(), [write](qint64 other) {
        return other > write;
    });
    bool showConfirmed = false;
    if (succeeded) {
        // A success that arrives after a later one is not applied, or older values would cover
        // newer ones.
        if (writes.lastSucceeded < write) {
            writes.confirmed = writes.confirmed.copyWith(changes);
            writes.lastSucceeded = write;
            showConfirmed = !newerPending;
        }
    } else {
        showConfirmed = !newerPending && writes.lastSucceeded < write;
    }
    bool changed = false;
    const int index = indexOf(clipId);
    // Equal records are left alone, so a success that confirms what is already shown causes no
    // second notification.
    if (showConfirmed && index >= 0 && !(_clips.at(index) == writes.confirmed)) {
        _clips[index] = writes.confirmed;
        changed = true;
    }
    // The entry goes with its last waiting write, so the next write takes the record shown then as
    // its fallback.
    if (writes.pending.isEmpty())
        _writes.erase(found);
    return changed;
}
