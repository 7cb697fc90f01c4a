/*
 * Keeps a playlist's ordered song ids and name in step with the store. A typical edit checks the
 * request against the local list, awaits the store's answer, then changes the local list and calls
 * `committed()`. Moving a song is the exception: the new order shows at once and is put back if
 * the store fails. Edits that need the controller after an await hold a `QPointer` to it and test
 * that first, since the controller can be destroyed meanwhile. Undo closures carry the same
 * pointer and work out the list to send only when they run.
 */
#include "state/library/open_playlist_controller.h"

#include "generated/product_copy.h"
#include "state/library/playlist_store.h"
#include "utils/failure_copy.h"
#include <QCoroTask>

namespace {

// Folding serves comparison only: the lists and the requests keep each id in the spelling it came
// with.
QString fold(const QString& clipId)
{
    return clipId.toLower();
}

// Gives the first match or -1, so in a list with both "Ab1" and "aB1" the earlier one wins. The
// search is linear and folds each entry anew.
qsizetype indexIn(const QStringList& list, const QString& clipId)
{
    const QString folded = fold(clipId);
    for (qsizetype index = 0; index < list.size(); ++index) {
        if (fold(list.at(index)) == folded)
            return index;
    }
    return -1;
}

// Drops every member that matches one of `clipIds`, duplicates included, and keeps the order and
// spelling of the rest: [a, B, c] without [b] gives [a, c].
QStringList without(const QStringList& list, const QStringList& clipIds)
{
    QStringList kept;
    for (const QString& member : list) {
        if (indexIn(clipIds, member) < 0)
            kept.append(member);
    }
    return kept;
}

// `clipId` put back where it stood in `before`: ahead of the first of its old
// followers that `list` still holds, else behind the nearest old predecessor
// still there, else at the end.
QStringList placedBack(QStringList list, const QString& clipId, const QStringList& before)
{
    // With `before` [a, b, c, d] and `clipId` b, a list that is now [d, a] becomes [b, d, a]: c is
    // gone, so d decides. A list that is now [a, x, c] becomes [a, x, b, c], as followers are
    // tried before predecessors.
    const qsizetype old = indexIn(before, clipId);
    if (old >= 0) {
        for (const QString& follower : before.mid(old + 1)) {
            const qsizetype index = indexIn(list, follower);
            if (index >= 0) {
                list.insert(index, clipId);
                return list;
            }
        }
        // Reached when no old follower is left, for instance when the song stood last. With
        // `before` [a, b, c] and `clipId` c, the list [b, a] becomes [b, c, a].
        for (qsizetype previous = old - 1; previous >= 0; --previous) {
            const qsizetype index = indexIn(list, before.at(previous));
            if (index >= 0) {
                list.insert(index + 1, clipId);
                return list;
            }
        }
    }
    list.append(clipId);
    return list;
}

// Every member equal to `clipId` taken out and the first of them put back
// before the first member equal to `beforeId` (the end when none); none when
// `clipId` is no member.
std::optional<QStringList> withMoved(const QStringList& list, const QString& clipId, const std::optional<QString>& beforeId)
{
    const qsizetype first = indexIn(list, clipId);
    if (first < 0)
        return std::nullopt;
    // The member's own spelling is put back, not the caller's, so a move never changes the id
    // itself.
    const QString moved = list.at(first);
    QStringList rest = without(list, {clipId});
    // The target is looked up in `rest` because taking the song out shifts what stood behind it.
    // Moving a before d in [a, b, c, d] finds d at 2 in [b, c, d] and gives [b, c, a, d]; index 3
    // from the full list would put a last.
    const qsizetype before = beforeId ? indexIn(rest, *beforeId) : -1;
    if (before < 0)
        rest.append(moved);
    else
        rest.insert(before, moved);
    return rest;
}

}  // namespace

// `_memberIds` copies `members` before `_rankSeeds` moves from it. Fields are initialized in the
// order the class declares them, so swapping those two declarations would leave the member list
// reading a moved-from value.
OpenPlaylistController::OpenPlaylistController(QStringList members, QString name, PlaylistStore& store, QObject* parent)
    : ChangeNotifier(parent)
    , _store(store)
    , _name(std::move(name))
    , _memberIds(members)
    , _rankSeeds(std::move(members))
{
}

bool OpenPlaylistController::contains(const QString& clipId) const
{
    return indexIn(_memberIds, clipId) >= 0;
}

bool OpenPlaylistController::isMutable() const
{
    return _store.isMutable(_name);
}

