/*
 * Shows one open playlist: a header with its actions above a browsable song list that can be
 * edited by removing, dragging, dropping and filling by theme. State lives in the controller, the
 * playlist store and the filters; any change in them ends in rebuild, which derives all labels,
 * visibility and permissions afresh. Edits run as detached coroutines that ask the controller,
 * check that the panel still exists and pass the result to report. Removing and reordering change
 * the visible rows first and read the list again if the edit fails.
 */
#include "widgets/playlists/open_playlist_panel.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "models/clip/query_clip_row.h"
#include "platform/clock.h"
#include "services/playlists/playlist_requests.h"
#include "state/library/library_filter_store.h"
#include "state/library/open_playlist_controller.h"
#include "state/library/playlist_store.h"
#include "services/library/query_clips_request.h"
#include "state/library/query_library_store.h"
#include "state/library/query_sort.h"
#include "state/library/query_sort_axis.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/failure_copy.h"
#include "widgets/clip_drag/clip_drag_source.h"
#include "widgets/clip_drag/drag_scroll_region.h"
#include "widgets/clip_drag/playlist_drop_target.h"
#include "widgets/clip_drag/track_insert_target.h"
#include "widgets/library/browse_sort_menu.h"
#include "widgets/library/browse_surface.h"
#include "widgets/library/song_list_view.h"
#include "widgets/menu_tool_button.h"
#include "widgets/playlists/glyph_icon.h"
#include "widgets/playlists/playlist_cover.h"
#include "widgets/playlists/playlist_cover_view.h"
#include "widgets/playlists/playlist_dialogs.h"
#include "widgets/playlists/playlist_mix_button.h"
#include "widgets/playlists/playlist_snack.h"
#include "widgets/playlists/show_playlist_edit.h"
#include "widgets/playlists/swipe_to_remove.h"
#include "widgets/playlists/theme_fill_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoroTask>

namespace {

const QString kOpenPlaylistTag = QStringLiteral("open-playlist");
// These keys mark the row controls made in rebuild, and are compared again when a control is
// pressed or a drag starts on one.
const QString kRemoveKey = QStringLiteral("open_playlist_remove_");
const QString kDragKey = QStringLiteral("open_playlist_drag_");
constexpr int kCoverSize = 34;

QToolButton* toolButton(const QString& text, const QString& tooltip, const QString& key, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setObjectName(key);
    button->setAutoRaise(true);
    return button;
}

// Song ids are compared without regard to case, so both sides of a membership check are brought to
// lower case. Duplicates collapse into one entry.
QSet<QString> lowered(const QStringList& ids)
{
    QSet<QString> set;
    for (const QString& id : ids)
        set.insert(id.toLower());
    return set;
}

}  // namespace

