/*
 * Shows a song list with its search, filter, sort and selection controls, and keeps them in step
 * with the stores behind it. Changes in the filters, the library store or the connection lead to
 * rebuild(), which binds the current store, hands it a compiled query on a later turn of the event
 * loop and redraws the controls. It then shows the list page when there are rows, or a state page
 * that explains why there are none. Results return through the store's changed signal and take the
 * same path. Scrolling drives paging and the remembered position, while bulk actions run as a
 * coroutine over the checked rows.
 */
#include "widgets/library/browse_surface.h"

#include "constants/palette.h"
#include "constants/song_row_layout.h"
#include "generated/product_copy.h"
#include "models/clip/query_clip_row.h"
#include "models/library_query/clip_query.h"
#include "models/library_query/clip_query_error.h"
#include "models/library_query/rank_sort.h"
#include "platform/clipboard.h"
#include "state/library/compiled_library_query.h"
#include "state/library/library_filter_store.h"
#include "state/library/library_query_compiler.h"
#include "state/library/library_store.h"
#include "state/library/processing_posture_store.h"
#include "state/library/query_library_store.h"
#include "state/mix_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "widgets/failure/failure_details.h"
#include "widgets/clip_drag/clip_drag_source.h"
#include "widgets/library/browse_chip_row.h"
#include "widgets/library/browse_controls_plan.h"
#include "widgets/library/browse_query_plan.h"
#include "widgets/library/browse_scroll_memory.h"
#include "widgets/library/browse_sort_menu.h"
#include "widgets/library/browse_texts.h"
#include "widgets/library/plain_label.h"
#include "widgets/library/song_list_model.h"
#include "widgets/library/song_list_view.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QCoroTask>

namespace {

constexpr int kColumnGap = 8;
constexpr int kSkeletonRows = 6;
constexpr int kSkeletonHeight = 44;
constexpr int kSkeletonGap = 6;
constexpr double kDimmedOpacity = 0.45;

QPushButton* button(const QString& text, const QString& key, QWidget* parent, bool outlined = false)
{
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setObjectName(key);
    if (outlined)
        pushButton->setFlat(false);
    else
        ThemeRoles::makeTextButton(pushButton, Palette::kAccent);
    return pushButton;
}

// The layout is installed on the owner at once, so the owner must not have one yet.
QHBoxLayout* row(QWidget* owner)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kColumnGap);
    return layout;
}

