#pragma once

#include "state/library/query_sort.h"
#include "state/library/query_sort_axis.h"
#include "widgets/menu_tool_button.h"

#include <QList>
#include <QPointer>

class LibraryFilterStore;

// The sort button of a song list: a sort icon, a label naming the current
// sort and a drop-down arrow; its menu has one entry per axis, and choosing
// the current axis again flips it.
class BrowseSortMenu final : public MenuToolButton {
    Q_OBJECT

public:
    static inline const QString kKey = QStringLiteral("library_curation_sort_menu");
    static inline const QString kOptionKey = QStringLiteral("library_curation_sort_option_");

    BrowseSortMenu(LibraryFilterStore* filters, QWidget* parent = nullptr);

    void setAxes(const QList<QuerySortAxis>& axes, QuerySort current);

    [[nodiscard]] static QString buttonLabel(const QList<QuerySortAxis>& axes, QuerySort current);

private:
    void choose(const QuerySortAxis& axis);

    QPointer<LibraryFilterStore> _filters;
    QList<QuerySortAxis> _axes;
    QuerySort _current;
};
