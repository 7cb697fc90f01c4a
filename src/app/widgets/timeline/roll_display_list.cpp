/*
 * Sorts and indexes the items of each paint layer, and looks items up by key or by kind. A layer
 * is filled first and then sealed, which orders it by left edge and notes how far right its items
 * reach. `visible` searches both of these, so its range only holds while nothing was added after
 * the seal. The lookups walk row by row, the frame first and then the layers, and do not depend on
 * sealing.
 */
#include "widgets/timeline/roll_display_list.h"

#include <algorithm>

namespace {

const RollDisplayItem* findIn(const RollDisplayItem& item, const QString& key)
{
    if (item.key == key)
        return &item;
    for (const RollDisplayItem& child : item.children) {
        if (const RollDisplayItem* found = findIn(child, key))
            return found;
    }
    return nullptr;
}

void collect(const RollDisplayItem& item, RollItemKind kind, QList<const RollDisplayItem*>& found)
{
    if (item.kind == kind)
        found.append(&item);
    for (const RollDisplayItem& child : item.children)
        collect(child, kind, found);
}

}  // namespace

void RollDisplayList::Layer::seal()
{
    // Stable, so items with the same left edge keep the order they were added in, which is also
    // their paint order.
    std::stable_sort(_items.begin(), _items.end(),
                     [](const RollDisplayItem& a, const RollDisplayItem& b) { return a.rect.left() < b.rect.left(); });
    // Spans 0–500, 10–20 and 600–700 give 500, 500, 700. Unlike the right edges themselves this
    // never falls, so `visible` can use a binary search on it.
    _rightmostSoFar.clear();
    _rightmostSoFar.reserve(_items.size());
    double rightmost = -1e300;
    for (const RollDisplayItem& item : _items) {
        rightmost = std::max(rightmost, item.rect.right());
        _rightmostSoFar.push_back(rightmost);
    }
}

std::pair<std::size_t, std::size_t> RollDisplayList::Layer::visible(double left, double right) const
{
    // Items before `first` all end left of the view; items from `last` on start right of it.
    const auto first = std::lower_bound(_rightmostSoFar.begin(), _rightmostSoFar.end(), left);
    const auto last = std::upper_bound(_items.begin(), _items.end(), right,
                                       [](double x, const RollDisplayItem& item) { return x < item.rect.left(); });
    const auto from = std::size_t(first - _rightmostSoFar.begin());
    const auto to = std::size_t(last - _items.begin());
    // For a view of 300–400 over those spans this is {0, 2}: the item at 10–20 comes along
    // although it is out of view. The max keeps the range from running backwards if `left` is
    // greater than `right`.
    return {from, std::max(from, to)};
}

const RollDisplayItem* RollDisplayList::find(const QString& key) const
{
    for (const Row& row : rows) {
        if (const RollDisplayItem* found = findIn(row.frame, key))
            return found;
        for (const Layer& layer : row.layers) {
            for (const RollDisplayItem& item : layer.items()) {
                if (const RollDisplayItem* found = findIn(item, key))
                    return found;
            }
        }
    }
    return nullptr;
}

QList<const RollDisplayItem*> RollDisplayList::allOf(RollItemKind kind) const
{
    QList<const RollDisplayItem*> found;
    for (const Row& row : rows) {
        collect(row.frame, kind, found);
        for (const Layer& layer : row.layers) {
            for (const RollDisplayItem& item : layer.items())
                collect(item, kind, found);
        }
    }
    return found;
}
