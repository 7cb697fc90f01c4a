#pragma once

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class PlaylistStore;
class QHBoxLayout;
class QLabel;
class QScrollArea;

// The home tab's row of playlist tiles: a cover, the name, the song count
// and a Mix button each; tapping a tile opens the playlist in the library.
class HomePlaylistShelf final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTileWidth = 104;
    static constexpr int kCoverHeight = 56;
    static constexpr int kListHeight = 128;

    struct Entry {
        std::optional<qint64> count;
        QString name;
    };
    using OpenPlaylist = std::function<void(const QString& name)>;

    explicit HomePlaylistShelf(QWidget* parent = nullptr);

    void setShelf(QList<Entry> entries, OpenPlaylist onOpen, bool loading, QSet<QString> demoNames, QString demoSuffix = {});
    // The gap between tiles: 12 px, spread up to 28 px while the tiles fit.
    [[nodiscard]] static int gapFor(int availableWidth, int tiles);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildTiles();

    QList<Entry> _entries;
    OpenPlaylist _onOpen;
    bool _loading = false;
    QSet<QString> _demoNames;
    QString _demoSuffix;
    QLabel* _loadingLine;
    QWidget* _shelf;
    QScrollArea* _scroll;
    QWidget* _tiles;
    QHBoxLayout* _tileRow;
};

// Keeps a `HomePlaylistShelf` in step with the playlist store: none while
// the store failed before loading or has no playlists, a loading line until
// it loaded, else its playlists with their counts.
class HomePlaylistShelfSection final : public QWidget {
    Q_OBJECT

public:
    // Switches to the library tab, which then opens the pending playlist.
    using ShowLibrary = std::function<void()>;

    HomePlaylistShelfSection(PlaylistStore* store, ShowLibrary showLibrary, QWidget* parent = nullptr);

    [[nodiscard]] HomePlaylistShelf* shelf() const { return _shelf; }

private:
    void refresh();

    QPointer<PlaylistStore> _store;
    ShowLibrary _showLibrary;
    HomePlaylistShelf* _shelf;
};
