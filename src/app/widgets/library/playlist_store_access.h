/*
 * Puts the page's playlist interface in front of a single store; the adapter keeps no state, so
 * errors and pending requests live in the store alone.
 */
#pragma once

#include "widgets/library/playlist_access.h"
#include <QCoroFwd>

class PlaylistStore;

// The library page's access to the host's playlists, over the playlist store.
class PlaylistStoreAccess final : public PlaylistAccess {
public:
    explicit PlaylistStoreAccess(PlaylistStore& store) : _store(store) {}

    [[nodiscard]] QCoro::Task<std::optional<QStringList>> loadMembers(QString name) override;
    [[nodiscard]] bool isMutable(const QString& name) const override;
    [[nodiscard]] std::optional<QString> actionError() const override;
    void clearActionError() override;
    [[nodiscard]] std::optional<QString> takePendingOpenPlaylist() override;

private:
    // Held by reference and not owned, so the store must outlive this object.
    PlaylistStore& _store;
};
