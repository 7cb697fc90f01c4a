/*
 * Shows the playlists as painted rows and turns clicks and drops on them into store, filter and
 * mix operations. The model supplies the rows, the delegate paints them and reports which part was
 * clicked, and `onPartClicked` sends each part to its action. Changes of the store decide which of
 * spinner, empty text and error is visible, while a model reset resizes the list. Loading starts
 * by itself once the rail is visible and the store is idle. Operations that wait run as detached
 * coroutines and check that the rail still exists before touching it.
 */
#include "widgets/playlists/playlist_rail.h"

#include "generated/product_copy.h"
#include "state/library/library_filter_store.h"
#include "state/library/playlist_store.h"
#include "utils/detached_task.h"
#include "widgets/clip_drag/add_clip_by_drop.h"
#include "widgets/library/plain_label.h"
#include "widgets/playlists/playlist_mix_button.h"
#include "widgets/playlists/playlist_rail_drop_target.h"
#include "widgets/playlists/playlist_row_actions.h"
#include "widgets/playlists/playlist_snack.h"
#include "widgets/playlists/show_playlist_edit.h"
#include "widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <QCoroTask>

namespace {

// Room the name keeps beside a row's controls when the rail is at its narrowest.
constexpr int kMinLabelWidth = 48;

}  // namespace

PlaylistRail::PlaylistRail(PlaylistStore* store, LibraryFilterStore* filters, OpenPlaylist onOpen, QWidget* parent)
    : QWidget(parent)
    , _store(store)
    , _filters(filters)
    , _onOpen(std::move(onOpen))
{
    setObjectName(QStringLiteral("library_curation_existing_playlists"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kRowGap);
    _loading = new ProgressRing(kSpinnerPx, 2, this);
    _loading->setObjectName(QStringLiteral("library_curation_existing_playlists_loading"));
    _loading->setAccessibleName(QStringLiteral("Loading your playlists"));
    column->addWidget(_loading, 0, Qt::AlignLeft);
    _empty = plainLabel(QStringLiteral("No playlists yet. Create one with \"New playlist\", then add songs from the library below."),
                        QStringLiteral("library_curation_existing_playlists_empty"), this);
    column->addWidget(_empty);
    _error = new QWidget(this);
    auto* errorRow = new QHBoxLayout(_error);
    errorRow->setContentsMargins(0, 0, 0, 0);
    errorRow->addWidget(plainLabel(QStringLiteral("Couldn't load your playlists. Try again."),
                                   QStringLiteral("library_curation_existing_playlists_error"), _error),
                        1);
    auto* retry = new QPushButton(QStringLiteral("Retry"), _error);
    retry->setObjectName(QStringLiteral("library_curation_playlists_retry"));
    // Calls the store directly, because `loadIfIdle` refuses to load while the store holds an
    // error.
    connect(retry, &QPushButton::clicked, this, [this] {
        if (_store)
            startDetached(_store->loadAll(), QStringLiteral("playlists"), QStringLiteral("Loading the playlists"));
    });
    errorRow->addWidget(retry);
    column->addWidget(_error);

    _model = new PlaylistRailModel(store, filters, this);
    _delegate = new PlaylistRailDelegate(this);
    _list = new QListView(this);
    _list->setObjectName(QStringLiteral("library_curation_existing_playlists_list"));
    _list->setUniformItemSizes(true);
    _list->setItemDelegate(_delegate);
    _list->setModel(_model);
    // The controls are painted on the rows: the list itself neither selects, takes focus nor scrolls.
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setFocusPolicy(Qt::NoFocus);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->viewport()->setAutoFillBackground(false);
    column->addWidget(_list);
    connect(_delegate, &PlaylistRailDelegate::partClicked, this, &PlaylistRail::onPartClicked);
    // The handler takes only the clip id from the drag data; the name is that of the playlist
    // dropped on.
    _drop = new PlaylistRailDropTarget(_list, _model, [this](QString name, ClipDragData data) { return dropOn(std::move(name), data.clipId); });
    connect(_model, &QAbstractItemModel::modelReset, this, &PlaylistRail::fitToRows);
    if (_store)
        connect(_store, &PlaylistStore::changed, this, &PlaylistRail::refresh);
    // Both run once by hand, since a store that is already loaded may send no signal after this
    // point.
    refresh();
    fitToRows();
}

// Nothing is cached: each lookup rebuilds the parts from the rows' current rectangles, with the
// same geometry that painting and hit testing use, so the answer follows a resize.
std::optional<PlaylistRailDelegate::Part> PlaylistRail::part(const QString& key) const
{
    for (int row = 0; row < _model->rowCount(); ++row) {
        const QModelIndex index = _model->index(row, 0);
        for (const PlaylistRailDelegate::Part& candidate : _delegate->parts(_list->visualRect(index), index, _list->font())) {
            if (candidate.key == key)
                return candidate;
        }
    }
    return std::nullopt;
}

void PlaylistRail::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Deferred to the event loop, so the load does not start inside the show event. `loadIfIdle`
    // checks visibility again when the timer fires, and the timer is dropped if the rail is
    // destroyed first.
    QTimer::singleShot(0, this, &PlaylistRail::loadIfIdle);
}

