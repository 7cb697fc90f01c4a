#include "widgets/library/song_list_view.h"

#include "widgets/library/song_row_delegate.h"

SongListView::SongListView(QWidget* parent)
    : QListView(parent)
{
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new SongRowDelegate(this));
}
