/*
 * Sets up the list once, at construction: rows of one height, pixel scrolling, single selection, a
 * painting delegate owned by the view, and song accessibility.
 */
#include "widgets/library/song_list_view.h"

#include "widgets/library/clip_row_tile.h"
#include "widgets/library/song_list_accessible.h"

SongListView::SongListView(QWidget* parent)
    : QListView(parent)
{
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new ClipRowTile(this));
    SongListAccessible::install();
}
