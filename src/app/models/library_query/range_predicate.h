#pragma once

#include "models/library_query/query_predicate.h"

#include <QString>

#include <optional>

// Songs whose numeric field lies within the bounds (both inclusive); unknowns
// never pass. At least one bound is required and min may not exceed max.
class RangePredicate final : public QueryPredicate {
public:
    RangePredicate(QString field, std::optional<double> min, std::optional<double> max);

    [[nodiscard]] const QString& field() const { return _field; }
    [[nodiscard]] std::optional<double> min() const { return _min; }
    [[nodiscard]] std::optional<double> max() const { return _max; }

    [[nodiscard]] OrderedJson toJson() const override;
    [[nodiscard]] QSet<QString> fields() const override { return {_field}; }

private:
    QString _field;
    std::optional<double> _min;
    std::optional<double> _max;
};