// Reads the store's error as it stands now. The store clears it when its next edit starts, so a
// failure sentence has to be built straight after the failed await.
QString OpenPlaylistController::cause() const
{
    return _store.error().value_or(FailureCopy::kTryAgain);
}

QString OpenPlaylistController::failure(Action action) const
{
    switch (action) {
    case Action::addOne: return ProductCopy::playlistManagementAddOneFailed(_name, cause());
    case Action::addMany: return ProductCopy::playlistManagementAddManyFailed(_name, cause());
    case Action::remove: return ProductCopy::playlistManagementRemoveFailed(_name, cause());
    case Action::reorder: return ProductCopy::playlistManagementReorderFailed(_name, cause());
    case Action::restore: return ProductCopy::playlistManagementRestoreFailed(_name, cause());
    case Action::restoreOrder: return ProductCopy::playlistManagementRestoreOrderFailed(_name, cause());
    }
    // Reached only by a value outside the enum, since each named action returns above.
    return FailureCopy::kTryAgain;
}

// Silent once disposed, so an edit that finishes after `dispose()` still updates the fields but
// tells no listener.
void OpenPlaylistController::notify()
{
    if (!_disposed)
        notifyChanged();
}

// Call this after the local fields have changed, since listeners read them when notified. The
// store's cached members for this name are dropped because they no longer match, and the clip
// counts are asked for again.
void OpenPlaylistController::committed()
{
    _store.invalidateMembers(_name);
    _store.requestClipCounts();
    notify();
}

QCoro::Task<PlaylistEdit> OpenPlaylistController::add(QString clipId)
{
    if (contains(clipId))
        co_return PlaylistEdit::harmless(ProductCopy::playlistManagementAlreadyIn(_name));
    QPointer<OpenPlaylistController> self(this);
    QCoro::Task<bool> sending = _store.addClipToPlaylist(_name, clipId);
    const bool ok = co_await std::move(sending);
    if (!self)
        co_return PlaylistEdit::failed(FailureCopy::kTryAgain);
    if (!ok)
        co_return PlaylistEdit::failed(self->failure(Action::addOne), self->_store.editFailure());
    // The list grows only once the store has accepted the song, so a failed add has nothing to
    // roll back.
    self->_memberIds.append(clipId);
    self->committed();
    co_return PlaylistEdit::done(ProductCopy::libraryCurationPlaylistAdded(self->_name), self->undoAdding({clipId}, {}));
}

// Takes two requests: the add, then a reorder that brings the song to its place. The second is
// skipped when `beforeId` is absent or no longer a member, and the song then stays at the end.
QCoro::Task<PlaylistEdit> OpenPlaylistController::insertBefore(QString clipId, std::optional<QString> beforeId)
{
    if (contains(clipId))
        co_return PlaylistEdit::harmless(ProductCopy::playlistManagementAlreadyIn(_name));
    QPointer<OpenPlaylistController> self(this);
    const QStringList snapshot = _memberIds;
    QCoro::Task<bool> sending = _store.addClipToPlaylist(_name, clipId);
    const bool ok = co_await std::move(sending);
    if (!self)
        co_return PlaylistEdit::failed(FailureCopy::kTryAgain);
    if (!ok)
        co_return PlaylistEdit::failed(self->failure(Action::addOne), self->_store.editFailure());
    self->_memberIds = snapshot;
    self->_memberIds.append(clipId);
    // The position comes from the list without the new song. For [a, b, c] and `beforeId` c it is
    // 2, the order sent is [a, b, x, c], and the message counts from one and says 3.
    const qsizetype position = beforeId ? indexIn(snapshot, *beforeId) : -1;
    if (position < 0) {
        self->committed();
        co_return PlaylistEdit::done(ProductCopy::libraryCurationPlaylistAdded(self->_name), self->undoAdding({clipId}, {}));
    }
    QStringList order = snapshot;
    order.insert(position, clipId);
    QCoro::Task<bool> reordering = self->_store.reorderPlaylist(self->_name, order);
    const bool reordered = co_await std::move(reordering);
    if (!self)
        co_return PlaylistEdit::failed(FailureCopy::kTryAgain);
    // The song is already in the playlist at this point, so the edit counts as done and keeps its
    // undo. Only the message tells that the place could not be set.
    if (!reordered) {
        self->committed();
        co_return PlaylistEdit::done(ProductCopy::playlistManagementAddedToEnd(self->_name, self->cause()),
                                     self->undoAdding({clipId}, {}));
    }
    self->_memberIds = order;
    self->committed();
    co_return PlaylistEdit::done(ProductCopy::playlistManagementAddedAt(self->_name, QString::number(position + 1)),
                                 self->undoAdding({clipId}, {}));
}