void addSkeletonRows(QVBoxLayout* column, QWidget* parent)
{
    for (int i = 0; i < kSkeletonRows; ++i) {
        auto* skeleton = new QFrame(parent);
        skeleton->setFixedHeight(kSkeletonHeight);
        // Alpha is masked off and the number padded to six digits, as a style sheet colour needs.
        skeleton->setStyleSheet(QStringLiteral("background: #%1; border-radius: 6px;")
                                    .arg(QColor::fromRgba(Palette::kSurface).lighter(130).rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0')));
        column->addWidget(skeleton);
        // Gaps go between the rows only: six rows of 44 and five gaps of 6 make 294 pixels.
        if (i + 1 < kSkeletonRows)
            column->addSpacing(kSkeletonGap);
    }
}

}  // namespace

// Both pages are built before any signal is connected, and the first rebuild() comes last, because
// it uses the widgets, the tile and the chip row without checking for them.
BrowseSurface::BrowseSurface(Services services, BrowseSurfaceInputs inputs, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _inputs(std::move(inputs))
    , _debounce(_services.clock ? *_services.clock : Clock::system())
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildControls();
    column->addWidget(_controlsScroll);
    _body = new QStackedWidget(this);
    _body->setObjectName(QStringLiteral("browse_surface_body"));
    buildListPage();
    column->addWidget(_body, 1);

    if (_search && _services.filters && !_services.filters->searchText().isEmpty()) {
        // The field takes over the stored search text. The blocker keeps this from reaching
        // onSearch() as if it had been typed.
        const QSignalBlocker block(_search);
        _search->setText(_services.filters->searchText());
    }
    if (_services.filters)
        connect(_services.filters, &LibraryFilterStore::changed, this, &BrowseSurface::rebuild);
    // This connection lasts as long as the surface, even while the inputs name another store.
    // listenTo() therefore never connects or disconnects the app store.
    if (_services.appStore)
        connect(_services.appStore, &QueryLibraryStore::changed, this, &BrowseSurface::rebuild);
    if (_services.mix)
        connect(_services.mix, &MixStore::connectionChanged, this, &BrowseSurface::rebuild);
    if (_services.posture)
        connect(_services.posture, &ProcessingPostureStore::changed, this, &BrowseSurface::applyPosture);
    _tile->setSelection(_services.selection);
    // A new selection changes only how the rows are painted, so a repaint is enough and no rebuild
    // is needed.
    if (_services.selection)
        connect(_services.selection, &LibraryStore::selectionChanged, _list->viewport(), qOverload<>(&QWidget::update));
    applyPosture();
    rebuild();
}

BrowseSurface::~BrowseSurface()
{
    _debounce.stop();
}

// The old mix controls must be taken out before the inputs are replaced, since the pointer to them
// is lost afterwards. They may sit in either line, so both layouts are asked. They are hidden here
// and not deleted.
void BrowseSurface::setInputs(BrowseSurfaceInputs inputs)
{
    if (_inputs.mixControls && _inputs.mixControls != inputs.mixControls) {
        _mixLineLayout->removeWidget(_inputs.mixControls);
        _topRowLayout->removeWidget(_inputs.mixControls);
        _inputs.mixControls->hide();
    }
    _inputs = std::move(inputs);
    rebuild();
}

// A store in the inputs wins over the app's store. The result can be null and can change with the
// inputs, so click handlers call this anew instead of keeping a pointer.
QueryLibraryStore* BrowseSurface::store() const
{
    return _inputs.store ? _inputs.store.data() : _services.appStore;
}

// An explicit key comes first, then one made from the playlist's name, then the shared key for all
// songs. The same key also marks in _restoredScrollKey which position has been restored.
QString BrowseSurface::scrollStorageKey() const
{
    if (_inputs.scrollKey)
        return *_inputs.scrollKey;
    return _inputs.scope.playlistName ? kPlaylistScrollKeyPrefix + *_inputs.scope.playlistName : kAllSongsScrollKey;
}

// Without a mix store the surface counts as not connected.
bool BrowseSurface::connected() const
{
    return _services.mix && _services.mix->isConnected();
}

// Creates the control widgets once. Which line the search field, buttons and mix controls stand in
// is left to placeControls(), which moves them on every update.
void BrowseSurface::buildControls()
{
    _controlsScroll = new QScrollArea(this);
    _controlsScroll->setObjectName(QStringLiteral("browse_surface_controls"));
    _controlsScroll->setFrameShape(QFrame::NoFrame);
    _controlsScroll->setWidgetResizable(true);
    _controlsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _controlsScroll->viewport()->setAutoFillBackground(false);
    _controls = new QWidget(_controlsScroll);
    _controls->setAutoFillBackground(false);
    _controlsColumn = new QVBoxLayout(_controls);
    _controlsColumn->setContentsMargins(12, 8, 12, 8);
    _controlsColumn->setSpacing(kColumnGap);

    _mixLine = new QWidget(_controls);
    _mixLineLayout = row(_mixLine);
    _topRow = new QWidget(_controls);
    _topRowLayout = row(_topRow);
    _wrapLine = new QWidget(_controls);
    _wrapLineLayout = row(_wrapLine);
    // This stretch stays first in the line and pushes wrapped buttons to the right.
    _wrapLineLayout->addStretch(1);

    _search = new QLineEdit(_topRow);
    _search->setObjectName(QStringLiteral("library_curation_search_field"));
    _search->setClearButtonEnabled(true);
    _search->addAction(themeIcon(ThemeIcon::search, QColor::fromRgba(Palette::kSecondaryText)), QLineEdit::LeadingPosition);
    connect(_search, &QLineEdit::textChanged, this, &BrowseSurface::onSearch);
    // Takes the search field's place and its stretch when the inputs show no search, so the
    // buttons after it stay at the right edge.
    _searchBlank = new QWidget(_topRow);
    // Its label turns to the accent only in select mode.
    _selectToggle = new QPushButton(QStringLiteral("Select"), _topRow);
    _selectToggle->setObjectName(QStringLiteral("library_curation_select_toggle"));
    _selectToggle->setFlat(true);
    connect(_selectToggle, &QPushButton::clicked, this, [this] { setSelecting(!_selecting); });
    _sortMenu = new BrowseSortMenu(_services.filters, _topRow);

    // The chip row asks for counts through the callback, and wantFacet() adds the field to the
    // next compiled query.
    _chipRow = new BrowseChipRow(_services.filters, store(), [this](const QString& field) { wantFacet(field); }, _controls);
    _summary = plainLabel(QString(), QStringLiteral("library_curation_library_summary"), _controls);
    ThemeRoles::setTextColor(_summary, Palette::kSecondaryText);

    _notice = new QWidget(_controls);
    _notice->setObjectName(QStringLiteral("library_curation_view_filters_active_notice"));
    auto* noticeColumn = new QVBoxLayout(_notice);
    noticeColumn->setContentsMargins(0, 0, 0, 0);
    auto* noticeRow = new QHBoxLayout();
    noticeRow->addWidget(plainLabel(QStringLiteral("Filters here only change this list. They don't change what plays."), QString(), _notice), 1);
    QPushButton* everything = button(QStringLiteral("Show everything"), QStringLiteral("library_curation_view_filters_clear_all"), _notice);
    connect(everything, &QPushButton::clicked, this, &BrowseSurface::showEverything);
    noticeRow->addWidget(everything);
    noticeColumn->addLayout(noticeRow);
    _restored = plainLabel(QStringLiteral("Filters from your last visit are still on."), QStringLiteral("library_curation_view_filters_restored_notice"), _notice);
    noticeColumn->addWidget(_restored);

    _retrySlot = new QWidget(_controls);
    _retrySlotLayout = new QVBoxLayout(_retrySlot);
    _retrySlotLayout->setContentsMargins(0, 0, 0, 0);

    _bulkBar = new QWidget(_controls);
    _bulkBar->setObjectName(QStringLiteral("library_curation_bulk_bar"));
    row(_bulkBar);
    _bulkCount = plainLabel(QString(), QString(), _bulkBar);
    _bulkBusyLabel = plainLabel(QStringLiteral("Working…"), QStringLiteral("library_curation_bulk_busy"), _bulkBar);

    // The order of this list is the order on screen from top to bottom. The casts give all entries
    // one type, without which the braces could not form a list.
    for (QWidget* part : {_mixLine, _topRow, _wrapLine, static_cast<QWidget*>(_chipRow), static_cast<QWidget*>(_summary), _notice, _retrySlot, _bulkBar})
        _controlsColumn->addWidget(part);
    _controlsScroll->setWidget(_controls);
}

// Builds the page for a list that has rows: notices on top, the song list, and the bar for loading
// more below it. updateListPage() decides which of the notices show.
void BrowseSurface::buildListPage()
{
    _listPage = new QWidget(_body);
    auto* column = new QVBoxLayout(_listPage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _requeryBar = new QWidget(_listPage);
    _requeryBar->setObjectName(QStringLiteral("library_curation_library_requery_bar"));
    auto* requeryColumn = new QVBoxLayout(_requeryBar);
    requeryColumn->setContentsMargins(12, 4, 12, 0);
    _requeryLabel = plainLabel(QString(), QStringLiteral("library_curation_library_requery_label"), _requeryBar);
    requeryColumn->addWidget(_requeryLabel);
    auto* progress = new QProgressBar(_requeryBar);
    progress->setObjectName(QStringLiteral("library_curation_library_requery_progress"));
    // A range of 0 to 0 makes the bar a busy indicator without a percentage.
    progress->setRange(0, 0);
    progress->setFixedHeight(2);
    progress->setTextVisible(false);
    requeryColumn->addWidget(progress);
    column->addWidget(_requeryBar);

    _connectionBanner = new QWidget(_listPage);
    _connectionBanner->setObjectName(QStringLiteral("library_curation_connection_banner"));
    QHBoxLayout* bannerRow = row(_connectionBanner);
    bannerRow->setContentsMargins(12, 6, 12, 6);
    _connectionIcon = plainLabel(QString(), QString(), _connectionBanner);
    _connectionIcon->setWordWrap(false);
    _connectionText = plainLabel(QString(), QString(), _connectionBanner);
    _connectionRetry = button(QStringLiteral("Retry"), QStringLiteral("library_curation_connection_retry"), _connectionBanner);
    connect(_connectionRetry, &QPushButton::clicked, this, [this] {
        // The store is looked up at the click, so the retry goes to the one shown then and does
        // nothing if there is none.
        if (QueryLibraryStore* s = store())
            startDetached(s->refresh(), QStringLiteral("query-library"), QStringLiteral("Refreshing the library"));
    });
    bannerRow->addWidget(_connectionIcon);
    bannerRow->addWidget(_connectionText, 1);
    bannerRow->addWidget(_connectionRetry);
    column->addWidget(_connectionBanner);

    _warmingBanner = plainLabel(QString(), QStringLiteral("library_curation_library_warming_banner"), _listPage);
    _warmingBanner->setContentsMargins(12, 4, 12, 4);
    column->addWidget(_warmingBanner);
    _warmingStalled = new QWidget(_listPage);
    _warmingStalled->setObjectName(QStringLiteral("library_curation_library_warming_stalled"));
    QHBoxLayout* stalledRow = row(_warmingStalled);
    stalledRow->setContentsMargins(12, 0, 12, 4);
    stalledRow->addWidget(plainLabel(QStringLiteral("This is taking longer than expected."), QString(), _warmingStalled), 1);
    QPushButton* checkAgain = button(QStringLiteral("Check again"), QStringLiteral("library_curation_library_warming_stalled_retry"), _warmingStalled);
    connect(checkAgain, &QPushButton::clicked, this, [this] {
        if (QueryLibraryStore* s = store())
            startDetached(s->refresh(), QStringLiteral("query-library"), QStringLiteral("Checking the library again"));
    });
    stalledRow->addWidget(checkAgain);
    column->addWidget(_warmingStalled);

    _list = new SongListView(_listPage);
    _list->setObjectName(QStringLiteral("library_curation_library_list"));
    _list->setFrameShape(QFrame::NoFrame);
    // The view must come with a ClipRowTile as its delegate: the tile is used without a null check
    // from here on.
    _tile = qobject_cast<ClipRowTile*>(_list->itemDelegate());
    _tile->setArtImages(_services.art);
    connect(_tile, &ClipRowTile::artArrived, _list->viewport(), qOverload<>(&QWidget::update));
    // The model gives a plain pointer to the row, but the handler wants the store's own row
    // pointer, so the store's rows are searched for the same address. In select mode a tap opens
    // nothing.
    connect(_tile, &ClipRowTile::rowTapped, this, [this](int index) {
        const QueryClipRow* tapped = _model ? _model->rowAt(index) : nullptr;
        QueryLibraryStore* s = store();
        if (!tapped || !s || _selecting || !_inputs.onRowTap)
            return;
        for (const QueryRowPtr& candidate : s->rows()) {
            if (candidate.get() == tapped) {
                _inputs.onRowTap(candidate);
                return;
            }
        }
    });
    connect(_tile, &ClipRowTile::checkToggled, this, &BrowseSurface::toggleChecked);
    // The control is matched to its row by clip id; if the id is no longer among the store's rows,
    // the press is dropped.
    connect(_tile, &ClipRowTile::controlPressed, this, [this](const QString& key, const QString& clipId, int) {
        QueryLibraryStore* s = store();
        if (!s || !_inputs.onRowControl)
            return;
        for (const QueryRowPtr& candidate : s->rows()) {
            if (candidate->clipId == clipId) {
                _inputs.onRowControl(key, candidate);
                return;
            }
        }
    });
    connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // A position is remembered only after the saved one for this key has been restored.
        // Otherwise a fresh model, whose scroll bar starts at 0, would overwrite a saved 900
        // before there were rows enough to return to it.
        if (_services.scrollMemory && _restoredScrollKey == scrollStorageKey())
            _services.scrollMemory->remember(scrollStorageKey(), value);
        checkFooter();
    });
    // The range grows as rows arrive, so each change is another chance to restore the position and
    // to see whether the end of the list is in view.
    connect(_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        restoreScroll();
        checkFooter();
    });
    column->addWidget(_list, 1);

    _loadingMore = new QProgressBar(_listPage);
    _loadingMore->setObjectName(QStringLiteral("library_curation_library_loading_more"));
    _loadingMore->setRange(0, 0);
    _loadingMore->setTextVisible(false);
    _loadingMore->setFixedHeight(18);
    column->addWidget(_loadingMore);
    _body->addWidget(_listPage);
}

