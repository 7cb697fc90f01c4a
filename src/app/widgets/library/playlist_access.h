#pragma once

#include <QCoroFwd>
#include <QString>
#include <QStringList>

#include <optional>

// What the library page needs of the host's playlists: loading one
// playlist's members to open it, whether it may be edited, the last failed
// action's cause, and a playlist another screen asked to open.
class PlaylistAccess {
public:
    virtual ~PlaylistAccess() = default;

    // The playlist's members, or none when they could not be loaded.
    [[nodiscard]] virtual QCoro::Task<std::optional<QStringList>> loadMembers(QString name) = 0;
    [[nodiscard]] virtual bool isMutable(const QString& name) const = 0;
    [[nodiscard]] virtual std::optional<QString> actionError() const = 0;
    virtual void clearActionError() = 0;
    // A playlist another screen asked to open, taken once.
    [[nodiscard]] virtual std::optional<QString> takePendingOpenPlaylist() = 0;
};
