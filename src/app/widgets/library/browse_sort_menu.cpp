/*
 * Keeps a sort button and its menu in step with the current sort. setAxes() rebuilds label and
 * entries; a chosen entry only writes a sort name to the filter store, and the button changes when
 * setAxes() is next called with the result.
 */
#include "widgets/library/browse_sort_menu.h"

#include "state/library/library_filter_store.h"

#include <QMenu>

BrowseSortMenu::BrowseSortMenu(LibraryFilterStore* filters, QWidget* parent)
    : MenuToolButton(parent)
    , _filters(filters)
{
    setObjectName(kKey);
    setToolTip(QStringLiteral("Sort the list"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setThemeIcon(ThemeIcon::sort);
    setTrailingArrow(true);
    setMenu(new QMenu(this));
}

QString BrowseSortMenu::buttonLabel(const QList<QuerySortAxis>& axes, QuerySort current)
{
    for (const QuerySortAxis& axis : axes) {
        if (axis.forward() == current || axis.reverse() == current)
            return axis.labelFor(current);
    }
    // A sort that belongs to none of the axes is named by its own label.
    return current.menuLabel();
}

void BrowseSortMenu::setAxes(const QList<QuerySortAxis>& axes, QuerySort current)
{
    const QString label = buttonLabel(axes, current);
    if (text() != label)
        setText(label);
    // The check for an empty menu lets the first call fill it even if the arguments equal the
    // stored values.
    if (axes == _axes && current == _current && !menu()->isEmpty())
        return;
    _axes = axes;
    _current = current;
    // An entry may be the one whose trigger led here: retire it later.
    for (QAction* old : menu()->actions()) {
        menu()->removeAction(old);
        old->deleteLater();
    }
    for (const QuerySortAxis& axis : _axes) {
        const bool holds = axis.forward() == current || axis.reverse() == current;
        QAction* entry = menu()->addAction(holds ? axis.labelFor(current) : axis.label());
        entry->setObjectName(kOptionKey + axis.forward().name());
        entry->setCheckable(true);
        entry->setChecked(holds);
        connect(entry, &QAction::triggered, this, [this, axis] { choose(axis); });
    }
}

void BrowseSortMenu::choose(const QuerySortAxis& axis)
{
    if (!_filters)
        return;
    // Choosing the axis in its forward sort gives the reverse; from the reverse, or from another
    // axis, it gives the forward sort.
    const QuerySort next = _current == axis.forward() ? axis.reverse() : axis.forward();
    _filters->setQuerySortName(next.name());
}