// Moves the surface over to another store, with a new model for its rows. For the same store it
// does nothing, except on the first call, when there is no model yet; that call makes one even for
// a null store.
void BrowseSurface::listenTo(QueryLibraryStore* next)
{
    if (_listened == next && _model)
        return;
    // Drops every connection from the old store to this surface. The app store is spared because
    // its connection was made once in the constructor and would not be made again here.
    if (_listened && _listened != _services.appStore)
        disconnect(_listened, nullptr, this, nullptr);
    _listened = next;
    if (_listened && _listened != _services.appStore)
        connect(_listened, &QueryLibraryStore::changed, this, &BrowseSurface::rebuild);
    _chipRow->setQueryStore(next);
    SongListModel* old = _model;
    // The new model is set on the view before the old one is deleted, so the view never holds a
    // deleted model.
    _model = new SongListModel(next, this);
    _list->setModel(_model);
    delete old;
    // What was handed over or restored belonged to the old store. Forgetting both lets the new
    // store get its query even if the text is the same, and lets the new model's position be
    // restored.
    _handedQueryText.reset();
    _restoredScrollKey.clear();
}

// The single path by which the surface catches up with its stores. listenTo() comes first because
// the later steps use the model and chip row it binds. Rows decide the page: with at least one row
// the list stays up, even while loading or after an error, and the notices on it tell the rest.
void BrowseSurface::rebuild()
{
    // Steps below can emit signals that are connected to this method; the flag turns such nested
    // calls away. It is cleared at the very end, so a return added in between would block every
    // later rebuild.
    if (_rebuilding)
        return;
    _rebuilding = true;
    ++_rebuildCount;
    QueryLibraryStore* current = store();
    listenTo(current);
    handQuery(current);
    updateControls(current);
    if (current && !current->rows().isEmpty()) {
        updateListPage(current);
        _body->setCurrentWidget(_listPage);
    } else {
        updateStateBody(current);
    }
    _rebuilding = false;
}

