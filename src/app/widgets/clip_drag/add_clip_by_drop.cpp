/*
 * Runs a song drop on a playlist as a coroutine that answers with a PlaylistEdit: harmless,
 * failed, or done with an undo. It checks that the playlist can be changed, looks for the song
 * among the members, adds it and then refreshes the store. The store may be destroyed during any
 * wait, so a guarded pointer is tested after each one before the store is used again.
 */
#include "widgets/clip_drag/add_clip_by_drop.h"

#include "generated/product_copy.h"
#include "state/library/playlist_store.h"
#include "utils/failure_copy.h"

#include <QPointer>
#include <QCoroTask>

namespace {

QString causeOf(const PlaylistStore* store)
{
    return store && store->error() ? *store->error() : FailureCopy::kTryAgain;
}

// The add and its undo both end here, so either change refreshes the same state.
void committed(PlaylistStore* store, const QString& name)
{
    store->invalidateMembers(name);
    store->requestClipCounts();
}

QCoro::Task<PlaylistEdit> takeBackOut(QPointer<PlaylistStore> store, QString name, QString clipId)
{
    if (!store)
        co_return PlaylistEdit::failed(ProductCopy::playlistManagementTakeBackFailed(name, FailureCopy::kTryAgain));
    const bool removed = co_await store->removeClipFromPlaylist(name, clipId);
    // With the store gone its error is out of reach too, so the general advice stands in for the
    // cause.
    if (!store)
        co_return PlaylistEdit::failed(ProductCopy::playlistManagementTakeBackFailed(name, FailureCopy::kTryAgain));
    if (!removed)
        co_return PlaylistEdit::failed(ProductCopy::playlistManagementTakeBackFailed(name, causeOf(store)), store->editFailure());
    committed(store, name);
    co_return PlaylistEdit::done(ProductCopy::libraryCurationPlaylistRemoved(name));
}

}  // namespace

QCoro::Task<PlaylistEdit> addClipByDrop(PlaylistStore* store, QString playlistName, QString clipId)
{
    // A null store gets the same harmless answer as a read-only playlist.
    if (!store || !store->isMutable(playlistName))
        co_return PlaylistEdit::harmless(ProductCopy::playlistManagementReadOnly(playlistName));
    QPointer<PlaylistStore> guard(store);
    const std::optional<QStringList> members = co_await store->loadMembers(playlistName);
    if (!guard)
        co_return PlaylistEdit::failed(ProductCopy::playlistManagementAddOneFailed(playlistName, FailureCopy::kTryAgain));
    // A failed member load leaves its cause as the store's lane-action error,
    // where a later lane action would show it as its own: this drop is
    // answered below, so the cause goes now.
    if (!members)
        store->clearActionError();
    // Both sides are lowered for the comparison only, so a member "AB12" matches a dropped "ab12";
    // the add below sends the id as it came.
    const QString wanted = clipId.toLower();
    if (members) {
        for (const QString& member : *members) {
            if (member.toLower() == wanted)
                co_return PlaylistEdit::harmless(ProductCopy::playlistManagementAlreadyIn(playlistName));
        }
    }
    // Also reached when the members could not be loaded: the add is still tried, and the success
    // message then says that membership was unknown.
    const bool added = co_await store->addClipToPlaylist(playlistName, clipId);
    if (!guard)
        co_return PlaylistEdit::failed(ProductCopy::playlistManagementAddOneFailed(playlistName, FailureCopy::kTryAgain));
    if (!added)
        co_return PlaylistEdit::failed(ProductCopy::playlistManagementAddOneFailed(playlistName, causeOf(store)), store->editFailure());
    committed(store, playlistName);
    const QString message = members ? ProductCopy::libraryCurationPlaylistAdded(playlistName)
                                    : ProductCopy::playlistManagementAddedWithMembershipUnknown(playlistName);
    // The undo may run much later, so it holds the guard and copies of both strings. takeBackOut
    // takes them by value into its own coroutine frame and so does not depend on this lambda
    // staying alive.
    PlaylistEdit::Undo undo = [guard, playlistName, clipId]() { return takeBackOut(guard, playlistName, clipId); };
    co_return PlaylistEdit::done(message, std::move(undo));
}