void PlaylistRail::loadIfIdle()
{
    // Because `refresh` queues this call on every store change, each condition matters. Without
    // the error check, a failed load would start the next one over and over; after a failure only
    // "Retry" loads again.
    if (_store && isVisible() && !_store->loaded() && !_store->loading() && !_store->error())
        startDetached(_store->loadAll(), QStringLiteral("playlists"), QStringLiteral("Loading the playlists"));
}

void PlaylistRail::refresh()
{
    const bool loaded = _store && _store->loaded();
    const bool failed = _store && _store->error().has_value();
    const bool none = _model->rowCount() == 0;
    // The spinner stands for a first load that has neither finished nor failed, and for a reload
    // while there are no rows. A reload with rows present shows none of the three, so the rows
    // stay undisturbed. Without a store the spinner stays.
    _loading->setVisible((!loaded && !failed) || (loaded && _store->loading() && none));
    // `loaded` is true only with a store, which is what makes the unchecked `_store` access here
    // valid.
    _empty->setVisible(loaded && !_store->loading() && none);
    // An error after a successful load is not shown here, as the rows are still there to use.
    _error->setVisible(!loaded && failed);
    // A store that has become idle without being loaded gets its load from here, with no new show
    // event needed.
    if (isVisible())
        QTimer::singleShot(0, this, &PlaylistRail::loadIfIdle);
}

void PlaylistRail::fitToRows()
{
    // As tall as its rows, so that the page around it scrolls them; never narrower than a row can be.
    const int rows = _model->rowCount();
    _list->setVisible(rows > 0);
    QStyleOptionViewItem option;
    option.font = _list->font();
    int width = 0;
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = _model->index(row, 0);
        // An arbitrary width with ample room. The other parts have fixed widths, so what the open
        // part leaves over is the room the controls and padding take. With an open part of 799 px,
        // the row needs 1000 - 799 + 48 = 249 px.
        const QRect wide(0, 0, 1000, _delegate->sizeHint(option, index).height());
        const QList<PlaylistRailDelegate::Part> parts = _delegate->parts(wide, index, option.font);
        for (const PlaylistRailDelegate::Part& part : parts) {
            if (part.kind == PlaylistRailDelegate::Kind::open)
                width = std::max(width, wide.width() - part.rect.width() + kMinLabelWidth);
        }
    }
    // One row's height serves for all, as the size hint depends only on the font. It includes the
    // gap below a row, so the last row's gap is counted too.
    _list->setFixedHeight(rows > 0 ? rows * _delegate->sizeHint(option, _model->index(0, 0)).height() : 0);
    _list->setMinimumWidth(width);
    // Lays out at once rather than on a later event, so the row rectangles that `part` reads match
    // the new size.
    _list->doItemsLayout();
}