// Compiles the filters, scope, sort and facets into a query and schedules it for the store. A
// query is recognised by its identity text, so a rebuild that changes nothing in it sends nothing,
// and a signal from the store does not start the same load again.
void BrowseSurface::handQuery(QueryLibraryStore* target)
{
    if (!target || !_services.filters)
        return;
    const QuerySort sort = BrowseQueryPlan::effectiveSort(*_services.filters, _inputs.bestMatchSort != nullptr);
    std::optional<std::vector<std::shared_ptr<const QuerySortKey>>> rankKeys;
    // Rank keys go along only when best match is the sort in effect and the inputs supply a key.
    if (sort == QuerySort::bestMatch && _inputs.bestMatchSort)
        rankKeys = std::vector<std::shared_ptr<const QuerySortKey>>{_inputs.bestMatchSort};
    std::shared_ptr<const ClipQuery> query;
    ++_compileCount;
    try {
        const LibraryQueryCompiler compiler(_inputs.hideHiddenSongs);
        query = std::make_shared<const ClipQuery>(
            compiler.compile(*_services.filters, BrowseQueryPlan::facetRequests(*_services.filters, _requestedFacets),
                             _inputs.scope.toQueryScope(), sort, rankKeys)
                .query);
    } catch (const ClipQueryError& error) {
        AppLog::w(QStringLiteral("library"), QStringLiteral("The song list's query could not be built: %1").arg(QString::fromUtf8(error.what())));
        return;
    }
    const QString text = query->identityJson();
    if (text == _handedQueryText && target->query())
        return;
    // A query still waiting means a timer is already running. Replacing the waiting query is
    // enough then, so several filter changes in one turn of the event loop lead to one load.
    const bool scheduled = _pendingQuery != nullptr;
    _pendingQuery = query;
    if (scheduled)
        return;
    QTimer::singleShot(0, this, [this, storeAtSchedule = QPointer<QueryLibraryStore>(target)] {
        // The slot is emptied before the checks, so that the next rebuild can schedule again even
        // when this query is dropped.
        std::shared_ptr<const ClipQuery> pending = std::exchange(_pendingQuery, nullptr);
        QueryLibraryStore* now = store();
        // A hidden surface loads nothing. Its query is dropped here, and showEvent() rebuilds and
        // compiles again when it appears.
        if (!pending || !now || now != storeAtSchedule || !isVisible())
            return;
        const QString pendingText = pending->identityJson();
        if (pendingText == _handedQueryText && now->query())
            return;
        // The text is noted before the call, so a rebuild that setQuery() sets off finds the query
        // already handed over.
        _handedQueryText = pendingText;
        startDetached(now->setQuery(*pending), QStringLiteral("query-library"), QStringLiteral("Loading the song list"));
    });
}

// Lays out the movable controls for the current width. Each part is removed from both lines it
// could be in and then added where the plan says, so repeated calls do not leave a part in two
// layouts.
void BrowseSurface::placeControls()
{
    const bool hasMix = _inputs.mixControls != nullptr;
    // Counts the buttons after the search field, 0 to 2: Select is offered only with bulk actions,
    // the sort menu only when the inputs show it.
    const int trailing = (_inputs.bulkActions.isEmpty() ? 0 : 1) + (_inputs.showSort ? 1 : 0);
    const BrowseControlsPlan plan = BrowseControlsPlan::at(width(), hasMix, _inputs.showSearch, trailing);

    // Take every movable part out, then put each where the plan says.
    for (QWidget* part : {static_cast<QWidget*>(_search), _searchBlank, static_cast<QWidget*>(_selectToggle), static_cast<QWidget*>(_sortMenu)}) {
        _topRowLayout->removeWidget(part);
        _wrapLineLayout->removeWidget(part);
    }
    if (_inputs.mixControls) {
        _mixLineLayout->removeWidget(_inputs.mixControls);
        _topRowLayout->removeWidget(_inputs.mixControls);
    }
    if (_inputs.mixControls) {
        QWidget* owner = plan.mixControlsOwnLine ? _mixLine : _topRow;
        // Changing the parent hides a widget, which is why show() follows below. Skipping it when
        // the owner is already right avoids that on ordinary updates.
        if (_inputs.mixControls->parentWidget() != owner)
            _inputs.mixControls->setParent(owner);
        if (plan.mixControlsOwnLine)
            _mixLineLayout->addWidget(_inputs.mixControls);
        else
            _topRowLayout->insertWidget(0, _inputs.mixControls);
        _inputs.mixControls->show();
    }
    _mixLine->setVisible(plan.mixControlsOwnLine);
    // One of the two always leads the line and takes the spare width; the other is hidden.
    QWidget* lead = _inputs.showSearch ? static_cast<QWidget*>(_search) : _searchBlank;
    _search->setVisible(_inputs.showSearch);
    _searchBlank->setVisible(!_inputs.showSearch);
    _topRowLayout->addWidget(lead, 1);
    QBoxLayout* trailingLayout = plan.trailingWrapped ? _wrapLineLayout : _topRowLayout;
    QWidget* trailingOwner = plan.trailingWrapped ? _wrapLine : _topRow;
    for (QWidget* part : {static_cast<QWidget*>(_selectToggle), static_cast<QWidget*>(_sortMenu)}) {
        if (part->parentWidget() != trailingOwner)
            part->setParent(trailingOwner);
    }
    // Buttons that are not offered stay out of the layout and are hidden below. Visibility is set
    // after any change of parent, since that change hides them.
    if (!_inputs.bulkActions.isEmpty())
        trailingLayout->addWidget(_selectToggle);
    if (_inputs.showSort)
        trailingLayout->addWidget(_sortMenu);
    _selectToggle->setVisible(!_inputs.bulkActions.isEmpty());
    _sortMenu->setVisible(_inputs.showSort);
    _topRow->setVisible(plan.topRowShown);
    _wrapLine->setVisible(plan.trailingWrapped);
}