// Sends one request per song, one after the other, and stops at the first failure. Songs accepted
// before that stay in the playlist, and the undo covers just those.
QCoro::Task<PlaylistEdit> OpenPlaylistController::addMany(QStringList clipIds)
{
    QPointer<OpenPlaylistController> self(this);
    QStringList added;
    qint64 skipped = 0;
    bool failed = false;
    for (const QString& clipId : std::as_const(clipIds)) {
        // Tested against the growing list, so an id given twice in `clipIds` is added once and
        // counted as skipped the second time.
        if (indexIn(_memberIds, clipId) >= 0) {
            ++skipped;
            continue;
        }
        QCoro::Task<bool> sending = _store.addClipToPlaylist(_name, clipId);
        const bool ok = co_await std::move(sending);
        if (!self)
            co_return PlaylistEdit::failed(FailureCopy::kTryAgain);
        if (!ok) {
            failed = true;
            break;
        }
        _memberIds.append(clipId);
        added.append(clipId);
    }
    // Runs after a failure as well, because songs sent before it may already have changed the
    // playlist.
    committed();
    const qint64 addedCount = added.size();
    // Counts the song that failed and those never tried after it. With 6 ids, 1 already a member,
    // 2 added and a failure on the next, this gives 6 - 2 - 1 = 3.
    const qint64 notAdded = clipIds.size() - addedCount - skipped;
    if (addedCount == 0) {
        // A failure is reported even when some songs were already there.
        if (failed || skipped == 0)
            co_return PlaylistEdit::failed(failure(Action::addMany), _store.editFailure());
        co_return PlaylistEdit::harmless(ProductCopy::playlistManagementNothingAdded(skipped, _name));
    }
    QString message;
    if (notAdded > 0) {
        message = addedCount == 1
            ? ProductCopy::playlistManagementBatchPartialOne(_name, QString::number(notAdded), cause())
            : ProductCopy::playlistManagementBatchPartialMany(QString::number(addedCount), _name, QString::number(notAdded),
                                                              cause());
    } else if (skipped > 0) {
        message = addedCount == 1 ? ProductCopy::playlistManagementBatchAddedWithSkippedOne(_name, skipped)
                                  : ProductCopy::playlistManagementBatchAddedWithSkippedMany(QString::number(addedCount),
                                                                                           _name, skipped);
    } else {
        message = addedCount == 1 ? ProductCopy::playlistManagementBatchAddedOne(_name)
                                  : ProductCopy::libraryCurationBulkAddSuccessMany(QString::number(addedCount), _name);
    }
    // Only the ids added here go into the undo, so songs that were skipped as members stay when it
    // runs.
    co_return PlaylistEdit::done(message, undoAdding(added, QStringLiteral("Undid adding those songs.")));
}

QCoro::Task<PlaylistEdit> OpenPlaylistController::remove(QString clipId)
{
    if (!contains(clipId))
        co_return PlaylistEdit::harmless(ProductCopy::playlistManagementNotInPlaylist(_name));
    QPointer<OpenPlaylistController> self(this);
    // Taken before the song goes, because the undo needs its old neighbours to find its place
    // again.
    const QStringList snapshot = _memberIds;
    QCoro::Task<bool> sending = _store.removeClipFromPlaylist(_name, clipId);
    const bool ok = co_await std::move(sending);
    if (!self)
        co_return PlaylistEdit::failed(FailureCopy::kTryAgain);
    if (!ok)
        co_return PlaylistEdit::failed(self->failure(Action::remove), self->_store.editFailure());
    self->_memberIds = without(self->_memberIds, {clipId});
    self->committed();
    co_return PlaylistEdit::done(ProductCopy::libraryCurationPlaylistRemoved(self->_name),
                                 self->undoRemoving(clipId, snapshot));
}

