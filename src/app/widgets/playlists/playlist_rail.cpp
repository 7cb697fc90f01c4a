#include "widgets/playlists/playlist_rail.h"

#include "state/library/library_filter_store.h"
#include "state/library/playlist_store.h"
#include "utils/detached_task.h"
#include "widgets/library/plain_label.h"
#include "widgets/playlists/existing_playlist_row.h"
#include "widgets/playlists/playlist_rail_delegate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>
#include <QCoroTask>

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
    _loading = plainLabel(QStringLiteral("Loading…"), QStringLiteral("library_curation_existing_playlists_loading"), this);
    column->addWidget(_loading);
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
    connect(retry, &QPushButton::clicked, this, [this] {
        if (_store)
            startDetached(_store->loadAll(), QStringLiteral("playlists"), QStringLiteral("Loading the playlists"));
    });
    errorRow->addWidget(retry);
    column->addWidget(_error);

    _model = new QStandardItemModel(this);
    _list = new QListView(this);
    _list->setObjectName(QStringLiteral("library_curation_existing_playlists_list"));
    _list->setItemDelegate(new PlaylistRailDelegate(_list, kRowGap));
    _list->setModel(_model);
    // The rows are the controls: the list itself neither selects, takes focus, scrolls nor paints.
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setFocusPolicy(Qt::NoFocus);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->viewport()->setAutoFillBackground(false);
    column->addWidget(_list);
    if (_store)
        connect(_store, &PlaylistStore::changed, this, &PlaylistRail::update);
    update();
}

ExistingPlaylistRow* PlaylistRail::rowFor(const QString& name) const
{
    for (const QPointer<ExistingPlaylistRow>& row : _rows) {
        if (row && row->name() == name)
            return row;
    }
    return nullptr;
}

void PlaylistRail::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, &PlaylistRail::loadIfIdle);
}

void PlaylistRail::loadIfIdle()
{
    if (_store && isVisible() && !_store->loaded() && !_store->loading() && !_store->error())
        startDetached(_store->loadAll(), QStringLiteral("playlists"), QStringLiteral("Loading the playlists"));
}

void PlaylistRail::update()
{
    const bool loaded = _store && _store->loaded();
    const bool failed = _store && _store->error().has_value();
    const QStringList names = _store ? _store->playlists() : QStringList();
    _loading->setVisible((!loaded && !failed) || (loaded && _store->loading() && names.isEmpty()));
    _empty->setVisible(loaded && !_store->loading() && names.isEmpty());
    _error->setVisible(!loaded && failed);
    if (names != _shown)
        showRows(names);
    if (isVisible())
        QTimer::singleShot(0, this, &PlaylistRail::loadIfIdle);
}

void PlaylistRail::showRows(const QStringList& names)
{
    _shown = names;
    _rows.clear();
    // The list lets go of the old rows with their items.
    _model->clear();
    for (const QString& name : names) {
        auto* item = new QStandardItem();
        item->setEditable(false);
        item->setData(name, kNameRole);
        item->setData(name, Qt::AccessibleTextRole);
        _model->appendRow(item);
        auto* row = new ExistingPlaylistRow(_store, _filters, name, [this, name] {
            if (_onOpen)
                _onOpen(name);
        }, _list->viewport());
        _list->setIndexWidget(item->index(), row);
        _rows.append(row);
    }
    _list->setVisible(!names.isEmpty());
    fitToRows();
}

void PlaylistRail::fitToRows()
{
    // As tall as its rows, so that the page around it scrolls them; never narrower than a row can be.
    int height = 0;
    int width = 0;
    for (int i = 0; i < _model->rowCount(); ++i) {
        height += _list->sizeHintForRow(i);
        if (const QPointer<ExistingPlaylistRow>& row = _rows.value(i))
            width = std::max(width, row->minimumSizeHint().width());
    }
    _list->setFixedHeight(height);
    _list->setMinimumWidth(width);
    _list->doItemsLayout();
}