// The controller must not be null here, since its members are read and its signal connected. The
// other methods do allow for a controller that is gone.
OpenPlaylistPanel::OpenPlaylistPanel(Services services, OpenPlaylistController* controller, Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _controller(controller)
    , _inputs(std::move(inputs))
    , _filters(new LibraryFilterStore(this))
    , _store(new QueryLibraryStore(_services.queries.pages(), _services.clock ? *_services.clock : Clock::system(), this))
{
    setObjectName(QStringLiteral("open_playlist_panel"));
    // Starts in the playlist's own order, the one order in which manualOrder allows rows to be
    // dragged.
    _filters->setQuerySortName(QuerySort(QuerySort::defaultOrder).name());
    // Taken before the signal is connected, so the first controller change is compared with the
    // members the panel opened with.
    _knownMembers = lowered(controller->members());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(6);
    buildHeader();
    column->addWidget(_header);
    _readOnlyNote = new QLabel(this);
    _readOnlyNote->setTextFormat(Qt::PlainText);
    _readOnlyNote->setWordWrap(true);
    _readOnlyNote->setText(QStringLiteral("This playlist comes with Quorbel. You can use it as a mix source, but you can't edit it."));
    _readOnlyNote->setObjectName(QStringLiteral("open_playlist_readonly_note"));
    _readOnlyNote->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(Palette::kSecondaryText).name()));
    column->addWidget(_readOnlyNote);

    // Sets the inputs that stay the same for the panel's life. rebuild starts from these and
    // replaces those that depend on the current state.
    BrowseSurfaceInputs browse;
    browse.scope = BrowseScope{name(), {}};
    browse.store = _store;
    browse.hideChips = true;
    browse.showSort = false;
    browse.hideHiddenSongs = false;
    browse.sortAxes = QuerySortAxis::playlistAxes();
    browse.searchHint = ProductCopy::openPlaylistSearchHint(name());
    browse.emptyText = QStringLiteral("No songs here yet. Add them from the library below or by theme.");
    _surface = new BrowseSurface(BrowseSurface::Services{_filters, nullptr, _services.mix, _services.art, _services.scrollMemory,
                                                         _services.clock, nullptr},
                                 browse, this);
    _surface->setObjectName(QStringLiteral("open_playlist_browse"));
    column->addWidget(_surface, 1);

    _highlight = new QWidget(this);
    _highlight->setObjectName(QStringLiteral("open_playlist_drop_highlight"));
    // The highlight covers the whole panel, so it must let mouse events through to the controls
    // under it.
    _highlight->setAttribute(Qt::WA_TransparentForMouseEvents);
    _highlight->setStyleSheet(QStringLiteral("#open_playlist_drop_highlight { border: 2px solid %1; border-radius: 8px; }")
                                  .arg(QColor::fromRgba(Palette::kAccent).name()));
    _highlight->hide();
    _drop = new PlaylistDropTarget(
        this, [this](ClipDragData data) { return appendDropped(std::move(data)); },
        [this](bool hovering) {
            // Sized and raised on each hover change, so that it matches the panel and lies above
            // its other children.
            _highlight->setGeometry(rect());
            _highlight->setVisible(hovering);
            _highlight->raise();
        });
    SongListView* list = _surface->list();
    _insert = new TrackInsertTarget(list, [this](ClipDragData data, int position) { return dropOnRow(std::move(data), position); });
    _scrollRegion = new DragScrollRegion(list);
    _reorderSource = new ClipDragSource(
        list->viewport(),
        [this, list](const QPoint& pos) -> std::optional<ClipDragData> {
            const QModelIndex index = list->indexAt(pos);
            const QueryClipRow* row = songRowAt(index);
            if (!row || !canEdit() || !manualOrder())
                return std::nullopt;
            const ClipRowTile::Hit hit = _surface->tile()->hitTest(list->visualRect(index), *row, list->font(), pos);
            if (hit.part != ClipRowTile::Part::control)
                return std::nullopt;
            const QList<RowControl> controls = _surface->tile()->controlsOf(*row, index.row());
            // The hit gives an index into the row's controls, which vary with the editing state,
            // so it is range-checked before the key is compared.
            if (hit.control < 0 || hit.control >= controls.size() || controls.at(hit.control).key != kDragKey)
                return std::nullopt;
            return ClipDragData::fromRow(*row);
        },
        _services.clock ? *_services.clock : Clock::system());
    // Every point counts as a handle here because the function above has already limited the drag
    // to the drag control.
    _reorderSource->setHandleAt([](const QPoint&) { return true; });
    _surface->dimWhileCarried(_reorderSource);
    _swipe = new SwipeToRemove(
        list,
        [this](int row) -> std::optional<QString> {
            // Turns a row number into a song id; a number outside the current rows gives none.
            const QueryRowList& rows = _store->rows();
            return row >= 0 && row < rows.size() ? std::optional<QString>(rows.at(row)->clipId) : std::nullopt;
        },
        [this](const QString& clipId) { startDetached(removeTrack(clipId), kOpenPlaylistTag, QStringLiteral("Removing a song")); });

    connect(controller, &OpenPlaylistController::changed, this, &OpenPlaylistPanel::onControllerChanged);
    connect(_filters, &LibraryFilterStore::changed, this, &OpenPlaylistPanel::rebuild);
    if (_services.playlists)
        connect(_services.playlists, &PlaylistStore::changed, this, &OpenPlaylistPanel::rebuild);
    // Fills in everything the constructor left blank, such as the title, the count and the row
    // controls. It needs the header, surface and drag helpers made above.
    rebuild();
}

