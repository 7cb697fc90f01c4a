/*
 * Keeps a snapshot of the store's playlist names as its rows and reads the rest from the stores
 * whenever a view asks. Both stores' change signals lead to follow(), which compares the names and
 * either resets or refreshes. Lens loading and drop hover are kept by name, not by row, so they
 * stay with their playlist when a reset reorders the rows.
 */
#include "widgets/playlists/playlist_rail_model.h"

#include "state/library/library_filter_store.h"
#include "state/library/playlist_store.h"
#include "utils/shown_text.h"

PlaylistRailModel::PlaylistRailModel(PlaylistStore* store, LibraryFilterStore* filters, QObject* parent)
    : QAbstractListModel(parent)
    , _store(store)
    , _filters(filters)
{
    if (_store)
        connect(_store, &PlaylistStore::changed, this, &PlaylistRailModel::follow);
    if (_filters)
        connect(_filters, &LibraryFilterStore::changed, this, &PlaylistRailModel::follow);
    follow();
}

void PlaylistRailModel::follow()
{
    const QStringList next = _store ? _store->playlists() : QStringList();
    // The comparison covers order as well as content. A reset makes views read everything again,
    // so no dataChanged is needed after it.
    if (next != _names) {
        beginResetModel();
        _names = next;
        endResetModel();
        return;
    }
    // An empty list has no last row to name in the range.
    if (!_names.isEmpty())
        emit dataChanged(index(0, 0), index(int(_names.size()) - 1, 0));
}

int PlaylistRailModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_names.size());
}

QVariant PlaylistRailModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= _names.size())
        return {};
    const QString& name = _names.at(index.row());
    const auto count = _store ? _store->clipCounts().constFind(name) : QMap<QString, qint64>::const_iterator();
    // `_store` is tested first, so the default-made iterator is never compared or read.
    const bool counted = _store && count != _store->clipCounts().cend();
    switch (role) {
    case NameRole:
        return name;
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case LabelRole: {
        // The name is bounded before the count is added, so a count of 12 still ends the label as
        // " (12)".
        QString label = ShownText::bounded(_store ? _store->displayName(name) : name);
        if (counted)
            label += QStringLiteral(" (%1)").arg(*count);
        return label;
    }
    case CountRole:
        // An invalid value keeps an unknown count apart from a known 0.
        return counted ? QVariant::fromValue<qint64>(*count) : QVariant();
    case EditableRole:
        return _store && _store->isMutable(name);
    case LensOnRole:
        return _filters && _filters->scopePlaylist() == name;
    case LensLoadingRole:
        return _lensLoading.contains(name);
    case DropHoverRole:
        return _dropHover == name;
    default:
        return {};
    }
}

void PlaylistRailModel::changedRow(const QString& name)
{
    const int row = rowOf(name);
    // A name without a row, such as one just removed, changes nothing on screen.
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, 0));
}

void PlaylistRailModel::setLensLoading(const QString& name, bool loading)
{
    if (_lensLoading.contains(name) == loading)
        return;
    if (loading)
        _lensLoading.insert(name);
    else
        _lensLoading.remove(name);
    changedRow(name);
}

void PlaylistRailModel::setDropHover(const std::optional<QString>& name)
{
    if (_dropHover == name)
        return;
    // The new value is stored before either signal, so a view that repaints at once sees the old
    // row unlit and the new one lit.
    const std::optional<QString> before = std::exchange(_dropHover, name);
    if (before)
        changedRow(*before);
    if (_dropHover)
        changedRow(*_dropHover);
}