// Brings the controls and the tile up to date without touching the query. Resizing calls it
// directly, because the placement depends on the width and the height limit on the height. The
// store may be null.
void BrowseSurface::updateControls(QueryLibraryStore* current)
{
    placeControls();
    LibraryFilterStore* filters = _services.filters;
    _search->setPlaceholderText(_inputs.searchHint);
    _selectToggle->setText(_selecting ? QStringLiteral("Done") : QStringLiteral("Select"));
    _selectToggle->setStyleSheet(_selecting ? QStringLiteral("color: #%1;").arg(Palette::kAccent & 0xFFFFFF, 6, 16, QLatin1Char('0')) : QString());
    // The menu gets the sort in effect, not the chosen one, so it does not name best match when
    // the inputs have no key for it.
    if (filters)
        _sortMenu->setAxes(_inputs.sortAxes, BrowseQueryPlan::effectiveSort(*filters, _inputs.bestMatchSort != nullptr));
    _chipRow->setVisible(!_inputs.hideChips);

    const bool filtered = filters && BrowseTexts::filtered(*filters, listsCatalog());
    // The summary waits for a settled answer: rows are there, or the store is neither loading nor
    // warming. While the chips are hidden it shows only for a filtered list.
    const bool summaryShown = current && filters && (!current->rows().isEmpty() || (!current->loading() && !current->warming()))
                              && (!_inputs.hideChips || filtered);
    _summary->setVisible(summaryShown);
    if (summaryShown)
        _summary->setText(BrowseTexts::summary(current->totalMatched(), current->rows().size(),
                                               BrowseTexts::unknownExcluded(*current, *filters), filtered));
    const bool noticeShown = !_inputs.hideChips && filters
                             && (!filters->active().isEmpty() || !filters->searchText().isEmpty() || filters->scopePlaylist());
    _notice->setVisible(noticeShown);
    _restored->setVisible(noticeShown && filters->filtersRestored());

    // The bar is adopted once; later updates find it already in the slot.
    if (_inputs.lyricsRetryBar && _inputs.lyricsRetryBar->parentWidget() != _retrySlot) {
        _inputs.lyricsRetryBar->setParent(_retrySlot);
        _retrySlotLayout->addWidget(_inputs.lyricsRetryBar);
    }
    _retrySlot->setVisible(_inputs.lyricsRetryBar != nullptr);
    updateBulkBar();

    const int available = height();
    // Compares this widget's font with the default one: 15 points against 10 gives 1.5. A font set
    // in pixels reports no point size and counts as 1.
    const double scale = font().pointSizeF() > 0 ? font().pointSizeF() / QFont().pointSizeF() : 1.0;
    // The limit must be set anew on each pass, because setFixedHeight() below overwrites the
    // maximum that is then read. A surface without a height yet gets no limit.
    _controlsScroll->setMaximumHeight(available > 0 ? BrowseControlsPlan::maxHeight(available, scale) : QWIDGETSIZE_MAX);
    _controls->adjustSize();
    // Controls that need 300 pixels under a limit of 240 get 240 and scroll; if they need 120 they
    // get just that.
    _controlsScroll->setFixedHeight(std::min(_controls->sizeHint().height(), _controlsScroll->maximumHeight()));
    _tile->setSelecting(_selecting);
    _tile->setCheckedIds(_selected);
    _tile->setControlsOf(_inputs.rowTrailing);
    // The tile is a delegate and not a widget, so a change in it shows only once the viewport
    // repaints.
    _list->viewport()->update();
}

void BrowseSurface::updateBulkBar()
{
    const bool shown = _selecting && !_inputs.bulkActions.isEmpty();
    _bulkBar->setVisible(shown);
    if (!shown)
        return;
    // The cast relies on row() having given the bar a horizontal layout in buildControls().
    auto* layout = static_cast<QHBoxLayout*>(_bulkBar->layout());
    if (_bulkButtons.size() != _inputs.bulkActions.size()) {
        qDeleteAll(_bulkButtons);
        _bulkButtons.clear();
        layout->removeWidget(_bulkCount);
        layout->removeWidget(_bulkBusyLabel);
        layout->addWidget(_bulkCount);
        for (int i = 0; i < _inputs.bulkActions.size(); ++i) {
            const BrowseBulkAction& action = _inputs.bulkActions.at(i);
            QPushButton* actionButton = button(action.label, QStringLiteral("library_curation_bulk_action_") + action.id, _bulkBar);
            actionButton->setIcon(action.icon);
            actionButton->setIconSize(QSize(16, 16));
            // The handler keeps only the index. runBulk() looks the action up at the click and
            // checks the index against the inputs of that moment.
            connect(actionButton, &QPushButton::clicked, this, [this, i] { startDetached(runBulk(i), QStringLiteral("library"), QStringLiteral("A bulk action")); });
            layout->addWidget(actionButton);
            _bulkButtons.append(actionButton);
        }
        layout->addStretch(1);
        layout->addWidget(_bulkBusyLabel);
    }
    _bulkCount->setText(ProductCopy::browseBulkSelected(QString::number(_selected.size())));
    // Buttons need at least one checked song and are off while an action runs, so a second one
    // cannot be started from them.
    for (QPushButton* actionButton : std::as_const(_bulkButtons))
        actionButton->setEnabled(!_selected.isEmpty() && !_bulkBusy);
    _bulkBusyLabel->setVisible(_bulkBusy);
}