QCoro::Task<PlaylistEdit> OpenPlaylistController::moveBefore(QString clipId, std::optional<QString> beforeId)
{
    const QStringList snapshot = _memberIds;
    const std::optional<QStringList> moved = withMoved(snapshot, clipId, beforeId);
    if (!moved)
        co_return PlaylistEdit::harmless(QStringLiteral("That song is no longer in this list."));
    // Catches a drop onto the song's present place, such as moving b before c in [a, b, c], and
    // saves the request.
    if (*moved == snapshot)
        co_return PlaylistEdit::harmless(QStringLiteral("The order is the same."));
    QPointer<OpenPlaylistController> self(this);
    // The new order is shown before the store answers, so a dragged song does not jump back while
    // waiting. On failure `snapshot` is restored and listeners are notified again.
    _memberIds = *moved;
    notify();
    QCoro::Task<bool> sending = _store.reorderPlaylist(_name, *moved);
    const bool ok = co_await std::move(sending);
    if (!self)
        co_return PlaylistEdit::failed(FailureCopy::kTryAgain);
    if (!ok) {
        self->_memberIds = snapshot;
        self->notify();
        co_return PlaylistEdit::failed(self->failure(Action::reorder), self->_store.editFailure());
    }
    self->committed();
    co_return PlaylistEdit::done(ProductCopy::playlistManagementMoved(self->_name), self->undoMoving(clipId, snapshot));
}

QCoro::Task<PlaylistEdit> OpenPlaylistController::rename(QString newName)
{
    // Surrounding spaces are dropped before the comparison, which does respect letter case: "Mix"
    // to "mix" is a real rename, while " Mix " for "Mix" is not.
    const QString trimmed = newName.trimmed();
    if (trimmed.isEmpty() || trimmed == _name)
        co_return PlaylistEdit::harmless(QStringLiteral("The name is the same."));
    QPointer<OpenPlaylistController> self(this);
    const QString oldName = _name;
    QCoro::Task<bool> sending = _store.renamePlaylist(oldName, trimmed);
    const bool ok = co_await std::move(sending);
    if (!self)
        co_return PlaylistEdit::failed(FailureCopy::kTryAgain);
    if (!ok)
        co_return PlaylistEdit::failed(ProductCopy::playlistManagementRenameFailedWithName(oldName, self->cause()), self->_store.editFailure());
    // The name changes before `committed()`, which works on `_name` and so must see the new one.
    self->_name = trimmed;
    self->committed();
    // The undo goes to a static coroutine that receives its own copies of the pointer and both
    // names. It can therefore go on after this closure has been destroyed.
    PlaylistEdit::Undo undo = [self, oldName, trimmed]() -> QCoro::Task<PlaylistEdit> {
        return OpenPlaylistController::renameBack(self, oldName, trimmed);
    };
    co_return PlaylistEdit::done(ProductCopy::homeMixRenamed(trimmed), std::move(undo));
}

QCoro::Task<bool> OpenPlaylistController::deletePlaylist()
{
    // Store and name are taken out first, so nothing of this controller is read after the await
    // and no `QPointer` test is needed. The store itself must outlive the request.
    PlaylistStore& store = _store;
    const QString name = _name;
    QCoro::Task<bool> sending = store.deletePlaylist(name);
    const bool ok = co_await std::move(sending);
    if (ok)
        store.invalidateMembers(name);
    co_return ok;
}

// Sends no membership request: the given list simply becomes the local one. The old list is saved
// first so that the undo covers only newcomers: from [a, b] to [a, b, c, d] it takes out c and d.
PlaylistEdit OpenPlaylistController::adoptFilled(QStringList clipIds, QString message)
{
    const QStringList snapshot = _memberIds;
    _memberIds = clipIds;
    committed();
    return PlaylistEdit::done(std::move(message),
                              undoAdding(without(clipIds, snapshot), QStringLiteral("Undid adding songs by theme.")));
}

// The seeds are a copy of their own, so adds, removals and moves leave them as they were until
// this call takes over the current members.
void OpenPlaylistController::recaptureRankSeeds()
{
    _rankSeeds = _memberIds;
    notify();
}

// Stops notifications only. Requests already under way run on and their results are still applied.
void OpenPlaylistController::dispose()
{
    _disposed = true;
}

// An empty message with a single song leads to `remove`, whose result has its own message and an
// undo in turn. Other cases send the whole remaining list through `restore`, whose result cannot
// be undone.
PlaylistEdit::Undo OpenPlaylistController::undoAdding(QStringList added, QString message)
{
    QPointer<OpenPlaylistController> self(this);
    if (message.isEmpty() && added.size() == 1) {
        // One song added: its undo is the plain removal.
        return [self, clipId = added.first()]() -> QCoro::Task<PlaylistEdit> {
            return OpenPlaylistController::removeFrom(self, clipId);
        };
    }
    // The members are read when the undo runs: after adding c and d to [a, b] and later e, it
    // sends [a, b, e]. A destroyed controller yields an empty list here, which is never sent
    // because `restore` checks the pointer first.
    return [self, added, message]() -> QCoro::Task<PlaylistEdit> {
        return OpenPlaylistController::membershipFor(self, without(self ? self->_memberIds : QStringList(), added), message);
    };
}

