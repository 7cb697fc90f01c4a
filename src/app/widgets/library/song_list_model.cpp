/*
 * Mirrors a library store's rows as a flat list model. On each store change, follow() compares the
 * new list with the one shown and tries an append, a removal, a single move, then the same songs
 * in place. An attempt that does not fit returns false before touching anything, so the next
 * starts from unchanged rows.
 */
#include "widgets/library/song_list_model.h"

#include "models/clip/clip_id.h"
#include "models/clip/query_clip_row.h"
#include "state/library/query_library_store.h"

#include <algorithm>

namespace {

// A song's row may be replaced by a new object, so the ids decide when the pointers differ.
bool sameSong(const QueryRowPtr& a, const QueryRowPtr& b)
{
    return a == b || a->clipId == b->clipId;
}

}  // namespace

SongListModel::SongListModel(QueryLibraryStore* store, QObject* parent)
    : QAbstractListModel(parent)
    , _store(store)
{
    if (!_store)
        return;
    _rows = _store->rows();
    connect(_store, &ChangeNotifier::changed, this, &SongListModel::follow);
    // When destroyed is emitted the store can no longer be asked for rows, so the list is emptied
    // without reading it.
    connect(_store, &QObject::destroyed, this, [this] { resetTo({}); });
}

int SongListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant SongListModel::data(const QModelIndex& index, int role) const
{
    const QueryClipRow* row = index.isValid() ? rowAt(index.row()) : nullptr;
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return clipLabelOrPlaceholder(row->displayTitleWithVersion(), row->clipId);
    case ClipIdRole:
        return row->clipId;
    case ArtistsRole:
        return row->displayArtists();
    default:
        return {};
    }
}

const QueryClipRow* SongListModel::rowAt(int row) const
{
    return row >= 0 && row < _rows.size() ? _rows.at(row).get() : nullptr;
}

void SongListModel::follow()
{
    const QueryRowList next = _store ? _store->rows() : QueryRowList();
    if (next.size() == _rows.size() && std::equal(next.cbegin(), next.cend(), _rows.cbegin())) {
        _rows = next;  // the same rows; share the store's copy
        return;
    }
    if (followAppend(next) || followRemoval(next) || followMove(next) || followSameSongs(next))
        return;
    // Views lose their selection and current row on a reset, so it comes last.
    resetTo(next);
}

bool SongListModel::followAppend(const QueryRowList& next)
{
    if (next.size() <= _rows.size() || !std::equal(_rows.cbegin(), _rows.cend(), next.cbegin()))
        return false;
    beginInsertRows(QModelIndex(), int(_rows.size()), int(next.size()) - 1);
    _rows = next;
    endInsertRows();
    return true;
}

bool SongListModel::followRemoval(const QueryRowList& next)
{
    if (next.size() >= _rows.size())
        return false;
    // Which of the rows shown are gone, when the rest kept their order.
    QList<int> gone;
    // One walk over both lists: [A, B, C, D, E] becoming [A, D] keeps A and D and leaves gone as
    // 1, 2, 4. If kept falls short of next, rows were also added, replaced or reordered.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < _rows.size(); ++i) {
        if (kept < next.size() && _rows.at(i) == next.at(kept))
            ++kept;
        else
            gone.append(int(i));
    }
    if (kept != next.size())
        return false;
    // Runs from the end, so the indices of the runs before stay valid.
    for (qsizetype end = gone.size(); end > 0;) {
        // In that example row 4 goes first, then 1 to 2 as one run.
        qsizetype start = end - 1;
        while (start > 0 && gone.at(start - 1) == gone.at(start) - 1)
            --start;
        beginRemoveRows(QModelIndex(), gone.at(start), gone.at(end - 1));
        _rows.remove(gone.at(start), end - start);
        endRemoveRows();
        end = start;
    }
    _rows = next;
    return true;
}

bool SongListModel::followMove(const QueryRowList& next)
{
    if (next.size() != _rows.size())
        return false;
    // follow() has already ruled out equal lists, so first stops at a real difference and is a
    // valid index below.
    qsizetype first = 0;
    while (first < next.size() && next.at(first) == _rows.at(first))
        ++first;
    qsizetype last = next.size() - 1;
    while (last > first && next.at(last) == _rows.at(last))
        --last;
    const auto shifted = [](const QueryRowList& a, qsizetype from, const QueryRowList& b, qsizetype to, qsizetype count) {
        return std::equal(a.cbegin() + from, a.cbegin() + from + count, b.cbegin() + to);
    };
    int from = -1;
    int to = -1;
    // [A, B, C, D] becoming [A, C, D, B] gives first 1 and last 3: B went from one end to the
    // other, and C and D each shifted up by one.
    if (_rows.at(first) == next.at(last) && shifted(_rows, first + 1, next, first, last - first)) {
        from = int(first);  // moved down
        to = int(last);
    } else if (_rows.at(last) == next.at(first) && shifted(_rows, first, next, first + 1, last - first)) {
        from = int(last);  // moved up
        to = int(first);
    } else {
        return false;
    }
    // Qt counts the destination before the row is taken out, so moving 1 down to 3 passes 4, while
    // moving up passes the target itself.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    _rows.move(from, to);
    endMoveRows();
    _rows = next;
    return true;
}

bool SongListModel::followSameSongs(const QueryRowList& next)
{
    const qsizetype common = std::min(next.size(), _rows.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (!sameSong(_rows.at(i), next.at(i)))
            return false;
    }
    if (_rows.size() > next.size()) {
        beginRemoveRows(QModelIndex(), int(common), int(_rows.size()) - 1);
        _rows.resize(common);
        endRemoveRows();
    }
    if (common > 0) {
        // Takes only the shared part, so rowCount() does not include added rows before their
        // insertion is announced.
        _rows = next.mid(0, common);
        emit dataChanged(index(0), index(int(common) - 1));
    }
    if (next.size() > common) {
        beginInsertRows(QModelIndex(), int(common), int(next.size()) - 1);
        _rows = next;
        endInsertRows();
    }
    _rows = next;
    return true;
}

void SongListModel::resetTo(const QueryRowList& next)
{
    beginResetModel();
    _rows = next;
    endResetModel();
}
