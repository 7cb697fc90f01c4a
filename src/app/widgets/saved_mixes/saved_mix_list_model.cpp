/*
 * Holds the saved mixes and the open mix's name, and answers a view's queries from them.
 * setMixes() compares the new names with the old in order: a different list resets the model,
 * changed details only signal dataChanged, and equal input signals nothing. Subtitles are not
 * stored but built on each query from the clock, which must outlive the model.
 */
#include "widgets/saved_mixes/saved_mix_list_model.h"

#include "generated/product_copy.h"
#include "utils/format_relative_time.h"

SavedMixListModel::SavedMixListModel(const Clock& now, QObject* parent)
    : QAbstractListModel(parent)
    , _now(now)
{
}

void SavedMixListModel::setMixes(const QList<SavedMix>& mixes, const std::optional<QString>& currentName)
{
    const auto sameNames = [&] {
        if (mixes.size() != _mixes.size())
            return false;
        for (qsizetype i = 0; i < mixes.size(); ++i) {
            if (mixes.at(i).name != _mixes.at(i).name)
                return false;
        }
        return true;
    };
    if (!sameNames()) {
        beginResetModel();
        // Both fields change inside the reset, so a view that reads afterwards finds the rows and
        // the open mix in step.
        _mixes = mixes;
        _current = currentName;
        endResetModel();
        return;
    }
    if (mixes == _mixes && currentName == _current)
        return;
    _mixes = mixes;
    _current = currentName;
    // Equal names can also mean two empty lists, which have no valid first or last index to
    // signal. No roles are listed, which tells views that any role may have changed.
    if (!_mixes.isEmpty())
        emit dataChanged(index(0, 0), index(int(_mixes.size()) - 1, 0));
}

int SavedMixListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent, being a row, has no rows below it.
    return parent.isValid() ? 0 : int(_mixes.size());
}

QVariant SavedMixListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= _mixes.size())
        return {};
    const SavedMix& mix = _mixes.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return mix.displayName;
    case NameRole:
        return mix.name;
    case SubtitleRole:
        return subtitleFor(mix, _now);
    case CurrentRole:
        return _current && *_current == mix.name;
    default:
        return {};
    }
}

QString SavedMixListModel::subtitleFor(const SavedMix& mix, const Clock& now)
{
    QStringList parts;
    const QString age = formatRelativeTime(mix.updatedAt, now);
    if (!age.isEmpty())
        parts << age;
    if (mix.compsegCount) {
        const QString count = QString::number(*mix.compsegCount);
        parts << (*mix.compsegCount == 1 ? ProductCopy::mixLibraryPanelSegmentCountOne(count)
                                         : ProductCopy::mixLibraryPanelSegmentCountMany(count));
    }
    if (!mix.theme.isEmpty())
        parts << mix.theme;
    return parts.join(QStringLiteral(" · "));
}
