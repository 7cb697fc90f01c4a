/*
 * Builds the library page and keeps it in step with the filter store, the connection and at most
 * one open playlist. build() creates the widgets once; rebuild() then derives the song list's
 * inputs from the current state, and layoutRegions() places the regions by hand from the page's
 * size. Opening a playlist adds its own query store, controller and panel, and every one of these
 * is null again after closing. While such a store exists, the list and the detail views read from
 * it instead of the app's store. State has to be set before rebuild() is called, because the
 * widgets learn of it only there.
 */
#include "widgets/library/library_curation_page.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "models/clip/query_clip_row.h"
#include "models/engine/connection_class.h"
#include "models/library_query/clip_query.h"
#include "services/album_art/album_art_images.h"
#include "services/library/library_engine_request.h"
#include "state/library/library_filter_store.h"
#include "state/library/processing_posture_store.h"
#include "services/library/query_clips_request.h"
#include "state/library/query_library_store.h"
#include "state/library/query_sort.h"
#include "state/library/playlist_store.h"
#include "state/library/query_sort_axis.h"
#include "state/mix_store.h"
#include "tutorial/record_tutorial_gesture.h"
#include "tutorial/tutorial_controller.h"
#include "utils/detached_task.h"
#include "widgets/alternatives/eligible_pool_dialog.h"
#include "utils/provider_registry.h"
#include "widgets/home_mix/mix_source_card.h"
#include "widgets/library/browse_surface.h"
#include "widgets/library/first_song_row_anchors.h"
#include "widgets/library/plain_label.h"
#include "widgets/library/playlists_group_header.h"
#include "widgets/library/row_control_anchor.h"
#include "widgets/library/playlist_access.h"
#include "widgets/mix_launcher/start_with_mix_controls.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/song_detail/clip_detail_drawer.h"
#include "widgets/song_detail/clip_detail_sheet.h"
#include "widgets/song_detail/hide_toggle.h"
#include "widgets/song_detail/lyrics_batch_retry_bar.h"
#include "widgets/theme/theme_roles.h"
#include "state/library/library_store.h"
#include "models/library_query/rank_sort.h"
#include "services/playlists/playlist_requests.h"
#include "state/library/open_playlist_controller.h"
#include "state/library/playlist_store.h"
#include "widgets/clip_drag/clip_drag_data.h"
#include "widgets/clip_drag/clip_drag_source.h"
#include "widgets/clip_drag/drag_scroll_region.h"
#include "widgets/clip_drag/playlist_drop_target.h"
#include "widgets/library/song_list_view.h"
#include "widgets/playlists/bulk_playlist_actions.h"
#include "widgets/playlists/glyph_icon.h"
#include "widgets/playlists/open_playlist_panel.h"
#include "widgets/playlists/playlist_manage_bar.h"
#include "widgets/playlists/playlist_rail.h"
#include "widgets/playlists/show_playlist_edit.h"
#include "widgets/playlists/song_row_playlist_controls.h"

#include <nlohmann/json.hpp>

#include <QHBoxLayout>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <QCoroTask>

namespace {

// Taken from the drawer class so that the width reserved in layoutRegions() and the drawer's own
// width can't drift apart.
constexpr int kDrawerWidth = ClipDetailDrawer::kWidth;
constexpr int kCollapsedStripHeight = 44;
constexpr int kSectionSideMargin = 16;
constexpr int kSectionMargin = 8;
constexpr int kCompactSectionMargin = 4;
constexpr int kSectionSpacing = 10;
constexpr int kCompactSectionSpacing = 4;

// A plain QWidget paints no background of its own, so the colour goes in through the palette with
// autoFillBackground on. It has no size hint to speak of: layoutRegions() makes it one pixel wide
// or high.
QWidget* divider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(Palette::kDivider));
    line->setPalette(palette);
    return line;
}

// A slot whose own screen is not part of this page yet.
QLabel* placeholder(const QString& text, const QString& key, QWidget* parent)
{
    QLabel* label = plainLabel(text, key, parent);
    // QColor::name() gives "#rrggbb", a form the style sheet can read, and drops any alpha the
    // palette colour has.
    label->setStyleSheet(QStringLiteral("color: %1; border: 1px dashed %2; border-radius: 6px; padding: 10px;")
                             .arg(QColor::fromRgba(Palette::kSecondaryText).name(), QColor::fromRgba(Palette::kOutline).name()));
    return label;
}

}  // namespace

// Builds the whole page at once, so the services must be complete here. Most of them may be null,
// and build() leaves out or replaces the parts that need a missing one.
LibraryCurationPage::LibraryCurationPage(Services services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    build();
}

LibraryCurationPage::LibraryCurationPage(const ProviderRegistry& providers, QWidget* parent)
    : LibraryCurationPage(
          Services{
              .mix = providers.find<MixStore>(),
              .filters = providers.find<LibraryFilterStore>(),
              .appStore = providers.find<QueryLibraryStore>(),
              .art = providers.find<AlbumArtImages>(),
              .playlists = providers.find<PlaylistAccess>(),
              .queries = LibraryQueries(libraryEngineRequest(providers)),
              .clock = nullptr,
              .posture = providers.find<ProcessingPostureStore>(),
              .playlistStore = providers.find<PlaylistStore>(),
              .detail = SongDetailServices::fromProviders(providers),
              .playlistRequests = providers.find<PlaylistRequests>(),
              .tutorial = providers.find<TutorialController>(),
          },
          parent)
{
    // Runs after build(), which works because the button looks the opener up at the time of the
    // click. The registry is captured by reference, so it has to outlive the page.
    setEligiblePoolOpener([&providers](QWidget* parent) {
        startDetached(showEligiblePoolSheet(providers, parent), QStringLiteral("library"),
                      QStringLiteral("what can play"));
    });
}

LibraryCurationPage::~LibraryCurationPage()
{
    // The panel was built on the controller, so it goes before it. The controller and the page
    // store are children of this page and would be deleted anyway, but only after this body,
    // without their dispose() being called first.
    delete _panel;
    if (_controller) {
        _controller->dispose();
        delete _controller;
    }
    if (_pageStore) {
        _pageStore->dispose();
        delete _pageStore;
    }
}

// Asks the layout rule about the width as it is now instead of reading a stored answer, so it
// agrees with what layoutRegions() does at that same width.
bool LibraryCurationPage::wide() const
{
    return LibraryPageLayout::hasDrawer(width());
}