OpenPlaylistPanel::~OpenPlaylistPanel()
{
    // The store is a child object, deleted by the base class after this body. It is disposed of
    // here, while the panel's members still exist.
    _store->dispose();
}

QString OpenPlaylistPanel::name() const
{
    return _controller ? _controller->name() : QString();
}

bool OpenPlaylistPanel::canEdit() const
{
    // Without a playlist store nothing can be edited.
    return _services.playlists && _services.playlists->isMutable(name());
}

// True when the rows shown are the whole playlist in its own order. With a search, a filter or
// another sort, a row's place on screen says nothing about its place in the playlist, so dragging
// to a position is switched off.
bool OpenPlaylistPanel::manualOrder() const
{
    return _filters->searchText().isEmpty() && _filters->active().isEmpty()
        && QuerySort::byName(_filters->querySortName()) == QuerySort::defaultOrder;
}

// Creates the header widgets and their connections once. What depends on the playlist or the
// panel's size, including which grid cell holds the actions, is set again by rebuild.
void OpenPlaylistPanel::buildHeader()
{
    _header = new QWidget(this);
    _header->setObjectName(QStringLiteral("open_playlist_header"));
    auto* grid = new QGridLayout(_header);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);

    auto* identity = new QWidget(_header);
    identity->setObjectName(QStringLiteral("open_playlist_identity"));
    auto* identityRow = new QHBoxLayout(identity);
    identityRow->setContentsMargins(0, 0, 0, 0);
    _back = toolButton(QStringLiteral("←"), QStringLiteral("Back to your playlists"), QStringLiteral("open_playlist_back"), identity);
    connect(_back, &QToolButton::clicked, this, [this] {
        if (_inputs.onClose)
            _inputs.onClose();
    });
    identityRow->addWidget(_back);
    _cover = new PlaylistCoverView(name(), PlaylistCover::monogram(name()), QSize(kCoverSize, kCoverSize), identity);
    _cover->setObjectName(QStringLiteral("open_playlist_cover"));
    identityRow->addWidget(_cover);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    _title = new QPushButton(identity);
    _title->setObjectName(QStringLiteral("open_playlist_title"));
    _title->setFlat(true);
    _title->setStyleSheet(QStringLiteral("text-align: left; font-weight: bold; padding: 0;"));
    connect(_title, &QPushButton::clicked, this, [this] {
        // The title remains a button for read-only playlists too, so the permission is checked at
        // the click.
        if (canEdit())
            startDetached(renameFromTitle(), kOpenPlaylistTag, QStringLiteral("Renaming the playlist"));
    });
    texts->addWidget(_title);
    _count = new QLabel(identity);
    _count->setObjectName(QStringLiteral("open_playlist_count"));
    _count->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(Palette::kSecondaryText).name()));
    texts->addWidget(_count);
    identityRow->addLayout(texts, 1);

    auto* actions = new QWidget(_header);
    actions->setObjectName(QStringLiteral("open_playlist_actions"));
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(2);
    actionRow->addStretch(1);
    _refocus = toolButton(QStringLiteral("⌄"), QStringLiteral("Show this playlist's songs"), QStringLiteral("open_playlist_refocus"), actions);
    connect(_refocus, &QToolButton::clicked, this, [this] {
        if (_inputs.onExpand)
            _inputs.onExpand();
    });
    actionRow->addWidget(_refocus);
    _find = toolButton(QStringLiteral("🔍"), ProductCopy::openPlaylistFindTooltip(name()), QStringLiteral("open_playlist_find_toggle"), actions);
    connect(_find, &QToolButton::clicked, this, [this] {
        // Makes rebuild treat the search field as shown in a short panel, which in turn hides this
        // button.
        _findOpen = true;
        rebuild();
    });
    actionRow->addWidget(_find);
    _sortMenu = new BrowseSortMenu(_filters, actions);
    actionRow->addWidget(_sortMenu);
    _mix = new PlaylistMixButton(QStringLiteral("open_playlist_mix"), {name()}, ProductCopy::openPlaylistMixLabel(name()),
                                 ProductCopy::openPlaylistMixTooltip(name()), actions);
    actionRow->addWidget(_mix);
    _theme = toolButton(QStringLiteral("✦"), QStringLiteral("Add by theme"), QStringLiteral("open_playlist_add_by_theme"), actions);
    connect(_theme, &QToolButton::clicked, this, [this] { startDetached(addByTheme(), kOpenPlaylistTag, QStringLiteral("Adding songs by theme")); });
    actionRow->addWidget(_theme);
    auto* overflow = new MenuToolButton(actions);
    overflow->setObjectName(QStringLiteral("open_playlist_overflow"));
    overflow->setToolTip(QStringLiteral("Playlist actions"));
    overflow->setAccessibleName(QStringLiteral("Playlist actions"));
    overflow->setThemeIcon(ThemeIcon::moreVertical);
    _overflow = overflow;
    auto* menu = new QMenu(_overflow);
    menu->setObjectName(QStringLiteral("open_playlist_overflow_menu"));
    // The first string of each pair is stored as the action's data. rebuild reads it to hide the
    // editing actions, and onMenuSelected uses it to choose what to do.
    const std::pair<QString, QString> items[] = {{QStringLiteral("rename"), QStringLiteral("Rename")},
                                                 {QStringLiteral("delete"), QStringLiteral("Delete")},
                                                 {QStringLiteral("main"), QStringLiteral("Use for main songs")},
                                                 {QStringLiteral("vocals"), QStringLiteral("Use for vocals")}};
    for (const auto& [value, label] : items) {
        QAction* action = menu->addAction(label);
        const QString key = value == QStringLiteral("main")     ? QStringLiteral("open_playlist_menu_use_as_main")
                            : value == QStringLiteral("vocals") ? QStringLiteral("open_playlist_menu_use_as_vocals")
                                                                : QStringLiteral("open_playlist_menu_") + value;
        action->setObjectName(key);
        action->setData(value);
        connect(action, &QAction::triggered, this, [this, value] { startDetached(onMenuSelected(value), kOpenPlaylistTag, QStringLiteral("A playlist action")); });
    }
    _overflow->setMenu(menu);
    actionRow->addWidget(_overflow);

    grid->addWidget(identity, 0, 0);
    grid->addWidget(actions, 0, 1);
}

void OpenPlaylistPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layout doesn't manage the highlight, so its size is set by hand. The rebuild follows
    // because the search field and the header's arrangement depend on the panel's size.
    _highlight->setGeometry(rect());
    rebuild();
}

void OpenPlaylistPanel::setCollapsed(bool collapsed)
{
    if (_collapsed == collapsed)
        return;
    _collapsed = collapsed;
    rebuild();
}

void OpenPlaylistPanel::onControllerChanged()
{
    if (!_controller)
        return;
    const QSet<QString> members = lowered(_controller->members());
    // Equal sizes plus containment mean the same set. Going from {a, b} to {a, c} keeps the size
    // but fails the second test, so the list is read again. A change of order alone leaves the set
    // equal and doesn't trigger a refresh.
    if (members.size() != _knownMembers.size() || !members.contains(_knownMembers))
        startDetached(_store->refreshInPlace(), kOpenPlaylistTag, QStringLiteral("Refreshing the open playlist"));
    _knownMembers = members;
    rebuild();
}

// Derives the whole display from the controller, stores, filters and flags, and keeps no results
// of its own, so it can be called after any change. A new piece of state that affects the display
// must be followed by a call to it.
void OpenPlaylistPanel::rebuild()
{
    if (!_controller)
        return;
    const QString playlist = name();
    const bool editable = canEdit();
    const bool manual = manualOrder();
    const bool isShort = height() < kShortHeight;
    // A short panel saves the room of the search field until it is asked for. A search text keeps
    // the field visible in either case, so an active search can't be hidden by shrinking the
    // panel.
    const bool searchShown = !isShort || _findOpen || !_filters->searchText().isEmpty();

    // Header: identity and actions share a row unless narrow.
    auto* grid = static_cast<QGridLayout*>(_header->layout());
    QWidget* actions = _header->findChild<QWidget*>(QStringLiteral("open_playlist_actions"));
    // A width of zero means the header has not been laid out yet, and is not taken for narrow.
    const bool narrow = _header->width() > 0 && _header->width() < kNarrowHeaderWidth;
    if (grid->indexOf(actions) >= 0) {
        int row = 0, col = 0, rs = 0, cs = 0;
        grid->getItemPosition(grid->indexOf(actions), &row, &col, &rs, &cs);
        // The actions move only when they are in the wrong row: to row 1, column 0 under the
        // identity when narrow, else to row 0, column 1 beside it. Otherwise each rebuild would
        // disturb the layout.
        if ((narrow && row != 1) || (!narrow && row != 0)) {
            grid->removeWidget(actions);
            grid->addWidget(actions, narrow ? 1 : 0, narrow ? 0 : 1);
        }
    }
    _cover->setPlaylist(playlist, PlaylistCover::monogram(playlist));
    _title->setText(_services.playlists ? _services.playlists->displayName(playlist) : playlist);
    const qsizetype members = _controller->members().size();
    _count->setText(members == 0 ? QStringLiteral("No songs yet")
                    : members == 1 ? ProductCopy::openPlaylistCountOne(QString::number(members))
                                   : ProductCopy::homeLibraryTrackMany(QString::number(members)));
    _refocus->setVisible(_collapsed && bool(_inputs.onExpand));
    _find->setVisible(!_collapsed && isShort && !searchShown);
    _find->setToolTip(ProductCopy::openPlaylistFindTooltip(playlist));
    _sortMenu->setVisible(!_collapsed);
    _sortMenu->setAxes(QuerySortAxis::playlistAxes(), QuerySort::byName(_filters->querySortName()));
    _mix->setCount(members);
    _theme->setVisible(editable);
    // The button is disabled from the moment the dialog opens, while the hourglass waits until the
    // request is being sent.
    _theme->setEnabled(!_themeBusy);
    _theme->setText(_themeSending ? QStringLiteral("⏳") : narrow ? QStringLiteral("✦") : QStringLiteral("✦ Add by theme"));
    _theme->setToolButtonStyle(Qt::ToolButtonTextOnly);
    _theme->setAccessibleName(_themeSending ? QStringLiteral("Adding songs by theme") : QStringLiteral("Add by theme"));
    for (QAction* action : _overflow->menu()->actions()) {
        const QString value = action->data().toString();
        // Renaming and deleting need an editable playlist; the two source choices stay, since a
        // read-only playlist can still be mixed from.
        action->setVisible(editable || (value != QStringLiteral("rename") && value != QStringLiteral("delete")));
    }
    _readOnlyNote->setVisible(!_collapsed && !editable);
    _surface->setVisible(!_collapsed);

    // A drop on the panel needs just an editable playlist, because it names no position. Inserting
    // between rows and reordering also need the playlist's own order.
    _drop->setEnabled(editable);
    _insert->setEnabled(editable && manual);
    _reorderSource->setEnabled(editable && manual);
    _swipe->setEnabled(editable);

    // Starts from the surface's current inputs so that the settings made in the constructor
    // survive.
    BrowseSurfaceInputs browse = _surface->inputs();
    browse.scope = BrowseScope{playlist, {}};
    browse.store = _store;
    browse.showSearch = searchShown;
    browse.searchHint = ProductCopy::openPlaylistSearchHint(playlist);
    browse.onRowTap = _inputs.onRowTap;
    // The two flags are captured by value, so the controls follow a change of permission or order
    // only through another rebuild. A read-only playlist gets no controls, and the drag control
    // appears only in manual order.
    browse.rowTrailing = [editable, manual](const QueryClipRow&, int) {
        QList<RowControl> controls;
        if (!editable)
            return controls;
        controls.append(RowControl{kRemoveKey, themedOrGlyphIcon(QStringLiteral("list-remove"), QStringLiteral("✕")), QStringLiteral("Remove from this playlist")});
        if (manual)
            controls.append(RowControl{kDragKey, themedOrGlyphIcon(QStringLiteral("drag-handle-symbolic"), QStringLiteral("⠿")), QStringLiteral("Drag to reorder")});
        return controls;
    };
    browse.onRowControl = [this](const QString& key, const QueryRowPtr& row) {
        if (key == kRemoveKey && row)
            startDetached(removeTrack(row->clipId), kOpenPlaylistTag, QStringLiteral("Removing a song"));
    };
    _surface->setInputs(std::move(browse));
}

