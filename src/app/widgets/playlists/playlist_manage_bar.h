#pragma once

#include <QCoroFwd>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class PlaylistStore;

// "New playlist" and "Save filter as view" above the playlists of the library
// page, side by side, or one above the other when the bar is too narrow for both.
class PlaylistManageBar final : public QWidget {
    Q_OBJECT

public:
    // The ids of every song behind the library's current filter, or none.
    using FilterClipIds = std::function<QCoro::Task<std::optional<QStringList>>()>;
    // Between the buttons, and between the lines when they wrap.
    static constexpr int kSpacing = 8;

    PlaylistManageBar(PlaylistStore* store, FilterClipIds filterClipIds, QWidget* parent = nullptr);

    QCoro::Task<void> promptCreate();
    QCoro::Task<void> promptSnapshot();

private:
    QPointer<PlaylistStore> _store;
    FilterClipIds _filterClipIds;
};
