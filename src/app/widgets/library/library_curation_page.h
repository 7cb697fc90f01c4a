#pragma once

#include "platform/clock.h"
#include "services/library/library_queries.h"
#include "state/library/open_playlist_controller.h"
#include "state/library/query_library_store.h"
#include "state/library/query_row_list.h"
#include "widgets/library/browse_bulk_action.h"
#include "widgets/library/browse_scroll_memory.h"
#include "widgets/library/library_page_layout.h"
#include "widgets/song_detail/song_detail_services.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <QCoroFwd>

class AlbumArtImages;
class BrowseSurface;
class ClipDetailDrawer;
class LyricsBatchRetryBar;
class MixSourceCard;
class OpenPlaylistController;
class OpenPlaylistPanel;
class PlaylistDropTarget;
class PlaylistRail;
class PlaylistRequests;
class PlaylistStore;
class SongRowPlaylistControls;
class StartWithMixControls;
class LibraryFilterStore;
class MixStore;
class PlaylistAccess;
class PlaylistStore;
class ProcessingPostureStore;
class ProviderRegistry;
class QBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class TutorialController;

// The host's "Library" tab: a top bar over the playlist region and the song
// list (side by side when wide, else stacked), and a detail drawer on very
// wide windows. It owns what lives only while a playlist is open: the open
// playlist and a second query store for the songs that can be added to it.
// A guest sees only "Only the host can use the library.".
class LibraryCurationPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTopBarMinHeight = 48;
    static constexpr int kNoticeMinHeight = 260;

    struct Services {
        // Application-wide objects that outlive every page.
        MixStore* mix = nullptr;
        LibraryFilterStore* filters = nullptr;
        QueryLibraryStore* appStore = nullptr;
        AlbumArtImages* art = nullptr;
        PlaylistAccess* playlists = nullptr;  // none: playlists cannot be opened yet
        LibraryQueries queries;
        Clock* clock = nullptr;
        ProcessingPostureStore* posture = nullptr;
        PlaylistStore* playlistStore = nullptr;  // none: no playlist rail, tools, editing or mix source card
        // The song detail pane's stores and requests; its `query` is set by the page.
        SongDetailServices detail{};
        PlaylistRequests* playlistRequests = nullptr;
        TutorialController* tutorial = nullptr;  // none: the list's first row anchors no tip
    };

    // The playlist shown in the playlist region, while one is open.
    struct OpenPlaylist {
        QString name;
        QStringList memberIds;
        bool editable = false;
    };

    LibraryCurationPage(Services services, QWidget* parent = nullptr);
    // Takes what it needs from the application's providers.
    LibraryCurationPage(const ProviderRegistry& providers, QWidget* parent = nullptr);
    ~LibraryCurationPage() override;

    [[nodiscard]] const std::optional<OpenPlaylist>& openPlaylist() const { return _open; }
    // The editor of the open playlist; none without a playlist store.
    [[nodiscard]] OpenPlaylistController* openController() const { return _controller; }
    [[nodiscard]] OpenPlaylistPanel* openPanel() const { return _panel; }
    [[nodiscard]] QueryLibraryStore* pageStore() const { return _pageStore; }
    [[nodiscard]] BrowseSurface* surface() const { return _surface; }
    [[nodiscard]] const LibraryPageLayout& regions() const { return _layout; }
    [[nodiscard]] bool wide() const;
    // The song selected in the library store; none without one or without the store.
    [[nodiscard]] std::optional<QString> selectedClipId() const;
    // What "See what can play" does; none: nothing.
    void setEligiblePoolOpener(std::function<void(QWidget* parent)> open) { _showEligiblePool = std::move(open); }

    QCoro::Task<void> openPlaylistNamed(QString name);
    void closePlaylist();
    void setSplitOverride(std::optional<bool> split);
    // The ids of every song behind the visible list's query, or none.
    [[nodiscard]] QCoro::Task<std::optional<QStringList>> currentFilterClipIds();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void rebuild();
    void layoutRegions();
    void updatePlaylistRegion();
    // Smaller gaps and a one-line mix source card when the region is short.
    void setPlaylistsDensity(bool compact);
    void updateLibraryRegion();
    void updateScopeBanner();
    void updateAddContext();
    void onRowTapped(const QueryRowPtr& row);
    void onFilterStoreChanged();
    [[nodiscard]] QueryLibraryStore* visibleStore() const;
    [[nodiscard]] SongDetailServices detailServices() const;
    void updateLyricsRetryBar();
    void onControllerChanged();
    void installSongDrags();
    QCoro::Task<void> addTopMatches();
    QCoro::Task<void> dropOnOpenPlaylist(QString clipId);
    [[nodiscard]] QList<BrowseBulkAction> bulkActions();

    Services _services;
    std::function<void(QWidget* parent)> _showEligiblePool;
    BrowseScrollMemory _scrollMemory;
    LibraryPageLayout _layout;

    QStackedWidget* _stack = nullptr;
    QLabel* _denied = nullptr;
    QWidget* _main = nullptr;
    QWidget* _center = nullptr;
    QWidget* _topBar = nullptr;
    QWidget* _regions = nullptr;
    QWidget* _playlistRegion = nullptr;
    QWidget* _playlistsSection = nullptr;
    QVBoxLayout* _playlistsColumn = nullptr;
    QPushButton* _poolEntry = nullptr;
    QPointer<MixSourceCard> _sourceCard;
    QWidget* _scopeBanner = nullptr;
    QLabel* _scopeText = nullptr;
    QWidget* _openPanel = nullptr;
    QLabel* _openTitle = nullptr;
    QWidget* _divider = nullptr;
    QWidget* _libraryRegion = nullptr;
    QWidget* _collapsedStrip = nullptr;
    QLabel* _collapsedText = nullptr;
    QWidget* _addContext = nullptr;
    QLabel* _addContextNote = nullptr;
    QPushButton* _addContextClear = nullptr;
    QPushButton* _addTop = nullptr;
    PlaylistDropTarget* _stripDrop = nullptr;
    PlaylistRail* _rail = nullptr;
    SongRowPlaylistControls* _rowControls = nullptr;
    QPointer<StartWithMixControls> _mixControls;  // above the whole library only
    QPointer<OpenPlaylistController> _controller;
    OpenPlaylistPanel* _panel = nullptr;
    QWidget* _openFallback = nullptr;
    QLabel* _regionNotice = nullptr;
    BrowseSurface* _surface = nullptr;
    QBoxLayout* _topBarRow = nullptr;
    QLabel* _topBarTitle = nullptr;
    QWidget* _drawerDivider = nullptr;
    ClipDetailDrawer* _drawer = nullptr;
    QPointer<LyricsBatchRetryBar> _lyricsBar;
    QPointer<QueryLibraryStore> _lyricsBarStore;

    std::optional<OpenPlaylist> _open;
    QPointer<QueryLibraryStore> _pageStore;
    std::optional<bool> _splitOverride;
    std::optional<QString> _savedSortName;
    bool _opening = false;
    QString _lastSortName;
    bool _pendingChecked = false;
};
