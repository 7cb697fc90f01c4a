#pragma once

#include "state/library/query_sort.h"

#include <QList>
#include <QString>

// One entry of a sort menu: a label and the presets it switches between.
class QuerySortAxis final {
public:
    QuerySortAxis(QString label, QuerySort forward, QuerySort reverse);

    // "Recently added", "Title", "Artist", "BPM", "Duration".
    [[nodiscard]] static const QList<QuerySortAxis>& libraryAxes();
    // "Manual" (the default order both ways), then the library axes.
    [[nodiscard]] static const QList<QuerySortAxis>& playlistAxes();

    [[nodiscard]] const QString& label() const { return _label; }
    [[nodiscard]] QuerySort forward() const { return _forward; }
    [[nodiscard]] QuerySort reverse() const { return _reverse; }

    // The menu label of `current` while the axis has two directions and
    // `current` is one of them; else the axis's own label.
    [[nodiscard]] QString labelFor(QuerySort current) const;

    bool operator==(const QuerySortAxis&) const = default;

private:
    QString _label;
    QuerySort _forward;
    QuerySort _reverse;
};
