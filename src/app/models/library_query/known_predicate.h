/*
 * Holds one field name and reports it as the only field read. It takes no policy for unknowns,
 * since being known is itself the test.
 */
#pragma once

#include "models/library_query/query_predicate.h"

#include <QString>

// Songs whose field is known.
class KnownPredicate final : public QueryPredicate {
public:
    explicit KnownPredicate(QString field)
        : _field(std::move(field))
    {
    }

    [[nodiscard]] const QString& field() const { return _field; }

    [[nodiscard]] OrderedJson toJson() const override;
    [[nodiscard]] QSet<QString> fields() const override { return {_field}; }

private:
    QString _field;
};
