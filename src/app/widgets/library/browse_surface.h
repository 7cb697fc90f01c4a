#pragma once

#include "platform/scheduled_timer.h"
#include "widgets/library/browse_surface_inputs.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>
#include <QCoroFwd>

class AlbumArtImages;
class BrowseChipRow;
class BrowseScrollMemory;
class BrowseSortMenu;
class ClipDragSource;
class ClipQuery;
class LibraryFilterStore;
class LibraryStore;
class MixStore;
class ProcessingPostureStore;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QueryLibraryStore;
class SongListModel;
class SongListView;

// The one query-driven song list: controls (mix controls, search, select
// toggle, sort menu, chips, summary, filter notice, bulk bar) over a paged
// list of song rows, or one body for each state without rows. Every rebuild
// compiles the filter store into a query and hands it to the query store
// when its page-less text changed; the store does the talking. A change of
// the selected song only repaints the rows.
class BrowseSurface final : public QWidget {
    Q_OBJECT

public:
    static constexpr qint64 kSearchDebounceMs = 250;
    static inline const QString kAllSongsScrollKey = QStringLiteral("browse_scroll_all_songs");
    static inline const QString kPlaylistScrollKeyPrefix = QStringLiteral("browse_scroll_playlist_");

    struct Services {
        // Application-wide objects that outlive every page.
        LibraryFilterStore* filters = nullptr;
        QueryLibraryStore* appStore = nullptr;  // the application-wide store
        MixStore* mix = nullptr;
        AlbumArtImages* art = nullptr;
        BrowseScrollMemory* scrollMemory = nullptr;
        Clock* clock = nullptr;
        ProcessingPostureStore* posture = nullptr;  // none: no posture is known
        LibraryStore* selection = nullptr;          // none: no row is outlined as selected
    };

    BrowseSurface(Services services, BrowseSurfaceInputs inputs, QWidget* parent = nullptr);
    ~BrowseSurface() override;

    void setInputs(BrowseSurfaceInputs inputs);
    [[nodiscard]] const BrowseSurfaceInputs& inputs() const { return _inputs; }

    // The store the list shows: the given one, else the application-wide one.
    [[nodiscard]] QueryLibraryStore* store() const;
    [[nodiscard]] QString scrollStorageKey() const;
    [[nodiscard]] bool selecting() const { return _selecting; }
    [[nodiscard]] const QSet<QString>& selectedIds() const { return _selected; }
    [[nodiscard]] ClipRowTile* tile() const { return _tile; }
    [[nodiscard]] SongListView* list() const { return _list; }
    // Dims the row of the song being dragged out of this list; none: no row.
    void setCarriedClipId(const std::optional<QString>& clipId);
    // Dims the row of each song that `source` (a drag source on this list) carries, while it carries it.
    void dimWhileCarried(ClipDragSource* source);
    // How often the surface rebuilt and compiled its query, for the tests that
    // hold a gesture to neither.
    [[nodiscard]] int rebuildCount() const { return _rebuildCount; }
    [[nodiscard]] int compileCount() const { return _compileCount; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void buildListPage();
    void rebuild();
    void listenTo(QueryLibraryStore* store);
    void handQuery(QueryLibraryStore* store);
    void placeControls();
    void updateControls(QueryLibraryStore* store);
    void updateBulkBar();
    void updateListPage(QueryLibraryStore* store);
    void updateStateBody(QueryLibraryStore* store);
    void checkFooter();
    void restoreScroll();
    void applyPosture();

    void onSearch(const QString& text);
    void cancelSearch();
    void showEverything();
    void setSelecting(bool selecting);
    void toggleChecked(const QString& clipId);
    void wantFacet(const QString& field);
    QCoro::Task<void> runBulk(int action);
    [[nodiscard]] bool connected() const;
    [[nodiscard]] bool listsCatalog() const { return !_inputs.scope.playlistName.has_value(); }

    Services _services;
    BrowseSurfaceInputs _inputs;
    QPointer<QueryLibraryStore> _listened;

    // Controls.
    QScrollArea* _controlsScroll;
    QWidget* _controls;
    QVBoxLayout* _controlsColumn;
    QWidget* _mixLine;
    QBoxLayout* _mixLineLayout;
    QWidget* _topRow;
    QBoxLayout* _topRowLayout;
    QWidget* _wrapLine;
    QBoxLayout* _wrapLineLayout;
    QLineEdit* _search;
    QWidget* _searchBlank;
    QPushButton* _selectToggle;
    BrowseSortMenu* _sortMenu;
    BrowseChipRow* _chipRow;
    QLabel* _summary;
    QWidget* _notice;
    QLabel* _restored;
    QWidget* _retrySlot;
    QVBoxLayout* _retrySlotLayout;
    QWidget* _bulkBar;
    QLabel* _bulkCount;
    QList<QPushButton*> _bulkButtons;
    QLabel* _bulkBusyLabel;

    // Body.
    QStackedWidget* _body;
    QWidget* _listPage;
    QWidget* _requeryBar;
    QLabel* _requeryLabel;
    QWidget* _connectionBanner;
    QLabel* _connectionIcon;
    QLabel* _connectionText;
    QPushButton* _connectionRetry;
    QLabel* _warmingBanner;
    QWidget* _warmingStalled;
    SongListView* _list;
    SongListModel* _model = nullptr;
    ClipRowTile* _tile;
    QProgressBar* _loadingMore;
    QWidget* _stateBody = nullptr;
    QString _stateSignature;

    // State.
    ScheduledTimer _debounce;
    bool _selecting = false;
    QSet<QString> _selected;
    bool _bulkBusy = false;
    QSet<QString> _requestedFacets;
    std::optional<QString> _handedQueryText;
    std::shared_ptr<const ClipQuery> _pendingQuery;
    bool _footerRequested = false;
    QString _restoredScrollKey;
    bool _rebuilding = false;
    int _rebuildCount = 0;
    int _compileCount = 0;
};