// Updates the notices around a list that has rows. Old rows stay visible during a reload, but
// dimmed and out of reach.
void BrowseSurface::updateListPage(QueryLibraryStore* current)
{
    const bool isConnected = connected();
    const bool ranking = _services.filters && BrowseQueryPlan::effectiveSort(*_services.filters, _inputs.bestMatchSort != nullptr) == QuerySort::bestMatch;
    _requeryBar->setVisible(current->loading());
    _requeryLabel->setText(ranking ? QStringLiteral("Ranking…") : QStringLiteral("Updating…"));
    if (current->loading()) {
        // The list owns its effect and deletes the old one when a new one is set, so repeated
        // passes while loading do not pile up effects.
        auto* dim = new QGraphicsOpacityEffect(_list);
        dim->setOpacity(kDimmedOpacity);
        _list->setGraphicsEffect(dim);
        _list->setObjectName(QStringLiteral("library_curation_library_stale_rows"));
    } else if (_list->graphicsEffect()) {
        _list->setGraphicsEffect(nullptr);
        _list->setObjectName(QStringLiteral("library_curation_library_list"));
    }
    // Mouse events pass the list by while it loads, so rows that are about to be replaced cannot
    // be tapped or checked.
    _list->setAttribute(Qt::WA_TransparentForMouseEvents, current->loading());

    // One banner serves two cases. Offline takes precedence in icon and text, and Retry is offered
    // only when connected.
    const bool banner = !isConnected || current->errorText();
    _connectionBanner->setVisible(banner);
    if (banner) {
        _connectionIcon->setText(isConnected ? QStringLiteral("⟳") : QStringLiteral("☁"));
        _connectionText->setText(isConnected ? QStringLiteral("Couldn't refresh the library. Showing the last version that loaded.")
                                             : QStringLiteral("Reconnecting to the host. Showing your library as it was a moment ago."));
        _connectionRetry->setVisible(isConnected);
    }
    _warmingBanner->setVisible(current->warming());
    if (current->warming())
        _warmingBanner->setText(BrowseTexts::warming(current->coldTiers(), current->totalInScope()));
    _warmingStalled->setVisible(current->warming() && current->warmingStalled());

    const bool more = !current->warming() && current->rows().size() < current->totalMatched();
    _loadingMore->setVisible(more && current->loadingMore());
    // Once the store is no longer loading more, the next page may be asked for.
    if (!current->loadingMore())
        _footerRequested = false;
    // The check waits a turn of the event loop so that the scroll range can take in the new rows.
    // It is also what loads further pages when the list is too short to scroll and no scroll
    // signal would come.
    QTimer::singleShot(0, this, [self = QPointer<BrowseSurface>(this)] {
        if (self)
            self->checkFooter();
    });
}

// Asks for the next page when the end of the list is near. It holds back while hidden, warming,
// already loading more or without rows, and once all matching songs are loaded.
void BrowseSurface::checkFooter()
{
    QueryLibraryStore* current = store();
    if (!current || !isVisible() || _footerRequested || current->warming() || current->rows().isEmpty()
        || current->rows().size() >= current->totalMatched() || current->loadingMore())
        return;
    // The footer follows the last row: it is in view once the list is scrolled to its end.
    QScrollBar* bar = _list->verticalScrollBar();
    // Within one row height of the end counts as the end. A list that fits its view has value 0
    // and maximum 0, so it passes at once.
    if (bar->value() < bar->maximum() - SongRowLayout::kHeight)
        return;
    // Set before loadMore(), so that further scroll signals cannot ask for the same page again
    // before the store reports that it is loading.
    _footerRequested = true;
    startDetached(current->loadMore(), QStringLiteral("query-library"), QStringLiteral("Loading more songs"));
}