// The order matters in places: setPlaylistsDensity() needs the column and the pool button, the
// drags and anchors need the surface, and the closing rebuild() touches nearly every widget made
// here.
void LibraryCurationPage::build()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    _stack = new QStackedWidget(this);
    root->addWidget(_stack);

    _denied = plainLabel(QStringLiteral("Only the host can use the library."), QStringLiteral("library_curation_access_denied"), _stack);
    _denied->setAlignment(Qt::AlignCenter);
    _stack->addWidget(_denied);

    // This widget and the centre have no layout. Their children stay where layoutRegions() puts
    // them, so a widget added directly to either needs a geometry there too.
    _main = new QWidget(_stack);
    _stack->addWidget(_main);
    _center = new QWidget(_main);
    _drawerDivider = divider(_main);
    _drawer = new ClipDetailDrawer(detailServices(), _main);

    _topBar = new QWidget(_center);
    _topBar->setMinimumHeight(kTopBarMinHeight);
    // A QBoxLayout instead of a QHBoxLayout, because layoutRegions() turns it into a column when
    // the title and button don't fit side by side.
    auto* bar = new QBoxLayout(QBoxLayout::LeftToRight, _topBar);
    _topBarRow = bar;
    bar->setContentsMargins(16, 8, 16, 8);
    QLabel* title = plainLabel(QStringLiteral("Library"), QStringLiteral("library_curation_title"), _topBar);
    _topBarTitle = title;
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    title->setFont(titleFont);
    bar->addWidget(title, 1);
    auto* pool = new QPushButton(QStringLiteral("See what can play"), _topBar);
    pool->setObjectName(QStringLiteral("library_curation_eligible_pool_entry"));
    pool->setIcon(themedOrGlyphIcon(QStringLiteral("help-about"), QStringLiteral("?")));
    pool->setFlat(true);
    // The opener is checked on each click, so it can be set or replaced after the page is built.
    // Without one the button does nothing.
    connect(pool, &QPushButton::clicked, this, [this] {
        if (_showEligiblePool)
            _showEligiblePool(this);
    });
    bar->addWidget(pool);

    _regions = new QWidget(_center);
    _playlistRegion = new QWidget(_regions);
    _playlistRegion->setAccessibleName(QStringLiteral("Playlists and mix source"));
    auto* playlistColumn = new QVBoxLayout(_playlistRegion);
    playlistColumn->setContentsMargins(0, 0, 0, 0);

    auto* scroll = new QScrollArea(_playlistRegion);
    scroll->setObjectName(QStringLiteral("library_curation_playlists_section"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    _playlistsSection = new QWidget(scroll);
    auto* section = new QVBoxLayout(_playlistsSection);
    _playlistsColumn = section;
    section->addWidget(new PlaylistsGroupHeader(_playlistsSection));
    _poolEntry = pool;
    // At this point the column holds only the group header, so the source card goes in at index 1,
    // directly under it. The pool button must be stored beforehand, since the card's link clicks
    // it.
    if (_services.playlistStore)
        setPlaylistsDensity(false);

    _scopeBanner = new QWidget(_playlistsSection);
    _scopeBanner->setObjectName(QStringLiteral("library_curation_scope_banner"));
    auto* scopeRow = new QHBoxLayout(_scopeBanner);
    scopeRow->setContentsMargins(0, 0, 0, 0);
    scopeRow->addWidget(plainLabel(QStringLiteral("⏷"), QString(), _scopeBanner));
    _scopeText = plainLabel(QString(), QString(), _scopeBanner);
    scopeRow->addWidget(_scopeText, 1);
    auto* scopeClear = new QPushButton(QStringLiteral("Clear"), _scopeBanner);
    scopeClear->setObjectName(QStringLiteral("library_curation_scope_clear"));
    scopeClear->setFlat(true);
    // Only the store is told. The banner follows in onFilterStoreChanged(), so a scope cleared
    // from elsewhere takes the same path as this button.
    connect(scopeClear, &QPushButton::clicked, this, [this] {
        if (_services.filters)
            _services.filters->clearScope();
    });
    scopeRow->addWidget(scopeClear);
    section->addWidget(_scopeBanner);
    if (_services.playlistStore) {
        section->addWidget(new PlaylistManageBar(
            _services.playlistStore,
            [self = QPointer<LibraryCurationPage>(this)]() -> QCoro::Task<std::optional<QStringList>> {
                // The bar expects a task even when the page is gone, so this one finishes at once
                // with no answer. The inner lambda captures nothing: a coroutine reads captures
                // through its closure, and this closure is destroyed at the end of the statement.
                if (!self)
                    return []() -> QCoro::Task<std::optional<QStringList>> { co_return std::nullopt; }();
                return self->currentFilterClipIds();
            },
            _playlistsSection));
    } else {
        section->addWidget(placeholder(QStringLiteral("Playlist tools"), QStringLiteral("library_curation_manage_bar_slot"), _playlistsSection));
    }
    QLabel* yours = plainLabel(QStringLiteral("Your playlists"), QString(), _playlistsSection);
    QFont headerFont = yours->font();
    headerFont.setBold(true);
    yours->setFont(headerFont);
    section->addWidget(yours);
    if (_services.playlistStore) {
        _rail = new PlaylistRail(
            _services.playlistStore, _services.filters,
            [this](const QString& name) {
                // The rail's callback can't wait for the members to load, so the coroutine runs
                // detached. openPlaylistNamed() takes its own copy of the name, because this
                // reference may not last that long.
                startDetached(openPlaylistNamed(name), QStringLiteral("library"), QStringLiteral("Opening a playlist"));
            },
            _playlistsSection);
        section->addWidget(_rail);
    } else {
        section->addWidget(placeholder(QStringLiteral("Playlists list"), QStringLiteral("library_curation_existing_playlists"), _playlistsSection));
    }
    // The scroll area stretches its content to the viewport. The stretch takes up the spare
    // height, so the sections stay together at the top.
    section->addStretch(1);
    scroll->setWidget(_playlistsSection);
    playlistColumn->addWidget(scroll);
    // A song carried to its top or bottom edge scrolls it toward the playlists out of sight.
    new DragScrollRegion(scroll);

    // Shares the column with the scroll area above. updatePlaylistRegion() shows exactly one of
    // the two, depending on whether a playlist is open.
    _openPanel = new QWidget(_playlistRegion);
    auto* openColumn = new QVBoxLayout(_openPanel);
    openColumn->setContentsMargins(16, 8, 16, 8);
    auto* openRow = new QHBoxLayout();
    _openTitle = plainLabel(QString(), QStringLiteral("open_playlist_title"), _openPanel);
    openRow->addWidget(_openTitle, 1);
    auto* close = new QPushButton(QStringLiteral("Close"), _openPanel);
    close->setObjectName(QStringLiteral("open_playlist_close"));
    close->setFlat(true);
    connect(close, &QPushButton::clicked, this, &LibraryCurationPage::closePlaylist);
    openRow->addWidget(close);
    openColumn->addLayout(openRow);
    // Fills the panel only when a playlist is open without a playlist store, as there is then no
    // editor to show.
    _openFallback = placeholder(QStringLiteral("Open playlist"), QString(), _openPanel);
    openColumn->addWidget(_openFallback, 1);
    playlistColumn->addWidget(_openPanel);
    _openPanel->hide();

    _divider = divider(_regions);

    _libraryRegion = new QWidget(_regions);
    _libraryRegion->setObjectName(QStringLiteral("library_curation_library_section"));
    _libraryRegion->setAccessibleName(QStringLiteral("Filters for this list"));
    auto* libraryColumn = new QVBoxLayout(_libraryRegion);
    libraryColumn->setContentsMargins(0, 0, 0, 0);
    libraryColumn->setSpacing(0);

    // The strip is itself a button with labels laid out inside it, so that its full width opens
    // the list. It stands in for the song list when the stacked layout has no room for both.
    _collapsedStrip = new QPushButton(_libraryRegion);
    _collapsedStrip->setObjectName(QStringLiteral("library_curation_add_context_collapsed"));
    auto* strip = new QHBoxLayout(_collapsedStrip);
    strip->setContentsMargins(16, 0, 16, 0);
    strip->addWidget(plainLabel(QStringLiteral("＋"), QString(), _collapsedStrip));
    _collapsedText = plainLabel(QString(), QString(), _collapsedStrip);
    strip->addWidget(_collapsedText, 1);
    strip->addWidget(plainLabel(QStringLiteral("⌃"), QString(), _collapsedStrip));
    // True asks the layout for the split view, with playlist and list both showing. The panel's
    // expand callback passes false to go the other way.
    connect(static_cast<QPushButton*>(_collapsedStrip), &QPushButton::clicked, this, [this] { setSplitOverride(true); });
    libraryColumn->addWidget(_collapsedStrip);

    _addContext = new QWidget(_libraryRegion);
    auto* contextRow = new QHBoxLayout(_addContext);
    contextRow->setContentsMargins(16, 6, 16, 6);
    _addContextNote = plainLabel(QString(), QStringLiteral("library_curation_add_context_note"), _addContext);
    contextRow->addWidget(_addContextNote, 1);
    _addContextClear = new QPushButton(QStringLiteral("Clear"), _addContext);
    _addContextClear->setObjectName(QStringLiteral("library_curation_add_context_clear_lens"));
    _addContextClear->setFlat(true);
    connect(_addContextClear, &QPushButton::clicked, this, [this] {
        if (_services.filters)
            _services.filters->clearScope();
    });
    contextRow->addWidget(_addContextClear);
    _addTop = new QPushButton(ProductCopy::libraryCurationAddTop(), _addContext);
    _addTop->setObjectName(QStringLiteral("library_curation_add_top_k"));
    _addTop->setFlat(true);
    connect(_addTop, &QPushButton::clicked, this, [this] {
        startDetached(addTopMatches(), QStringLiteral("library"), QStringLiteral("Adding the best matches"));
    });
    contextRow->addWidget(_addTop);
    libraryColumn->addWidget(_addContext);

    _regionNotice = plainLabel(QStringLiteral("Filters here only change this list. They don't change what plays."),
                               QStringLiteral("library_curation_view_group_subtitle"), _libraryRegion);
    _regionNotice->setContentsMargins(16, 8, 16, 0);
    ThemeRoles::setTextColor(_regionNotice, Palette::kSecondaryText);
    libraryColumn->addWidget(_regionNotice);

    // Made only when there is a launch service to start a mix with. rebuild() takes the controls
    // off the list while a playlist is open and puts them back afterwards.
    if (_services.detail.launch) {
        _mixControls = new StartWithMixControls(*_services.detail.launch,
                                                StartWithMixControls::Fields{.playlists = {},
                                                                             .label = QStringLiteral("your music"),
                                                                             .text = QStringLiteral("Mix my music"),
                                                                             .tooltip = QStringLiteral("Mix all your songs that can play"),
                                                                             .prominent = true,
                                                                             .buttonKey = QStringLiteral("library_mix_my_music")},
                                                _libraryRegion);
    }
    BrowseSurfaceInputs inputs;
    inputs.mixControls = _mixControls.data();
    inputs.searchHint = QStringLiteral("Search title or artist…");
    inputs.emptyText = QStringLiteral("No songs yet. Add music from the Home tab and it will show up here.");
    inputs.sortAxes = QuerySortAxis::libraryAxes();
    // The scroll memory belongs to the page and is lent by pointer. The open playlist's panel
    // borrows the same one, so scroll positions outlive the views that recorded them.
    _surface = new BrowseSurface(
        BrowseSurface::Services{_services.filters, _services.appStore, _services.mix, _services.art, &_scrollMemory, _services.clock,
                               _services.posture, _services.detail.library},
        inputs, _libraryRegion);
    libraryColumn->addWidget(_surface, 1);
    if (_services.playlistStore) {
        _rowControls = new SongRowPlaylistControls(_services.playlistStore, this);
        // The list's rows are painted, so a row's control has no widget to ask for its position.
        // The rectangle is worked out from the list and the tile on request, and there is none
        // once the surface is gone.
        _rowControls->setAnchorOf([this](const QString& clipId, const QString& key) -> std::optional<QRect> {
            if (!_surface)
                return std::nullopt;
            return rowControlAnchor(*_surface->list(), *_surface->tile(), clipId, key);
        });
        // While the list is collapsed the strip doubles as a place to drop a song on the open
        // playlist. The second callback tints it while a song hovers and clears the style sheet
        // again when it leaves.
        _stripDrop = new PlaylistDropTarget(
            _collapsedStrip, [this](ClipDragData data) { return dropOnOpenPlaylist(data.clipId); },
            [this](bool hovering) {
                QColor tint = QColor::fromRgba(Palette::kAccent);
                tint.setAlphaF(0.12);
                // HexArgb keeps the alpha in the name. The default form would drop it and paint
                // the strip in the full accent colour.
                _collapsedStrip->setStyleSheet(hovering ? QStringLiteral("background: %1;").arg(tint.name(QColor::HexArgb)) : QString());
            });
        // Nothing is open yet. openPlaylistNamed() and onControllerChanged() turn the target on
        // for an editable playlist, and closePlaylist() turns it off.
        _stripDrop->setEnabled(false);
    }
    installSongDrags();
    new FirstSongRowAnchors(_services.tutorial, _surface->list());

    if (_services.filters) {
        // Read before connecting, so that the first change of another filter isn't mistaken for a
        // change of sort.
        _lastSortName = _services.filters->querySortName();
        connect(_services.filters, &LibraryFilterStore::changed, this, &LibraryCurationPage::onFilterStoreChanged);
    }
    // Whether the user is the host can change with the connection, and rebuild() decides between
    // the page and the notice that only hosts may use it.
    if (_services.mix)
        connect(_services.mix, &MixStore::connectionChanged, this, &LibraryCurationPage::rebuild);
    rebuild();
}

// The open playlist's store comes first, then the app's. The result is null when neither exists,
// so callers have to check it.
QueryLibraryStore* LibraryCurationPage::visibleStore() const
{
    return _pageStore ? _pageStore.data() : _services.appStore;
}

SongDetailServices LibraryCurationPage::detailServices() const
{
    SongDetailServices detail = _services.detail;
    // The query store is replaced every time, as it depends on whether a playlist is open. The
    // services below are only filled in where the detail services came without their own.
    detail.query = visibleStore();
    if (!detail.mix)
        detail.mix = _services.mix;
    if (!detail.filters)
        detail.filters = _services.filters;
    if (!detail.queries)
        detail.queries = _services.queries;
    if (!detail.clock)
        detail.clock = _services.clock;
    return detail;
}

// The bar is bound to one store for its lifetime, so a change of store means a new bar; with the
// same store the existing one stays. The old bar is deleted here, which is why rebuild() calls
// this before it hands the bar to the surface.
void LibraryCurationPage::updateLyricsRetryBar()
{
    QueryLibraryStore* store = visibleStore();
    if (_lyricsBar && _lyricsBarStore == store)
        return;
    delete _lyricsBar;
    _lyricsBarStore = store;
    _lyricsBar = new LyricsBatchRetryBar(detailServices(), _libraryRegion);
}

void LibraryCurationPage::rebuild()
{
    // A page without a mix store has no connection to judge by and counts as the host's.
    const bool host = !_services.mix || _services.mix->connectionClass() == ConnectionClass::host;
    _stack->setCurrentWidget(host ? _main : static_cast<QWidget*>(_denied));
    // The rest is left as it was for a guest. A later change of connection comes back through here
    // and brings the page up to date.
    if (!host)
        return;

    // Starts from the inputs in use, so what build() set once, such as the search hint and empty
    // text, is kept. Anything that depends on the open playlist must be assigned on both paths
    // below, or its old value would remain after closing.
    BrowseSurfaceInputs inputs = _surface->inputs();
    // The open playlist's members go in as the songs to leave out, so the list offers only songs
    // that can still be added. With nothing open the scope is empty and the list shows them all.
    inputs.scope = _open ? BrowseScope{std::nullopt, _open->memberIds} : BrowseScope{};
    inputs.store = _pageStore;
    // The key carries the playlist's name, so each playlist gets its own scroll position in the
    // list, apart from that of the plain library.
    inputs.scrollKey = _open ? std::optional<QString>(QStringLiteral("browse_scroll_add_context_") + _open->name) : std::nullopt;
    inputs.sortAxes = QuerySortAxis::libraryAxes();
    inputs.bestMatchSort.reset();
    // Ranking by similarity needs songs to compare with. A playlist that yields no seeds, for
    // example an empty one, keeps the ordinary sort axes and has no best match sort.
    if (_open && _controller && !_controller->rankSeeds().isEmpty()) {
        inputs.sortAxes = QuerySort::addContextAxes(_open->name);
        OrderedJson seeds = OrderedJson::array();
        for (const QString& id : _controller->rankSeeds())
            seeds.push_back(JsonWriter::utf8(id));
        OrderedJson params = OrderedJson::object();
        // With seeds "a" and "b" the parameters come out as {"seed_clip_ids": ["a", "b"], "mode":
        // "main"}, and the list is ranked by "similar_to" in descending order.
        params["seed_clip_ids"] = std::move(seeds);
        params["mode"] = "main";
        inputs.bestMatchSort = std::make_shared<RankSort>(QStringLiteral("similar_to"), std::move(params), SortDirection::desc);
    }
    inputs.mixControls = _open ? nullptr : _mixControls.data();
    inputs.onRowTap = [this](const QueryRowPtr& row) {
        recordTutorialGesture(QStringLiteral("clip_detail_open"));
        onRowTapped(row);
    };
    if (_rowControls) {
        // The controller is null when no playlist is open, which tells the row controls to stop
        // offering the last one.
        _rowControls->setOpenPlaylist(_controller);
        inputs.bulkActions = bulkActions();
    }
    // Builds the controls of a row from left to right: those for playlists, then hide, then the
    // drag handle. The handle appears only with playlist controls, as a song could not be dropped
    // anywhere otherwise. The guarded pointer is checked on each call because the surface keeps
    // this function.
    inputs.rowTrailing = [controls = QPointer<SongRowPlaylistControls>(_rowControls)](const QueryClipRow& row, int) {
        QList<RowControl> list = controls ? controls->controlsFor(row) : QList<RowControl>();
        list.append(HideToggle::control(row));
        if (controls)
            list.append(RowControl{SongRowPlaylistControls::kDragHandleKey,
                                   themedOrGlyphIcon(QStringLiteral("drag-handle-symbolic"), QStringLiteral("⠿")),
                                   QStringLiteral("Drag to a playlist")});
        return list;
    };
    inputs.onRowControl = [this, controls = QPointer<SongRowPlaylistControls>(_rowControls)](const QString& key,
                                                                                             const QueryRowPtr& row) {
        if (!row)
            return;
        // Hiding works without a playlist store, so it is dealt with here before the playlist
        // controls are asked. Other keys go to those controls and are ignored when there are none.
        if (key == HideToggle::kKeyPrefix) {
            startDetached(HideToggle::press(detailServices(), row->clipId, row->hidden == true, OverlayHost::of(this)),
                          QStringLiteral("library"), QStringLiteral("Hiding a song"));
            return;
        }
        if (controls)
            controls->handle(key, row->clipId);
    };
    // Has to come before the next line, which would otherwise pass on a bar that is about to be
    // deleted.
    updateLyricsRetryBar();
    inputs.lyricsRetryBar = _lyricsBar;
    _surface->setInputs(std::move(inputs));
    updatePlaylistRegion();
    updateLibraryRegion();
    // Last, because opening or closing a playlist changes the member count that the layout is
    // chosen from. It calls updateLibraryRegion() once more, this time with the new layout.
    layoutRegions();
}

// Places everything below the stack by hand, from the outside in: drawer, top bar, then the two
// regions. It is run on each resize, rebuild and change of the split, and relies only on the
// page's size and state, so repeating it does no harm.
void LibraryCurationPage::layoutRegions()
{
    const int pageWidth = width();
    const bool drawer = LibraryPageLayout::hasDrawer(pageWidth);
    // The extra pixel is the divider: centre, divider and drawer together add up to the page's
    // width.
    const int centerWidth = drawer ? pageWidth - kDrawerWidth - 1 : pageWidth;
    _main->setGeometry(0, 0, pageWidth, height());
    _center->setGeometry(0, 0, centerWidth, height());
    _drawerDivider->setVisible(drawer);
    _drawer->setVisible(drawer);
    if (drawer) {
        _drawerDivider->setGeometry(centerWidth, 0, 1, height());
        _drawer->setGeometry(centerWidth + 1, 0, kDrawerWidth, height());
    }
    // The title and "See what can play" share a line while both fit, else stack.
    const QMargins barMargins = _topBarRow->contentsMargins();
    // What is left for the two texts after the margins and the gap between them. With a centre of
    // 400, side margins of 16 and a spacing of 6 that is 362, so a title of 150 and a button of
    // 220, 370 together, are stacked.
    const int barRoom = centerWidth - barMargins.left() - barMargins.right() - _topBarRow->spacing();
    const bool barStacked = _topBarTitle->sizeHint().width() + _poolEntry->sizeHint().width() > barRoom;
    _topBarRow->setDirection(barStacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // In a column the button would stretch across the full width unless aligned. In a row the
    // empty alignment gives it back its normal place.
    _topBarRow->setAlignment(_poolEntry, barStacked ? Qt::AlignLeft : Qt::Alignment());
    // Makes the layout take in the new direction now, so that the size hint read next is that of
    // the stacked or the single-line bar.
    _topBarRow->activate();
    const int barHeight = std::max(kTopBarMinHeight, _topBar->sizeHint().height());
    _topBar->setGeometry(0, 0, centerWidth, barHeight);
    const int w = centerWidth;
    // A page shorter than its top bar would give a negative height. Keeping it at zero or more
    // also keeps the bounds of the clamp further down in order.
    const int h = std::max(0, height() - barHeight);
    _regions->setGeometry(0, barHeight, w, h);

    const std::optional<int> members = _open ? std::optional<int>(int(_open->memberIds.size())) : std::nullopt;
    _layout = LibraryPageLayout::at(w, h, members, _splitOverride);
    _regions->setObjectName(_layout.sideBySide ? QStringLiteral("library_curation_side_by_side") : QStringLiteral("library_curation_stacked"));
    if (_layout.sideBySide) {
        // Two fifths for the playlists after taking off the divider. At a width of 1001 the
        // playlists get 400, the divider sits at 400, and the library gets the remaining 600 from
        // 401 on.
        const int left = (w - 1) * 2 / 5;
        _playlistRegion->setGeometry(0, 0, left, h);
        _divider->setGeometry(left, 0, 1, h);
        _libraryRegion->setGeometry(left + 1, 0, w - left - 1, h);
    } else {
        // The cap is cut to whole pixels and to the height there is. With a cap of 250.7 in 600,
        // the playlists get 250, the divider is at 250 and the library gets 349 from 251 on. If
        // the cap takes the full height, the library's height is held at zero.
        const int cap = std::clamp(int(std::floor(_layout.regionACap)), 0, h);
        _playlistRegion->setGeometry(0, 0, w, cap);
        _divider->setGeometry(0, cap, w, 1);
        _libraryRegion->setGeometry(0, cap + 1, w, std::max(0, h - cap - 1));
    }
    setPlaylistsDensity(_layout.compact);
    // Must follow the geometry above: it reads both the new layout and the library region's new
    // height.
    updateLibraryRegion();
}

// Called on each layout pass, so it must be cheap when nothing changed. Margins and spacing are
// simply set again, while the source card is replaced only when its density differs.
void LibraryCurationPage::setPlaylistsDensity(bool compact)
{
    _playlistsColumn->setContentsMargins(kSectionSideMargin, compact ? kCompactSectionMargin : kSectionMargin, kSectionSideMargin,
                                         compact ? kCompactSectionMargin : kSectionMargin);
    _playlistsColumn->setSpacing(compact ? kCompactSectionSpacing : kSectionSpacing);
    // The one-line form is fixed when a card is made, so changing it takes a new card. A card with
    // its picker up is left alone, as deleting it would pull the picker away from the user; a
    // later layout pass makes the change.
    if (!_services.playlistStore || (_sourceCard && (_sourceCard->oneLine() == compact || _sourceCard->picker())))
        return;
    // Its "What can play" link opens the same sheet as the top bar's entry.
    MixSourceCard::Options source{.compact = true, .oneLine = compact, .onShowDetails = [pool = QPointer<QPushButton>(_poolEntry)] {
                                      if (pool)
                                          pool->click();
                                  }};
    auto* card = new MixSourceCard(*_services.playlistStore, std::move(source), _playlistsSection);
    // Under the group header.
    const int index = _sourceCard ? _playlistsColumn->indexOf(_sourceCard.data()) : 1;
    // The old card's index is read before this, since deleting a widget takes it out of its
    // layout. The items after it move up by one, and inserting at the same index moves them back,
    // so the order is unchanged.
    delete _sourceCard.data();
    _playlistsColumn->insertWidget(index, card);
    _sourceCard = card;
}

void LibraryCurationPage::updatePlaylistRegion()
{
    // The scroll area and the close button are looked up by the object names given in build(). The
    // names have to be changed in both places together.
    _playlistRegion->findChild<QScrollArea*>(QStringLiteral("library_curation_playlists_section"))->setVisible(!_open);
    _openPanel->setVisible(_open.has_value());
    if (_open) {
        _openPanel->setObjectName(QStringLiteral("open_playlist_") + _open->name);
        _openTitle->setText(_open->name);
    }
    // With the playlist editor its panel has the title, close and everything else.
    _openTitle->parentWidget()->findChild<QPushButton*>(QStringLiteral("open_playlist_close"))->setVisible(!_panel);
    _openTitle->setVisible(!_panel);
    _openFallback->setVisible(!_panel);
    if (_panel)
        _panel->setCollapsed(_layout.collapsed);
    updateScopeBanner();
}

void LibraryCurationPage::updateScopeBanner()
{
    LibraryFilterStore* filters = _services.filters;
    // A scope counts as set when it has a playlist name, even if its list of songs is missing.
    // That case shows a count of zero below.
    const bool shown = filters && filters->scopePlaylist();
    _scopeBanner->setVisible(shown);
    if (!shown)
        return;
    const QString name = *filters->scopePlaylist();
    const qsizetype count = filters->scopeClipIds() ? filters->scopeClipIds()->size() : 0;
    // The singular text is for exactly one song; zero uses the plural, like two or more.
    _scopeText->setText(count == 1 ? ProductCopy::libraryCurationScopeOne(name)
                                   : ProductCopy::libraryCurationScopeMany(name, QString::number(count)));
}

void LibraryCurationPage::updateLibraryRegion()
{
    // The strip takes the list's place only when a playlist is open, the regions are stacked and
    // the layout didn't split them. Side by side there is room for both.
    const bool collapsedList = _open && !_layout.sideBySide && !_layout.split;
    _collapsedStrip->setVisible(collapsedList);
    _collapsedStrip->setFixedHeight(kCollapsedStripHeight);
    if (_open)
        _collapsedText->setText(_open->editable ? ProductCopy::libraryCurationCollapsedAdd(_open->name) : QStringLiteral("Browse your library"));
    _surface->setVisible(!collapsedList);
    LibraryFilterStore* filters = _services.filters;
    // Without a filter store this is false, so the notice about filters stays hidden along with
    // the filters it speaks of.
    const bool nothingSet = filters && filters->active().isEmpty() && filters->searchText().isEmpty() && !filters->scopePlaylist();
    // The notice gives way first: it needs the plain library, no filter, search or scope set, and
    // a region tall enough to spare the lines.
    _regionNotice->setVisible(!collapsedList && !_open && nothingSet && _libraryRegion->height() >= kNoticeMinHeight);
    _addContext->setVisible(_open && !collapsedList);
    updateAddContext();
}

// Also connected straight to the page store's change signal, so that the button for the best
// matches follows loading without a full rebuild.
void LibraryCurationPage::updateAddContext()
{
    if (!_open)
        return;
    const QString& name = _open->name;
    const std::optional<QString> lens = _services.filters ? _services.filters->scopePlaylist() : std::nullopt;
    QString note;
    if (_open->editable) {
        // Picks one of three texts by the scope. With playlist A open, no scope gives the plain
        // text, a scope of A the one for the same playlist, and a scope of B the one that names
        // both. Playlists that can't be edited have their own three.
        note = !lens ? ProductCopy::libraryCurationAddContextMutable(name)
               : *lens == name ? ProductCopy::libraryCurationAddContextMutableSameLens(name)
                               : ProductCopy::libraryCurationAddContextMutableLens(name, *lens);
    } else {
        note = !lens ? ProductCopy::libraryCurationAddContextReadOnly(name)
               : *lens == name ? ProductCopy::libraryCurationAddContextReadOnlySameLens(name)
                               : ProductCopy::libraryCurationAddContextReadOnlyLens(name, *lens);
    }
    _addContextNote->setText(note);
    _addContextClear->setVisible(lens.has_value());
    const bool bestMatch = _services.filters && QuerySort::byName(_services.filters->querySortName()) == QuerySort::bestMatch;
    // Adding the best matches makes sense only while the list is sorted by them, and it needs a
    // playlist that accepts songs, the rows to take and the controller to add them.
    _addTop->setVisible(bestMatch && _open->editable && _pageStore && _controller);
    // While loading, the rows may not yet be those of the current query, so adding waits until it
    // is done.
    _addTop->setEnabled(_pageStore && !_pageStore->loading());
}

std::optional<QString> LibraryCurationPage::selectedClipId() const
{
    return _services.detail.library ? _services.detail.library->selectedClipId() : std::nullopt;
}

// Taps from the library list and from the open playlist's panel both end here. The row must not be
// null.
void LibraryCurationPage::onRowTapped(const QueryRowPtr& row)
{
    // The list outlines the row on the store's signal; nothing else of the page changes.
    if (_services.detail.library)
        _services.detail.library->setSelectedClipId(row->clipId);
    // Given to the drawer even when it is hidden, so a page that is widened later shows the song
    // last tapped.
    _drawer->setRow(row);
    // On a wide page the drawer already shows the song. A narrow page opens a sheet instead,
    // provided it has an overlay host.
    if (wide())
        return;
    if (OverlayHost* host = OverlayHost::of(this))
        openClipDetailSheet(*host, detailServices(), row);
}

void LibraryCurationPage::onFilterStoreChanged()
{
    if (_services.filters && _services.filters->querySortName() != _lastSortName) {
        // Remembered before anything else happens, so a change signal raised during the rebuild
        // doesn't enter this branch again.
        _lastSortName = _services.filters->querySortName();
        if (_controller && QuerySort::byName(_lastSortName) == QuerySort::bestMatch) {
            // Switching to best match takes the seeds anew from the playlist. The rebuild has to
            // follow, because the ranking it gives the list is made from those seeds.
            _controller->recaptureRankSeeds();
            rebuild();
        }
    }
    updateScopeBanner();
    updateLibraryRegion();
}

// No value leaves the choice to the layout, true asks for the split view and false for the one
// without. Opening and closing a playlist both reset it.
void LibraryCurationPage::setSplitOverride(std::optional<bool> split)
{
    _splitOverride = split;
    layoutRegions();
}

QCoro::Task<> LibraryCurationPage::openPlaylistNamed(QString name)
{
    // A second tap while the members are loading is ignored, and so is opening another playlist
    // over an open one: it has to be closed first.
    if (_opening || _open || !_services.playlists)
        co_return;
    _opening = true;
    QPointer<LibraryCurationPage> self(this);
    PlaylistAccess* playlists = _services.playlists;
    const std::optional<QStringList> members = co_await playlists->loadMembers(name);
    // The page may have been destroyed during the wait, so its members are off limits until this
    // check has passed.
    if (!self)
        co_return;
    // Cleared before the result is looked at, so that a failed load can be tried again.
    _opening = false;
    if (!members) {
        const QString cause = playlists->actionError().value_or(QStringLiteral("Try again."));
        if (OverlayHost* host = OverlayHost::of(this)) {
            SnackBar snack;
            snack.message = ProductCopy::libraryCurationPlaylistOpenFailed(name, cause);
            snack.key = QStringLiteral("playlist_open_load_error");
            host->showSnackBar(std::move(snack));
        }
        // The message has been copied by now. Clearing it keeps this failure from being taken for
        // that of a later action.
        playlists->clearActionError();
        co_return;
    }
    // Kept for closePlaylist(), as best match can be chosen while the playlist is open but can't
    // stay afterwards.
    _savedSortName = _services.filters ? std::optional<QString>(_services.filters->querySortName()) : std::nullopt;
    _splitOverride.reset();
    _open = OpenPlaylist{name, *members, playlists->isMutable(name)};
    if (_services.queries) {
        // A separate store, because this list leaves out the playlist's songs. Running its queries
        // through the app's store would change the rows that the plain library comes back to.
        _pageStore = new QueryLibraryStore(_services.queries.pages(), _services.clock ? *_services.clock : Clock::system(), this);
        connect(_pageStore, &QueryLibraryStore::changed, this, &LibraryCurationPage::updateAddContext);
    }
    if (_services.playlistStore) {
        _controller = new OpenPlaylistController(*members, name, *_services.playlistStore, this);
        connect(_controller, &OpenPlaylistController::changed, this, &LibraryCurationPage::onControllerChanged);
        OpenPlaylistPanel::Services panelServices{
            .playlists = _services.playlistStore,
            .requests = _services.playlistRequests,
            .queries = _services.queries,
            .mix = _services.mix,
            .art = _services.art,
            .scrollMemory = &_scrollMemory,
            .clock = _services.clock,
            .connected = [mix = QPointer<MixStore>(_services.mix)] { return mix && mix->wsStatus() == MixStore::kStatusConnected; },
        };
        // These callbacks hold the bare page pointer. The panel sits inside the page and the
        // destructor deletes it first, so they don't outlive it.
        OpenPlaylistPanel::Inputs panelInputs{
            .onClose = [this] { closePlaylist(); },
            .onExpand = [this] { setSplitOverride(false); },
            .onRowTap = [this](const QueryRowPtr& row) { onRowTapped(row); },
        };
        _panel = new OpenPlaylistPanel(std::move(panelServices), _controller, std::move(panelInputs), _openPanel);
        _panel->setObjectName(QStringLiteral("open_playlist_panel"));
        _openPanel->layout()->addWidget(_panel);
        // The drop target was created under the same condition as this block, a playlist store
        // being there, so it needs no check.
        _stripDrop->setEnabled(_open->editable);
    }
    // Only now are the store, controller and panel all in place for the list and regions to pick
    // up.
    rebuild();
}

// Leaves the open playlist in two steps: the page lets go of everything and rebuilds now, and the
// old objects are taken down a moment later.
void LibraryCurationPage::closePlaylist()
{
    if (!_open)
        return;
    LibraryFilterStore* filters = _services.filters;
    // Best match has nothing to rank against once the playlist is closed. If "title" was saved, it
    // returns; if nothing was saved, or best match itself, the list falls back to "recentlyAdded".
    // Any other sort picked in the meantime stays.
    if (filters && QuerySort::byName(filters->querySortName()) == QuerySort::bestMatch) {
        const bool savedIsBest = !_savedSortName || QuerySort::byName(*_savedSortName) == QuerySort::bestMatch;
        filters->setQuerySortName(savedIsBest ? QStringLiteral("recentlyAdded") : *_savedSortName);
    }
    QPointer<QueryLibraryStore> oldStore = _pageStore;
    QPointer<OpenPlaylistController> oldController = _controller;
    QPointer<OpenPlaylistPanel> oldPanel = _panel;
    // The members are emptied before the rebuild, so that it sees no playlist and moves the list
    // back to the app's store while the old store still exists. It also makes
    // onControllerChanged() ignore late signals from the old controller.
    _controller = nullptr;
    _panel = nullptr;
    if (oldPanel)
        oldPanel->hide();
    if (_stripDrop)
        _stripDrop->setEnabled(false);
    _open.reset();
    _pageStore = nullptr;
    _savedSortName.reset();
    _splitOverride.reset();
    rebuild();
    if (_services.appStore)
        startDetached(_services.appStore->refreshInPlace(), QStringLiteral("library"), QStringLiteral("Refreshing the library"));
    // Closing can be started by the panel's own callback, so deleting the panel here would destroy
    // it while its code is still running. The work waits for the next turn of the event loop, and
    // the guarded pointers cover objects deleted by then.
    QTimer::singleShot(0, this, [oldStore, oldController, oldPanel] {
        if (oldStore) {
            oldStore->dispose();
            oldStore->deleteLater();
        }
        if (oldPanel)
            oldPanel->deleteLater();
        if (oldController) {
            oldController->dispose();
            oldController->deleteLater();
        }
    });
}

// Gives the ids of the songs that match the list's current query. No value means that there was no
// query to ask or that it failed; an empty list means that nothing matched.
QCoro::Task<std::optional<QStringList>> LibraryCurationPage::currentFilterClipIds()
{
    QueryLibraryStore* current = visibleStore();
    if (!current || !current->query() || !_services.queries)
        co_return std::nullopt;
    // The same filters as the list, but without its page limits, so songs not yet scrolled to are
    // included. Facets are dropped and the fields cut down, as only ids are wanted.
    const ClipQuery query = current->query()->copyWith(ClipQuery::Changes{
        .clearPage = true,
        .facets = std::vector<FacetRequest>{},
        .fields = QStringList{QStringLiteral("identity")},
    });
    QCoro::Task<EngineResult<QStringList>> asking = _services.queries.clipIds(query);
    EngineResult<QStringList> ids = co_await std::move(asking);
    // After the wait only local values are read, so this coroutine does without the guard pointer
    // used by the others.
    if (!ids.ok())
        co_return std::nullopt;
    co_return std::move(ids).value();
}

void LibraryCurationPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutRegions();
}

void LibraryCurationPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (_pendingChecked || !_services.playlists)
        return;
    _pendingChecked = true;
    // Put off until the page's first show has been handled. By then it may be hidden or gone, so
    // the pending playlist is taken only after checking that the page is still on screen.
    QTimer::singleShot(0, this, [self = QPointer<LibraryCurationPage>(this)] {
        if (!self || !self->isVisible() || !self->_services.playlists)
            return;
        if (const std::optional<QString> pending = self->_services.playlists->takePendingOpenPlaylist())
            startDetached(self->openPlaylistNamed(*pending), QStringLiteral("library"), QStringLiteral("Opening a playlist"));
    });
}

