/*
 * Builds the axes of the sort menus and picks the label an axis shows for the sort in use. Both
 * lists are built once, on first use, and the playlist list takes in the library list, so an axis
 * added there appears in both.
 */
#include "state/library/query_sort_axis.h"

QuerySortAxis::QuerySortAxis(QString label, QuerySort forward, QuerySort reverse)
    : _label(std::move(label))
    , _forward(forward)
    , _reverse(reverse)
{
}

const QList<QuerySortAxis>& QuerySortAxis::libraryAxes()
{
    static const QList<QuerySortAxis> axes{
        {QStringLiteral("Recently added"), QuerySort::recentlyAdded, QuerySort::oldestAdded},
        {QStringLiteral("Title"), QuerySort::titleAsc, QuerySort::titleDesc},
        {QStringLiteral("Artist"), QuerySort::artistAsc, QuerySort::artistDesc},
        {QStringLiteral("BPM"), QuerySort::bpmAsc, QuerySort::bpmDesc},
        {QStringLiteral("Duration"), QuerySort::durationAsc, QuerySort::durationDesc},
    };
    return axes;
}

const QList<QuerySortAxis>& QuerySortAxis::playlistAxes()
{
    static const QList<QuerySortAxis> axes = [] {
        QList<QuerySortAxis> list{{QStringLiteral("Manual"), QuerySort::defaultOrder, QuerySort::defaultOrder}};
        list.append(libraryAxes());
        return list;
    }();
    return axes;
}

QString QuerySortAxis::labelFor(QuerySort current) const
{
    // On the Title axis, titleDesc gives "Title Z–A" and bpmAsc gives plain "Title". Manual has
    // one preset on both sides, so it always keeps its own label.
    if (_forward == _reverse || (current != _forward && current != _reverse))
        return _label;
    return current.menuLabel();
}