// Shows the result of an edit and supplies a way to refresh the list afterwards. That callback may
// run after the panel is gone, so it holds a guarded pointer and then returns a task that finishes
// at once.
void OpenPlaylistPanel::report(const PlaylistEdit& edit)
{
    QPointer<OpenPlaylistPanel> self(this);
    showPlaylistEdit(this, edit, [self]() -> QCoro::Task<> {
        if (self)
            return self->refreshInPlace();
        return []() -> QCoro::Task<> { co_return; }();
    });
}

QCoro::Task<> OpenPlaylistPanel::refreshInPlace()
{
    co_await _store->refreshInPlace();
}

// Takes the row off the list before the request is answered, so the removal shows immediately. If
// the edit neither changed anything nor counts as benign, the list is read again to undo that.
QCoro::Task<> OpenPlaylistPanel::removeTrack(QString clipId)
{
    if (!_controller)
        co_return;
    QPointer<OpenPlaylistPanel> self(this);
    _store->removeRow(clipId);
    QCoro::Task<PlaylistEdit> remove = _controller->remove(clipId);
    const PlaylistEdit edit = co_await std::move(remove);
    if (!self)
        co_return;
    if (!edit.changed() && !edit.benign())
        startDetached(_store->refreshInPlace(), kOpenPlaylistTag, QStringLiteral("Refreshing the open playlist"));
    report(edit);
}