void LibraryCurationPage::onControllerChanged()
{
    // The old controller stays connected until it is deleted after closing, so a signal can still
    // arrive with nothing open.
    if (!_controller || !_open)
        return;
    // The library list leaves out the open playlist's songs, as they are now.
    _open->name = _controller->name();
    _open->memberIds = _controller->members();
    _open->editable = _controller->isMutable();
    if (_stripDrop)
        _stripDrop->setEnabled(_open->editable);
    // Hands the new member list to the surface, so a song just added leaves the library list and
    // one removed returns to it.
    rebuild();
}

void LibraryCurationPage::installSongDrags()
{
    SongListView* list = _surface->list();
    new DragScrollRegion(list);
    // Placed on the viewport, not the list, so the positions it reports are in the coordinates
    // that indexAt() and visualRect() use.
    auto* source = new ClipDragSource(
        list->viewport(),
        [list](const QPoint& pos) -> std::optional<ClipDragData> {
            const QueryClipRow* row = songRowAt(list->indexAt(pos));
            return row ? std::optional<ClipDragData>(ClipDragData::fromRow(*row)) : std::nullopt;
        },
        _services.clock ? *_services.clock : Clock::system());
    _surface->dimWhileCarried(source);
    // Tells whether a press landed on the drag handle. The tile returns the number of the control
    // that was hit, which counts in the same list that controlsOf() returns. With the controls
    // hide and handle, a hit on 1 is the handle and a hit on 0 is not.
    source->setHandleAt([this, list](const QPoint& pos) {
        const QModelIndex index = list->indexAt(pos);
        const QueryClipRow* row = songRowAt(index);
        if (!row)
            return false;
        const ClipRowTile::Hit hit = _surface->tile()->hitTest(list->visualRect(index), *row, list->font(), pos);
        const QList<RowControl> controls = _surface->tile()->controlsOf(*row, index.row());
        // The number is checked against the list first, as a hit elsewhere in the row may carry no
        // valid control.
        return hit.part == ClipRowTile::Part::control && hit.control >= 0 && hit.control < controls.size()
            && controls.at(hit.control).key == SongRowPlaylistControls::kDragHandleKey;
    });
}

