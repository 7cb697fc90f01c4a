#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class ExistingPlaylistRow;
class LibraryFilterStore;
class PlaylistStore;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The host's playlists on the library page, one row each in the store's
// order, or what stands in for them: a loading line, the empty text, or the
// error with "Retry".
class PlaylistRail final : public QWidget {
    Q_OBJECT

public:
    using OpenPlaylist = std::function<void(const QString& name)>;

    PlaylistRail(PlaylistStore* store, LibraryFilterStore* filters, OpenPlaylist onOpen, QWidget* parent = nullptr);

    [[nodiscard]] ExistingPlaylistRow* rowFor(const QString& name) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void update();
    void loadIfIdle();

    QPointer<PlaylistStore> _store;
    QPointer<LibraryFilterStore> _filters;
    OpenPlaylist _onOpen;
    QVBoxLayout* _rows;
    QLabel* _loading;
    QLabel* _empty;
    QWidget* _error;
    QStringList _shown;
    QList<ExistingPlaylistRow*> _rowWidgets;
};