// Shows the page for a list without rows. It first picks one state, then builds the page for it,
// unless the page on screen was already built from the same facts.
void BrowseSurface::updateStateBody(QueryLibraryStore* current)
{
    LibraryFilterStore* filters = _services.filters;
    const bool isConnected = connected();
    const bool excludes = !_inputs.scope.excludeClipIds.isEmpty();
    const bool searching = filters && !filters->searchText().isEmpty();
    const bool tokens = filters && !filters->active().isEmpty();
    const bool scoped = filters && listsCatalog() && filters->scopePlaylist();
    const bool hasError = current && current->errorText();

    QStringList signature;
    QString state;
    // The first case that applies wins, so the order matters. Loading and warming hide an error
    // from before, a lost connection comes ahead of the filter texts, and an error is split by
    // whether the host is connected. Past the first case the store is not null, which the branches
    // below depend on.
    if (!current)
        state = QStringLiteral("empty");
    else if (current->loading())
        state = QStringLiteral("loading");
    else if (current->warming())
        state = QStringLiteral("warming");
    else if (!hasError && !isConnected)
        state = QStringLiteral("disconnected");
    else if (!hasError && (tokens || searching || scoped))
        state = QStringLiteral("filtered");
    else if (!hasError && excludes)
        state = QStringLiteral("nothingToAdd");
    else if (!hasError)
        state = QStringLiteral("empty");
    else
        state = isConnected ? QStringLiteral("error") : QStringLiteral("errorOffline");
    // The signature gathers the facts the page's texts and buttons are built from. A new text that
    // depends on another value needs that value added here, or the page will not follow its
    // changes. For the excluded count, -1 stands for unknown and so differs from 0.
    signature << state;
    if (current) {
        signature << QString::number(current->totalInScope()) << current->coldTiers().join(u',')
                  << QString::number(current->warmingStalled()) << current->errorCode().value_or(QString())
                  << current->errorText().value_or(QString()) << QString::number(current->refreshingInPlace())
                  << QString::number(current->excludedByExcludeList().value_or(-1));
    }
    if (filters)
        signature << filters->active() << filters->searchText() << filters->scopePlaylist().value_or(QString());
    signature << _inputs.emptyText;
    // The separator keeps neighbouring fields apart: without it "a", "bc" and "ab", "c" would give
    // the same text.
    const QString joined = signature.join(u'\x1f');
    // The switch comes before the early return, because the list page may be showing although the
    // state page is still valid.
    _body->setCurrentWidget(_stateBody ? _stateBody : _listPage);
    // Keeping an unchanged page avoids replacing its buttons each time the store reports a change.
    if (_stateBody && joined == _stateSignature)
        return;
    _stateSignature = joined;

    if (_stateBody) {
        _body->removeWidget(_stateBody);
        _stateBody->hide();
        _stateBody->setParent(nullptr);  // out of the tree at once; a button of it may be emitting
        _stateBody->deleteLater();
    }
    _stateBody = new QWidget(_body);
    auto* column = new QVBoxLayout(_stateBody);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(kColumnGap);
    // The lambda refers to locals such as the column and may be called only while this method
    // runs. The click handlers inside it capture just the surface, since they run later.
    const auto addRetryButtons = [&] {
        auto* buttons = new QHBoxLayout();
        QPushButton* retry = button(QStringLiteral("Retry"), QStringLiteral("library_curation_library_retry"), _stateBody, true);
        connect(retry, &QPushButton::clicked, this, [this] {
            if (QueryLibraryStore* s = store())
                startDetached(s->refresh(), QStringLiteral("query-library"), QStringLiteral("Retrying the library"));
        });
        buttons->addWidget(retry);
        // For this error code a second button switches the sort to the default order. It goes
        // through the filter store, so the new query takes the usual way through rebuild().
        if (current && current->errorCode() == QStringLiteral("unknown_field")) {
            QPushButton* fallback = button(QStringLiteral("Use default order"), QStringLiteral("library_curation_library_sort_fallback"), _stateBody);
            connect(fallback, &QPushButton::clicked, this, [this] {
                if (_services.filters)
                    _services.filters->setQuerySortName(QStringLiteral("defaultOrder"));
            });
            buttons->addWidget(fallback);
        }
        buttons->addStretch(1);
        column->addLayout(buttons);
    };

    if (state == QLatin1String("loading")) {
        auto* loading = new QWidget(_stateBody);
        loading->setObjectName(QStringLiteral("library_curation_library_loading"));
        QHBoxLayout* line = row(loading);
        auto* spinner = new QProgressBar(loading);
        spinner->setRange(0, 0);
        spinner->setFixedSize(16, 16);
        spinner->setTextVisible(false);
        line->addWidget(spinner);
        line->addWidget(plainLabel(QStringLiteral("Loading your library…"), QString(), loading), 1);
        column->addWidget(loading);
        addSkeletonRows(column, _stateBody);
    } else if (state == QLatin1String("warming")) {
        column->addWidget(plainLabel(BrowseTexts::warming(current->coldTiers(), current->totalInScope()),
                                     QStringLiteral("library_curation_library_warming"), _stateBody));
        if (current->warmingStalled())
            column->addWidget(plainLabel(QStringLiteral("This is taking longer than expected."),
                                         QStringLiteral("library_curation_library_warming_stalled_line"), _stateBody));
        QPushButton* again = button(QStringLiteral("Check again"), QStringLiteral("library_curation_library_warming_retry"), _stateBody, true);
        connect(again, &QPushButton::clicked, this, [this] {
            if (QueryLibraryStore* s = store())
                startDetached(s->refresh(), QStringLiteral("query-library"), QStringLiteral("Checking the library again"));
        });
        column->addWidget(again, 0, Qt::AlignLeft);
        addSkeletonRows(column, _stateBody);
    } else if (state == QLatin1String("disconnected")) {
        column->addWidget(plainLabel(QStringLiteral("Not connected to the host. Your library will load when the connection is back."),
                                     QStringLiteral("library_curation_library_disconnected"), _stateBody));
    } else if (state == QLatin1String("filtered")) {
        // The filter store is not null here: each condition that leads to this state requires it.
        column->addWidget(plainLabel(BrowseTexts::filteredEmpty(*filters, listsCatalog(), current->totalInScope()),
                                     QStringLiteral("library_curation_library_filtered_empty"), _stateBody));
        if (excludes)
            column->addWidget(plainLabel(QStringLiteral("Songs already on this playlist aren't listed."),
                                         QStringLiteral("library_curation_filtered_empty_excluded"), _stateBody));
        auto* buttons = new QHBoxLayout();
        // One button per active axis lets a single filter be dropped while the others stay. The
        // axis is captured by value, as the loop's reference is gone by the time of the click.
        for (const QString& axis : filters->activeAxes()) {
            QPushButton* clear = button(ProductCopy::browseClearAxis(BrowseTexts::axisLabel(axis)),
                                        QStringLiteral("library_curation_filtered_empty_clear_") + axis, _stateBody);
            connect(clear, &QPushButton::clicked, this, [this, axis] {
                if (_services.filters)
                    _services.filters->clearAxis(axis);
            });
            buttons->addWidget(clear);
        }
        if (scoped) {
            QPushButton* clear = button(QStringLiteral("Clear playlist filter"), QStringLiteral("library_curation_filtered_empty_clear_lens"), _stateBody);
            connect(clear, &QPushButton::clicked, this, [this] {
                if (_services.filters)
                    _services.filters->clearScope();
            });
            buttons->addWidget(clear);
        }
        if (searching) {
            QPushButton* clear = button(QStringLiteral("Clear the search"), QStringLiteral("library_curation_filtered_empty_clear_search"), _stateBody);
            connect(clear, &QPushButton::clicked, this, [this] {
                // A pending search is stopped first, or it could write its text back after the
                // clearing. cancelSearch() empties the field without a signal, so the store has to
                // be cleared separately.
                cancelSearch();
                if (_services.filters)
                    _services.filters->setSearchText(QString());
            });
            buttons->addWidget(clear);
        }
        buttons->addStretch(1);
        column->addLayout(buttons);
    } else if (state == QLatin1String("nothingToAdd")) {
        const std::optional<qint64> excluded = current->excludedByExcludeList();
        // While the count is unknown or being refreshed, the text makes no claim about the whole
        // library. An excluded count of 0 means the exclusions did not empty the list, so the
        // ordinary empty text is used. With 12 excluded and 3 in scope the text adds "or hidden";
        // with 12 and 0 it names the playlist alone.
        if (current->refreshingInPlace() || !excluded)
            column->addWidget(plainLabel(QStringLiteral("No songs to add. Songs already on this playlist aren't listed."),
                                         QStringLiteral("library_curation_library_nothing_to_add"), _stateBody));
        else if (*excluded == 0)
            column->addWidget(plainLabel(_inputs.emptyText, QStringLiteral("library_curation_library_empty"), _stateBody));
        else if (current->totalInScope() > 0)
            column->addWidget(plainLabel(QStringLiteral("Every song in your library is already on this playlist or hidden."),
                                         QStringLiteral("library_curation_library_all_added_or_hidden"), _stateBody));
        else
            column->addWidget(plainLabel(QStringLiteral("Every song in your library is already on this playlist."),
                                         QStringLiteral("library_curation_library_all_added"), _stateBody));
    } else if (state == QLatin1String("empty")) {
        column->addWidget(plainLabel(_inputs.emptyText, QStringLiteral("library_curation_library_empty"), _stateBody));
    } else if (state == QLatin1String("error")) {
        column->addWidget(plainLabel(BrowseTexts::loadError(current->errorCode()), QStringLiteral("library_curation_library_load_error"), _stateBody));
        QStringList details;
        // The code, when there is one, comes on a line of its own before the error text.
        if (current->errorCode())
            details << QStringLiteral("code: ") + *current->errorCode();
        details << current->errorText().value_or(QString());
        column->addWidget(new FailureDetails(details.join(u'\n'), false, Clipboard::system(), _stateBody));
        addRetryButtons();
    } else {
        column->addWidget(plainLabel(QStringLiteral("Not connected to the host. Select Retry once the connection is back."),
                                     QStringLiteral("library_curation_library_load_error"), _stateBody));
        addRetryButtons();
    }
    column->addStretch(1);
    _body->addWidget(_stateBody);
    _body->setCurrentWidget(_stateBody);
}