PlaylistEdit::Undo OpenPlaylistController::undoRemoving(QString clipId, QStringList before)
{
    QPointer<OpenPlaylistController> self(this);
    return [self, clipId, before]() -> QCoro::Task<PlaylistEdit> {
        QStringList members = self ? self->_memberIds : QStringList();
        // If the song has come back in the meantime it keeps its present place, so the undo makes
        // no second copy.
        if (indexIn(members, clipId) < 0)
            members = placedBack(members, clipId, before);
        return OpenPlaylistController::membershipFor(self, members, QStringLiteral("Put it back."));
    };
}

PlaylistEdit::Undo OpenPlaylistController::undoMoving(QString clipId, QStringList before)
{
    QPointer<OpenPlaylistController> self(this);
    return [self, clipId, before]() -> QCoro::Task<PlaylistEdit> {
        const QStringList members = self ? self->_memberIds : QStringList();
        const qsizetype at = indexIn(members, clipId);
        // The song is taken out and placed by its old neighbours, in the spelling the list holds
        // now. If it has been removed since, the current order is sent unchanged.
        const QStringList order = at < 0 ? members : placedBack(without(members, {clipId}), members.at(at), before);
        return OpenPlaylistController::orderFor(self, order);
    };
}

// Being static, it can test the pointer before calling the member function, which would otherwise
// run on a destroyed object.
QCoro::Task<PlaylistEdit> OpenPlaylistController::removeFrom(QPointer<OpenPlaylistController> self, QString clipId)
{
    if (!self)
        co_return PlaylistEdit::failed(FailureCopy::kTryAgain);
    QCoro::Task<PlaylistEdit> removing = self->remove(clipId);
    co_return co_await std::move(removing);
}

// Asks for the rename in reverse and takes over the old name only if the store agrees. The result
// carries no undo, so a rename cannot be toggled back and forth from it.
QCoro::Task<PlaylistEdit> OpenPlaylistController::renameBack(QPointer<OpenPlaylistController> self, QString oldName,
                                                             QString newName)
{
    if (!self)
        co_return PlaylistEdit::failed(FailureCopy::kTryAgain);
    PlaylistStore& store = self->_store;
    QCoro::Task<bool> sending = store.renamePlaylist(newName, oldName);
    const bool ok = co_await std::move(sending);
    if (!self)
        co_return PlaylistEdit::failed(FailureCopy::kTryAgain);
    if (!ok)
        co_return PlaylistEdit::failed(ProductCopy::playlistManagementRenameBackFailed(self->cause()), self->_store.editFailure());
    self->_name = oldName;
    self->committed();
    co_return PlaylistEdit::done(ProductCopy::playlistManagementRenamedBack(oldName));
}

QCoro::Task<PlaylistEdit> OpenPlaylistController::membershipFor(QPointer<OpenPlaylistController> self, QStringList members,
                                                                 QString message)
{
    return restore(self, members, Action::restore, message);
}

QCoro::Task<PlaylistEdit> OpenPlaylistController::orderFor(QPointer<OpenPlaylistController> self, QStringList order)
{
    return restore(self, order, Action::restoreOrder, QStringLiteral("Order restored."));
}

// Shared end of the undo paths that send a whole list. The local list changes only after the store
// accepts, so a failed undo leaves what is shown as it was, and `action` selects both the request
// and the failure sentence.
QCoro::Task<PlaylistEdit> OpenPlaylistController::restore(QPointer<OpenPlaylistController> self, QStringList members,
                                                          Action action, QString message)
{
    if (!self)
        co_return PlaylistEdit::failed(FailureCopy::kTryAgain);
    // The whole list for a change of members, the order alone for a reordering.
    QCoro::Task<bool> sending = action == Action::restore ? self->_store.updatePlaylistClips(self->_name, members)
                                                          : self->_store.reorderPlaylist(self->_name, members);
    const bool ok = co_await std::move(sending);
    if (!self)
        co_return PlaylistEdit::failed(FailureCopy::kTryAgain);
    if (!ok)
        co_return PlaylistEdit::failed(self->failure(action), self->_store.editFailure());
    self->_memberIds = members;
    self->committed();
    co_return PlaylistEdit::done(message);
}
