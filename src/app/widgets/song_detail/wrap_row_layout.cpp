/*
 * Measures and places items in one shared pass: heightForWidth runs it without moving anything,
 * and setGeometry runs it with placement, so the two agree on where rows break. Hidden widgets
 * take no space.
 */
#include "widgets/song_detail/wrap_row_layout.h"

#include <QWidget>

#include <algorithm>

WrapRowLayout::WrapRowLayout(QWidget* parent, int spacing)
    : QLayout(parent)
    , _gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

WrapRowLayout::~WrapRowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void WrapRowLayout::addItem(QLayoutItem* item)
{
    _items.append(item);
}

QLayoutItem* WrapRowLayout::takeAt(int index)
{
    return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

int WrapRowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WrapRowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : _items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

void WrapRowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrapRowLayout::arrange(const QRect& rect, bool apply) const
{
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    for (QLayoutItem* item : _items) {
        if (item->widget() && item->widget()->isHidden())
            continue;
        const QSize hint = item->sizeHint();
        // The + 1 is there because QRect::right() is x + width - 1. At width 100 with gap 6, items
        // 40 wide start at 0 and 46; a third would end at 132, so it wraps. The first item in a
        // row never wraps, and is cut to the row's width if too wide.
        if (x > rect.x() && x + hint.width() > rect.right() + 1) {
            x = rect.x();
            y += lineHeight + _gap;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), QSize(std::min(hint.width(), rect.width()), hint.height())));
        x += hint.width() + _gap;
        lineHeight = std::max(lineHeight, hint.height());
    }
    return y + lineHeight - rect.y();
}
