#pragma once

#include <QCoroFwd>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class PlaylistStore;

// "New playlist" and "Save filter as view" above the playlists of the library page.
class PlaylistManageBar final : public QWidget {
    Q_OBJECT

public:
    // The ids of every song behind the library's current filter, or none.
    using FilterClipIds = std::function<QCoro::Task<std::optional<QStringList>>()>;

    PlaylistManageBar(PlaylistStore* store, FilterClipIds filterClipIds, QWidget* parent = nullptr);

    QCoro::Task<void> promptCreate();
    QCoro::Task<void> promptSnapshot();

private:
    QPointer<PlaylistStore> _store;
    FilterClipIds _filterClipIds;
};
