/*
 * Holds a field, a direction and a placement for unknowns, all fixed at construction, and writes
 * them through the QuerySortKey interface so that a query can keep it beside other kinds of key.
 */
#pragma once

#include "models/library_query/query_sort_key.h"
#include "models/library_query/sort_direction.h"
#include "models/library_query/unknown_placement.h"

#include <QString>

// Orders songs by one field; songs whose field is unknown come last.
class FieldSort final : public QuerySortKey {
public:
    // Unknowns go last only by default; the caller may pass another placement.
    FieldSort(QString field, SortDirection direction, UnknownPlacement unknown = UnknownPlacement::last);

    [[nodiscard]] const QString& field() const { return _field; }
    [[nodiscard]] SortDirection direction() const { return _direction; }
    [[nodiscard]] UnknownPlacement unknown() const { return _unknown; }

    [[nodiscard]] OrderedJson toJson() const override;

private:
    QString _field;
    SortDirection _direction;
    UnknownPlacement _unknown;
};
