/*
 * Hands each call to the playlist store and returns its answer unchanged.
 */
#include "widgets/library/playlist_store_access.h"

#include "state/library/playlist_store.h"
#include <QCoroTask>

QCoro::Task<std::optional<QStringList>> PlaylistStoreAccess::loadMembers(QString name)
{
    // Not a coroutine itself: the task returned is the store's own, so it does not depend on this
    // adapter staying alive.
    return _store.loadMembers(std::move(name));
}

bool PlaylistStoreAccess::isMutable(const QString& name) const
{
    return _store.isMutable(name);
}

std::optional<QString> PlaylistStoreAccess::actionError() const
{
    return _store.actionError();
}

void PlaylistStoreAccess::clearActionError()
{
    _store.clearActionError();
}

std::optional<QString> PlaylistStoreAccess::takePendingOpenPlaylist()
{
    return _store.takePendingOpenPlaylist();
}
