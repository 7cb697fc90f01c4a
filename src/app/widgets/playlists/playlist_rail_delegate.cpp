#include "widgets/playlists/playlist_rail_delegate.h"

#include <QAbstractItemView>

PlaylistRailDelegate::PlaylistRailDelegate(QAbstractItemView* view, int gap)
    : QStyledItemDelegate(view)
    , _view(view)
    , _gap(gap)
{
}

QSize PlaylistRailDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const QWidget* row = _view->indexWidget(index);
    if (!row)
        return {0, 0};
    // As wide as the list: the list takes the widest row's minimum width as its own.
    return {0, row->sizeHint().height() + gapAbove(index)};
}

void PlaylistRailDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    editor->setGeometry(option.rect.adjusted(0, gapAbove(index), 0, 0));
}

void PlaylistRailDelegate::paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const
{
}
