#pragma once

#include "models/library_query/query_sort_key.h"
#include "models/library_query/sort_direction.h"
#include "utils/json_value.h"

#include <QString>

// Orders songs by a ranking the engine computes ("similar_to", say) from
// the given parameters, best first. A query holds at most one.
class RankSort final : public QuerySortKey {
public:
    RankSort(QString rank, OrderedJson params, SortDirection direction = SortDirection::desc);

    [[nodiscard]] const QString& rank() const { return _rank; }
    [[nodiscard]] const OrderedJson& params() const { return *_params; }
    [[nodiscard]] SortDirection direction() const { return _direction; }

    [[nodiscard]] OrderedJson toJson() const override;

private:
    QString _rank;
    JsonValue _params;
    SortDirection _direction;
};
