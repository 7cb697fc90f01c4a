/*
 * Implements a wrapping row layout. One routine, arrange, both measures and places, so the height
 * answered for a width matches the lines setGeometry then produces.
 */
#include "widgets/chip_flow_layout.h"

#include <QWidget>

ChipFlowLayout::ChipFlowLayout(QWidget* parent, int spacing)
    : QLayout(parent)
    , _gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items. takeAt returns null once the list is empty, which ends the loop.
ChipFlowLayout::~ChipFlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void ChipFlowLayout::addItem(QLayoutItem* item)
{
    _items.append(item);
}

QLayoutItem* ChipFlowLayout::takeAt(int index)
{
    return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

// Asks for one unwrapped line: chips 40 and 60 wide with a gap of 8 give 108.
QSize ChipFlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (QLayoutItem* item : _items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += (width > 0 ? _gap : 0) + hint.width();
        height = std::max(height, hint.height());
    }
    return {width, height};
}

// The largest single item is enough, since the others can wrap below it.
QSize ChipFlowLayout::minimumSize() const
{
    QSize size;
    for (QLayoutItem* item : _items) {
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    return size;
}

void ChipFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int ChipFlowLayout::arrange(const QRect& rect, bool apply) const
{
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    for (QLayoutItem* item : _items) {
        if (item->isEmpty())
            continue;
        QSize hint = item->sizeHint();
        hint.setWidth(std::min(hint.width(), rect.width()));
        // right() is one less than the true edge, hence the + 1: in a width of 100, a chip of 42
        // starting at 58 still fits, one of 43 wraps. The first test keeps a line's first chip
        // from leaving an empty line above it.
        if (x > rect.x() && x + hint.width() > rect.right() + 1) {
            x = rect.x();
            y += lineHeight + _gap;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + _gap;
        lineHeight = std::max(lineHeight, hint.height());
    }
    return y + lineHeight - rect.y();
}