// Moves a song within the list, where `to` is its index once it has been taken out of its old
// place. In A B C D, moving from 0 to 2 leaves B C D, so A goes before D and the result is B C A
// D. An index of 3 finds no song to go before, as at the end of the list. An invalid `from` or an
// unchanged place does nothing.
QCoro::Task<> OpenPlaylistPanel::onReorder(int from, int to)
{
    const QueryRowList rows = _store->rows();
    if (!_controller || from < 0 || from >= rows.size() || from == to)
        co_return;
    QueryRowList without = rows;
    const QString moving = without.takeAt(from)->clipId;
    const std::optional<QString> before = to >= 0 && to < without.size() ? std::optional<QString>(without.at(to)->clipId) : std::nullopt;
    QPointer<OpenPlaylistPanel> self(this);
    // The visible row moves ahead of the answer. The neighbour was looked up in a copy beforehand,
    // so this change doesn't affect it.
    _store->moveRow(from, to);
    QCoro::Task<PlaylistEdit> move = _controller->moveBefore(moving, before);
    const PlaylistEdit edit = co_await std::move(move);
    if (!self)
        co_return;
    if (!edit.changed() && !edit.benign())
        startDetached(_store->refreshInPlace(), kOpenPlaylistTag, QStringLiteral("Refreshing the open playlist"));
    // A benign result stays silent here, whereas removeTrack reports each result.
    if (!edit.benign())
        report(edit);
}