QList<BrowseBulkAction> LibraryCurationPage::bulkActions()
{
    QPointer<LibraryCurationPage> self(this);
    BrowseBulkAction add{QStringLiteral("add_to_playlist"), QStringLiteral("Add to playlist"),
                         QIcon::fromTheme(QStringLiteral("list-add")),
                         [self](QWidget* context, QueryRowList rows) -> QCoro::Task<bool> {
                             // The page is looked up when the action runs, not when it is listed.
                             // If it is gone, both pointers are passed as null.
                             return BulkPlaylistActions::bulkAddToPlaylist(context, std::move(rows),
                                                                           self ? self->_services.playlistStore : nullptr,
                                                                           self ? self->_controller.data() : nullptr);
                         }};
    // Holds its own copy of the queries, so hiding doesn't depend on the page and needs no guard
    // for it.
    BulkPlaylistActions::HideOne hideOne = [queries = _services.queries](QString clipId) { return queries.hide(std::move(clipId)); };
    std::function<bool()> connected = [mix = QPointer<MixStore>(_services.mix)] {
        return mix && mix->wsStatus() == MixStore::kStatusConnected;
    };
    BrowseBulkAction hide{QStringLiteral("hide"), QStringLiteral("Hide"), QIcon::fromTheme(QStringLiteral("view-hidden")),
                          [hideOne, connected](QWidget* context, QueryRowList rows) -> QCoro::Task<bool> {
                              return BulkPlaylistActions::bulkHide(context, std::move(rows), hideOne, connected);
                          }};
    return {add, hide};
}

