/*
 * Holds a field and a list of accepted values, each a text, an integer or a real; one list may mix
 * them.
 */
#pragma once

#include "models/library_query/query_predicate.h"

#include <QString>

#include <variant>
#include <vector>

// Songs whose field holds one of the values; unknowns never pass.
class OneOfPredicate final : public QueryPredicate {
public:
    using Value = std::variant<QString, qint64, double>;

    // Raises ClipQueryError "malformed_predicate" for an empty list. Duplicate values are kept and
    // written as given.
    OneOfPredicate(QString field, std::vector<Value> values);

    [[nodiscard]] const QString& field() const { return _field; }
    [[nodiscard]] const std::vector<Value>& values() const { return _values; }

    [[nodiscard]] OrderedJson toJson() const override;
    [[nodiscard]] QSet<QString> fields() const override { return {_field}; }

private:
    QString _field;
    std::vector<Value> _values;
};