void PlaylistRail::onPartClicked(PlaylistRailDelegate::Kind kind, const QString& name, const QRect& rect)
{
    using Kind = PlaylistRailDelegate::Kind;
    switch (kind) {
    case Kind::open:
        if (_onOpen)
            _onOpen(name);
        break;
    case Kind::lens:
        startDetached(toggleLens(name), QStringLiteral("library"), QStringLiteral("The playlist filter"));
        break;
    case Kind::mix: {
        // Read from the model at the time of the click. An invalid value means that the count is
        // unknown and is passed on as none, not as 0.
        const QVariant count = _model->index(_model->rowOf(name), 0).data(PlaylistRailModel::CountRole);
        PlaylistMixButton::start(this, ProductCopy::openPlaylistMixLabel(name),
                                 count.isValid() ? std::optional<qint64>(count.toLongLong()) : std::nullopt, {name});
        break;
    }
    case Kind::rename:
        startDetached(PlaylistRowActions::promptRename(this, _store, name), QStringLiteral("playlists"), QStringLiteral("Renaming a playlist"));
        break;
    case Kind::remove:
        startDetached(PlaylistRowActions::confirmDelete(this, _store, name), QStringLiteral("playlists"), QStringLiteral("Deleting a playlist"));
        break;
    case Kind::sourceMenu:
        showSourceMenu(name, rect);
        break;
    // The delegate never reports the frame as clicked; the case keeps the switch complete.
    case Kind::row:
        break;
    }
}

void PlaylistRail::showSourceMenu(const QString& name, const QRect& rect)
{
    auto* menu = new QMenu(this);
    // `popup` returns at once, so the menu has to delete itself when it closes. For the same
    // reason the actions capture the name by value.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("playlist_source_menu_items_") + name);
    QAction* main = menu->addAction(QStringLiteral("Use for main songs"));
    main->setObjectName(QStringLiteral("playlist_use_as_main_") + name);
    QAction* vocals = menu->addAction(QStringLiteral("Use for vocals"));
    vocals->setObjectName(QStringLiteral("playlist_use_as_vocals_") + name);
    connect(main, &QAction::triggered, this, [this, name] {
        startDetached(PlaylistRowActions::useAsSource(this, _store, name, PlaylistStore::kMain), QStringLiteral("playlists"),
                      QStringLiteral("Setting a mix source"));
    });
    connect(vocals, &QAction::triggered, this, [this, name] {
        startDetached(PlaylistRowActions::useAsSource(this, _store, name, PlaylistStore::kVocals), QStringLiteral("playlists"),
                      QStringLiteral("Setting a mix source"));
    });
    // The part's rectangle is in viewport coordinates, so it is mapped through the viewport and
    // not through the list or the rail.
    menu->popup(_list->viewport()->mapToGlobal(rect.bottomLeft()));
}

// The name is taken by value, since the coroutine goes on after the click handler's reference has
// ended.
QCoro::Task<> PlaylistRail::toggleLens(QString name)
{
    // The loading flag is read from the playlist's own row, so a second press on the same lens is
    // ignored while its members load.
    if (_model->index(_model->rowOf(name), 0).data(PlaylistRailModel::LensLoadingRole).toBool() || !_filters || !_store)
        co_return;
    if (_filters->scopePlaylist() == name) {
        _filters->clearScope();
        co_return;
    }
    QPointer<PlaylistRail> self(this);
    QPointer<PlaylistStore> store = _store;
    _model->setLensLoading(name, true);
    const std::optional<QStringList> members = co_await store->loadMembers(name);
    if (!self)
        co_return;
    // Lowered before the result is examined, so the row leaves its loading state on failure as
    // well.
    _model->setLensLoading(name, false);
    if (!members) {
        showPlaylistSnack(this, QStringLiteral("library_curation_playlist_lens_failed_snackbar"),
                          ProductCopy::libraryCurationLensFailed(store ? store->actionError().value_or(QStringLiteral("Try again."))
                                                                       : QStringLiteral("Try again.")));
        if (store)
            store->clearActionError();
        co_return;
    }
    // Checked again because the filter store can vanish during the load. The set drops duplicate
    // ids.
    if (_filters)
        _filters->setScopePlaylist(name, QSet<QString>(members->cbegin(), members->cend()));
}

QCoro::Task<> PlaylistRail::dropOn(QString name, QString clipId)
{
    QPointer<PlaylistRail> self(this);
    const PlaylistEdit edit = co_await addClipByDrop(_store, name, clipId);
    // The drop is carried out even if the rail goes away meanwhile; only the message about it is
    // skipped.
    if (self)
        showPlaylistEdit(self, edit);
}
