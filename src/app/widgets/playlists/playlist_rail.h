#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class ExistingPlaylistRow;
class LibraryFilterStore;
class PlaylistStore;
class QLabel;
class QListView;
class QStandardItemModel;

// The host's playlists on the library page, in the store's order: a list
// view over one item per playlist, each item showing its row (name and
// count, lens, row actions; a drop target for songs) as the item's widget.
// In place of the rows: a loading line, the empty text, or the error with
// "Retry". The list is as tall as its rows; the page scrolls it.
class PlaylistRail final : public QWidget {
    Q_OBJECT

public:
    using OpenPlaylist = std::function<void(const QString& name)>;
    // The playlist name of an item.
    static constexpr int kNameRole = Qt::UserRole + 1;
    // Between two rows.
    static constexpr int kRowGap = 6;

    PlaylistRail(PlaylistStore* store, LibraryFilterStore* filters, OpenPlaylist onOpen, QWidget* parent = nullptr);

    [[nodiscard]] ExistingPlaylistRow* rowFor(const QString& name) const;
    [[nodiscard]] QListView* list() const { return _list; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void update();
    void showRows(const QStringList& names);
    void fitToRows();
    void loadIfIdle();

    QPointer<PlaylistStore> _store;
    QPointer<LibraryFilterStore> _filters;
    OpenPlaylist _onOpen;
    QLabel* _loading;
    QLabel* _empty;
    QWidget* _error;
    QStandardItemModel* _model;
    QListView* _list;
    QStringList _shown;
    QList<QPointer<ExistingPlaylistRow>> _rows;
};