// Adds a song before the row now at `position`; a position past the last row, or in an empty list,
// names no such row. No row is added in advance: the list follows when the controller reports
// changed members.
QCoro::Task<> OpenPlaylistPanel::insertDropped(ClipDragData data, int position)
{
    if (!_controller)
        co_return;
    const QueryRowList rows = _store->rows();
    const std::optional<QString> before =
        position >= 0 && position < rows.size() ? std::optional<QString>(rows.at(position)->clipId) : std::nullopt;
    QPointer<OpenPlaylistPanel> self(this);
    QCoro::Task<PlaylistEdit> insert = _controller->insertBefore(data.clipId, before);
    const PlaylistEdit edit = co_await std::move(insert);
    if (self)
        report(edit);
}

QCoro::Task<> OpenPlaylistPanel::dropOnRow(ClipDragData data, int position)
{
    // A song of this playlist dragged by its handle moves; any other song goes in.
    if (_controller && _controller->contains(data.clipId)) {
        const QueryRowList rows = _store->rows();
        int from = -1;
        for (int i = 0; i < rows.size(); ++i) {
            // The ids are matched regardless of case, like the membership sets.
            if (rows.at(i)->clipId.compare(data.clipId, Qt::CaseInsensitive) == 0)
                from = i;
        }
        // The song may belong to the playlist without being among the rows at hand; then it falls
        // through to the insert below.
        if (from >= 0) {
            // The drop position counts the dragged song, but onReorder expects an index without
            // it. In A B C D, dropping A at 3 becomes 2, while dropping D at 1 stays 1. Dropping a
            // song just below itself comes out as its own index and changes nothing.
            co_await onReorder(from, position > from ? position - 1 : position);
            co_return;
        }
    }
    co_await insertDropped(std::move(data), position);
}

QCoro::Task<> OpenPlaylistPanel::appendDropped(ClipDragData data)
{
    if (!_controller)
        co_return;
    QPointer<OpenPlaylistPanel> self(this);
    QCoro::Task<PlaylistEdit> add = _controller->add(data.clipId);
    const PlaylistEdit edit = co_await std::move(add);
    if (self)
        report(edit);
}

QCoro::Task<> OpenPlaylistPanel::renameFromTitle()
{
    co_await onMenuSelected(QStringLiteral("rename"));
}