// Returns the list to its remembered position, once per key and model, so that later range changes
// do not pull the user back. It needs a model with rows.
void BrowseSurface::restoreScroll()
{
    const QString key = scrollStorageKey();
    if (!_services.scrollMemory || _restoredScrollKey == key || !_model || _model->rowCount() == 0)
        return;
    const int wanted = _services.scrollMemory->recall(key);
    QScrollBar* bar = _list->verticalScrollBar();
    // With a saved 900 and a maximum of 400 it gives up for now; the next change of range tries
    // again. The key stays unmarked until then, which also keeps the saved 900 from being
    // overwritten.
    if (bar->maximum() < wanted && wanted > 0)
        return;  // not enough rows yet
    _restoredScrollKey = key;
    bar->setValue(wanted);
}

// An empty id means that no song is being carried. The comparison spares a repaint when nothing
// changed.
void BrowseSurface::setCarriedClipId(const std::optional<QString>& clipId)
{
    if (_tile->carriedClipId() == clipId)
        return;
    _tile->setCarriedClipId(clipId);
    _list->viewport()->update();
}

// The source is both the sender and the captured pointer, so the handler cannot run after the
// source is gone.
void BrowseSurface::dimWhileCarried(ClipDragSource* source)
{
    connect(source, &ClipDragSource::carriedChanged, this, [this, source] {
        const std::optional<ClipDragData> carried = source->carried();
        setCarriedClipId(carried ? std::optional<QString>(carried->clipId) : std::nullopt);
    });
}

void BrowseSurface::applyPosture()
{
    _tile->setPosture(_services.posture ? ReadinessPosture::of(_services.posture->posture()) : std::nullopt);
    _list->viewport()->update();
}

// Each change of text cancels the search still waiting, so only a pause in typing reaches the
// filter store. The text is trimmed and lower-cased before it is compared: " Blue " equals a
// stored "blue" and starts nothing.
void BrowseSurface::onSearch(const QString& text)
{
    _debounce.stop();
    const QString wanted = text.trimmed().toLower();
    if (!_services.filters || wanted == _services.filters->searchText())
        return;
    _debounce.start(kSearchDebounceMs, [self = QPointer<BrowseSurface>(this), wanted] {
        // The surface may be gone or hidden when the delay ends; the search is then dropped.
        if (self && self->_services.filters && self->isVisible())
            self->_services.filters->setSearchText(wanted);
    });
}

// Empties the field and stops the waiting search without telling the filter store. Callers clear
// the stored text themselves.
void BrowseSurface::cancelSearch()
{
    _debounce.stop();
    const QSignalBlocker block(_search);
    _search->clear();
}

// The waiting search is stopped before the store is cleared, so it cannot bring a filter back.
// Search text and playlist scope are cleared by calls of their own beside the axis filters.
void BrowseSurface::showEverything()
{
    cancelSearch();
    if (!_services.filters)
        return;
    _services.filters->clear();
    _services.filters->setSearchText(QString());
    _services.filters->clearScope();
}

// Leaving select mode forgets the checked songs, so the next round starts with none.
void BrowseSurface::setSelecting(bool selecting)
{
    _selecting = selecting;
    if (!selecting)
        _selected.clear();
    rebuild();
}

void BrowseSurface::toggleChecked(const QString& clipId)
{
    if (_selected.contains(clipId))
        _selected.remove(clipId);
    else
        _selected.insert(clipId);
    // The rebuild passes the new set to the tile and updates the count and buttons of the bulk
    // bar.
    rebuild();
}

// Adds a field to the facets asked for; the rebuild then compiles a query that includes it. A
// repeated request returns early and causes no rebuild.
void BrowseSurface::wantFacet(const QString& field)
{
    if (_requestedFacets.contains(field))
        return;
    _requestedFacets.insert(field);
    rebuild();
}

// Runs one bulk action on the checked songs and waits for its answer. The busy flag is set before
// the action starts and turns away a second run until the first has ended.
QCoro::Task<> BrowseSurface::runBulk(int index)
{
    QueryLibraryStore* current = store();
    if (_bulkBusy || !current || index < 0 || index >= _inputs.bulkActions.size())
        co_return;
    QueryRowList rows;
    // Goes through the store's rows, so the action gets them in list order, and a checked song
    // that is no longer among them is left out: with 5 checked and 3 still loaded, it gets 3.
    for (const QueryRowPtr& candidate : current->rows()) {
        if (_selected.contains(candidate->clipId))
            rows.append(candidate);
    }
    if (rows.isEmpty())
        co_return;
    // Both the surface and the store can be destroyed while the action is awaited, so they are
    // watched and checked afterwards.
    QPointer<BrowseSurface> self(this);
    QPointer<QueryLibraryStore> target(current);
    // The callable is copied, because setInputs() may replace the actions during the wait, while
    // the running task may still need what it captured.
    const auto run = _inputs.bulkActions.at(index).run;
    _bulkBusy = true;
    updateBulkBar();
    QCoro::Task<bool> task = run(this, rows);
    const bool changed = co_await std::move(task);
    // No member may be touched after the wait until this check has passed.
    if (!self)
        co_return;
    _bulkBusy = false;
    // When the action reports no change, the checked songs and select mode stay as they are, so
    // the user can try again.
    if (!changed) {
        updateBulkBar();
        co_return;
    }
    _selected.clear();
    _selecting = false;
    rebuild();
    // The refresh goes to the store the action ran on, even if the surface has moved to another
    // one since.
    if (target)
        co_await target->refreshInPlace();
}

void BrowseSurface::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new size changes only the layout of the controls, so no query is compiled.
    updateControls(store());
}

void BrowseSurface::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Queries that came due while the surface was hidden were dropped, so showing it has to
    // compile again.
    rebuild();
}
