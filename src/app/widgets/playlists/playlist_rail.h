#pragma once

#include "widgets/playlists/playlist_rail_delegate.h"
#include "widgets/playlists/playlist_rail_model.h"

#include <QCoroFwd>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class LibraryFilterStore;
class PlaylistRailDropTarget;
class PlaylistStore;
class QLabel;
class ProgressRing;
class QListView;

// The host's playlists on the library page, in the store's order: a list
// view over the playlists whose delegate paints each row (name and count,
// which opens it; lens, "Mix", rename, delete and the mix-source menu), and
// whose rows take dropped songs. In place of the rows: a loading line, the
// empty text, or the error with "Retry". The list is as tall as its rows;
// the page scrolls it.
class PlaylistRail final : public QWidget {
    Q_OBJECT

public:
    using OpenPlaylist = std::function<void(const QString& name)>;
    // The playlist name of an item.
    static constexpr int kNameRole = PlaylistRailModel::NameRole;
    // Between two rows.
    static constexpr int kRowGap = PlaylistRailDelegate::kRowGap;
    static constexpr int kSpinnerPx = 18;

    PlaylistRail(PlaylistStore* store, LibraryFilterStore* filters, OpenPlaylist onOpen, QWidget* parent = nullptr);

    [[nodiscard]] QListView* list() const { return _list; }
    [[nodiscard]] PlaylistRailModel* model() const { return _model; }
    [[nodiscard]] PlaylistRailDropTarget* dropTarget() const { return _drop; }
    // The painted part of a row under `key` (see `PlaylistRailDelegate::Part`),
    // in the list's viewport; none when no row shows it.
    [[nodiscard]] std::optional<PlaylistRailDelegate::Part> part(const QString& key) const;

    // Scopes the library's songs to the playlist `name`, or clears that scope when it is on.
    QCoro::Task<void> toggleLens(QString name);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void fitToRows();
    void loadIfIdle();
    void onPartClicked(PlaylistRailDelegate::Kind kind, const QString& name, const QRect& rect);
    void showSourceMenu(const QString& name, const QRect& rect);
    QCoro::Task<void> dropOn(QString name, QString clipId);

    QPointer<PlaylistStore> _store;
    QPointer<LibraryFilterStore> _filters;
    OpenPlaylist _onOpen;
    ProgressRing* _loading;
    QLabel* _empty;
    QWidget* _error;
    PlaylistRailModel* _model;
    PlaylistRailDelegate* _delegate;
    QListView* _list;
    PlaylistRailDropTarget* _drop;
};