QCoro::Task<> LibraryCurationPage::addTopMatches()
{
    if (!_pageStore || !_controller)
        co_return;
    QStringList ids;
    for (const QueryRowPtr& row : _pageStore->rows()) {
        // Takes the rows from the top in list order, which is best first under that sort. Of 40
        // loaded rows the first 25 are added; of 10, all 10. Rows that aren't loaded yet are not
        // fetched for this.
        if (ids.size() >= 25)
            break;
        ids.append(row->clipId);
    }
    if (ids.isEmpty())
        co_return;
    QPointer<LibraryCurationPage> self(this);
    QCoro::Task<PlaylistEdit> add = _controller->addMany(ids);
    const PlaylistEdit edit = co_await std::move(add);
    // The edit goes ahead even if the page closes during the wait; only showing its result needs
    // the page.
    if (self)
        showPlaylistEdit(self, edit);
}

QCoro::Task<> LibraryCurationPage::dropOnOpenPlaylist(QString clipId)
{
    // The playlist can be closed between the start of a drag and the drop, and the song is then
    // left where it was.
    if (!_controller)
        co_return;
    QPointer<LibraryCurationPage> self(this);
    QCoro::Task<PlaylistEdit> add = _controller->add(clipId);
    const PlaylistEdit edit = co_await std::move(add);
    if (self)
        showPlaylistEdit(self, edit);
}
