#pragma once

#include "utils/json_writer.h"

#include <QSet>
#include <QString>

#include <memory>

// One node of a query's filter tree. Nodes are immutable and checked when
// built: a malformed node raises `ClipQueryError` "malformed_predicate".
class QueryPredicate {
public:
    virtual ~QueryPredicate() = default;

    [[nodiscard]] virtual OrderedJson toJson() const = 0;
    // The fields the node reads; the query compiler picks projection bands from them.
    [[nodiscard]] virtual QSet<QString> fields() const = 0;

protected:
    [[noreturn]] static void refuse(const QString& message);
};

using QueryPredicatePtr = std::shared_ptr<const QueryPredicate>;
