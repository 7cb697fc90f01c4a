#pragma once

#include "services/library/library_queries.h"
#include "state/connected_probe.h"
#include "state/library/playlist_edit.h"
#include "state/library/query_row_list.h"

#include <QCoroFwd>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class AlbumArtImages;
class BrowseScrollMemory;
class BrowseSortMenu;
class BrowseSurface;
class Clock;
class ClipDragSource;
class DragScrollRegion;
class LibraryFilterStore;
class MixStore;
class OpenPlaylistController;
class PlaylistCoverView;
class PlaylistDropTarget;
class PlaylistMixButton;
class PlaylistRequests;
class PlaylistStore;
class QLabel;
class QPushButton;
class QToolButton;
class QueryLibraryStore;
class SwipeToRemove;
class TrackInsertTarget;
struct ClipDragData;

// The one playlist open on the library page: a header with its cover, name,
// count and actions over its songs. An editable playlist takes dropped songs
// (appended, or between rows while in its own order), reorders by its drag
// handles, loses songs by their remove buttons and fills by theme; every
// edit is shown with its undo.
class OpenPlaylistPanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kShortHeight = 315;
    static constexpr int kNarrowHeaderWidth = 600;

    struct Services {
        PlaylistStore* playlists = nullptr;
        PlaylistRequests* requests = nullptr;  // none: no theme fill
        LibraryQueries queries;                // the panel's own song queries
        MixStore* mix = nullptr;
        AlbumArtImages* art = nullptr;
        BrowseScrollMemory* scrollMemory = nullptr;
        Clock* clock = nullptr;
        ConnectedProbe connected{};
    };

    struct Inputs {
        std::function<void()> onClose;
        std::function<void()> onExpand;  // none: no way back from the collapsed header
        std::function<void(const QueryRowPtr& row)> onRowTap;
    };

    OpenPlaylistPanel(Services services, OpenPlaylistController* controller, Inputs inputs, QWidget* parent = nullptr);
    ~OpenPlaylistPanel() override;

    void setCollapsed(bool collapsed);
    [[nodiscard]] bool canEdit() const;
    [[nodiscard]] bool manualOrder() const;
    [[nodiscard]] QueryLibraryStore* store() const { return _store; }
    [[nodiscard]] LibraryFilterStore* filters() const { return _filters; }
    [[nodiscard]] BrowseSurface* surface() const { return _surface; }
    [[nodiscard]] TrackInsertTarget* insertTarget() const { return _insert; }
    [[nodiscard]] PlaylistDropTarget* dropTarget() const { return _drop; }

    QCoro::Task<void> removeTrack(QString clipId);
    QCoro::Task<void> onReorder(int from, int to);
    QCoro::Task<void> insertDropped(ClipDragData data, int position);
    QCoro::Task<void> appendDropped(ClipDragData data);
    QCoro::Task<void> addByTheme();
    QCoro::Task<void> onMenuSelected(QString value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildHeader();
    void rebuild();
    void onControllerChanged();
    void report(const PlaylistEdit& edit);
    QCoro::Task<void> refreshInPlace();
    QCoro::Task<void> renameFromTitle();
    QCoro::Task<void> dropOnRow(ClipDragData data, int position);
    [[nodiscard]] QString name() const;

    Services _services;
    QPointer<OpenPlaylistController> _controller;
    Inputs _inputs;
    LibraryFilterStore* _filters;
    QueryLibraryStore* _store;
    QSet<QString> _knownMembers;
    bool _collapsed = false;
    bool _findOpen = false;
    bool _themeBusy = false;
    bool _themeSending = false;

    QWidget* _header;
    QToolButton* _back;
    PlaylistCoverView* _cover;
    QPushButton* _title;
    QLabel* _count;
    QToolButton* _refocus;
    QToolButton* _find;
    BrowseSortMenu* _sortMenu;
    PlaylistMixButton* _mix;
    QToolButton* _theme;
    QToolButton* _overflow;
    QLabel* _readOnlyNote;
    BrowseSurface* _surface;
    QWidget* _highlight;
    PlaylistDropTarget* _drop;
    TrackInsertTarget* _insert;
    ClipDragSource* _reorderSource;
    SwipeToRemove* _swipe;
    DragScrollRegion* _scrollRegion;
};