// Handles a choice from the overflow menu and the rename begun from the title. The dialogs and
// requests suspend it, so the panel, controller and store are guarded and checked again
// afterwards.
QCoro::Task<> OpenPlaylistPanel::onMenuSelected(QString value)
{
    QPointer<OpenPlaylistPanel> self(this);
    QPointer<OpenPlaylistController> controller = _controller;
    QPointer<PlaylistStore> store = _services.playlists;
    if (!controller)
        co_return;
    // Copied now because the messages after a deletion still need the name.
    const QString playlist = controller->name();
    if (value == QStringLiteral("rename")) {
        const std::optional<QString> answer = co_await promptPlaylistRename(this, playlist);
        // Cancelling the prompt and answering with an empty name both leave the playlist as it
        // was.
        if (!self || !controller || !answer || answer->isEmpty())
            co_return;
        QCoro::Task<PlaylistEdit> rename = controller->rename(*answer);
        const PlaylistEdit edit = co_await std::move(rename);
        if (self)
            report(edit);
        co_return;
    }
    if (value == QStringLiteral("delete")) {
        const bool confirmed = co_await confirmPlaylistDelete(this, playlist);
        if (!self || !confirmed || !controller)
            co_return;
        QCoro::Task<bool> remove = controller->deletePlaylist();
        const bool deleted = co_await std::move(remove);
        if (!self)
            co_return;
        if (deleted) {
            // The message is shown before onClose, which may take this panel away.
            showPlaylistSnack(this, QStringLiteral("open_playlist_deleted_snackbar"), ProductCopy::homeMixDeleted(playlist));
            if (_inputs.onClose)
                _inputs.onClose();
        } else {
            showPlaylistSnack(this, QStringLiteral("open_playlist_edit_snackbar"),
                              ProductCopy::openPlaylistDeleteFailed(playlist, store && store->error() ? *store->error() : FailureCopy::kTryAgain));
        }
        co_return;
    }
    if (!store)
        co_return;
    // Rename and delete have returned by now, so any value other than "main" is treated as the
    // vocals choice.
    const bool main = value == QStringLiteral("main");
    const QStringList selection{playlist};
    QCoro::Task<bool> set = main ? store->setMainSelection(selection) : store->setVocalsSelection(selection);
    const bool ok = co_await std::move(set);
    if (!self || !store)
        co_return;
    if (ok) {
        showPlaylistSnack(this, QStringLiteral("playlist_source_set_snackbar"),
                          main ? ProductCopy::openPlaylistSourceMainSet(playlist) : ProductCopy::openPlaylistSourceVocalsSet(playlist));
        co_return;
    }
    showPlaylistSnack(this, QStringLiteral("playlist_source_set_failed_snackbar"),
                      ProductCopy::mixSourceApplyFailed(store->actionError().value_or(FailureCopy::kTryAgain)));
    // Cleared after the message above has used it, so the same failure isn't left standing in the
    // store.
    store->clearActionError();
}

// Asks for a theme, sends the request and adopts the songs it returns. _themeBusy spans the dialog
// and the request and stops a second run; _themeSending covers the request alone. Each way out
// with the panel alive must clear the flags it set and rebuild, or the button would stay disabled.
QCoro::Task<> OpenPlaylistPanel::addByTheme()
{
    if (_themeBusy || !_controller)
        co_return;
    QPointer<OpenPlaylistPanel> self(this);
    const QString playlist = name();
    _themeBusy = true;
    rebuild();
    const std::optional<ThemeFillRequest> request = co_await ThemeFillDialog::ask(this, playlist);
    if (!self)
        co_return;
    // Reached when the dialog was cancelled or there is nothing to send with; the button is
    // released again.
    if (!request || !_services.requests || !_controller) {
        _themeBusy = false;
        rebuild();
        co_return;
    }
    _themeSending = true;
    rebuild();
    const QString mode = request->mode == ThemedMode::vocals ? PlaylistStore::kVocals : PlaylistStore::kMain;
    // Read before sending, so a failure is worded by the connection state at the start of the
    // request.
    const bool connected = _services.connected && _services.connected();
    QCoro::Task<EngineResult<ThemedFill>> send =
        _services.requests->addThemedClips(playlist, request->theme, mode, request->count);
    const EngineResult<ThemedFill> fill = co_await std::move(send);
    if (!self)
        co_return;
    _themeBusy = false;
    _themeSending = false;
    if (!fill.ok()) {
        // A refusal is left out of the log, but is reported to the user like other failures.
        if (!fill.error().isRefusal())
            AppLog::w(kOpenPlaylistTag, QStringLiteral("add_themed_clips failed"), fill.error().detail());
        report(PlaylistEdit::failed(FailureCopy::sentenceFor(fill.error(), QStringLiteral("add songs by theme"), connected),
                                    fill.error()));
    } else if (_controller) {
        // The answer may come without a member list; then the members the controller already has
        // are kept.
        const QStringList members = fill->playlistClipIds.value_or(_controller->members());
        // The controller's change refreshes the list when the songs changed.
        report(_controller->adoptFilled(members, themeFillMessage(fill->added, fill->diagnostics, request->mode,
                                                                  fill->requested)));
    }
    rebuild();
}
