#pragma once

#include "models/library_query/query_predicate.h"

#include <vector>

// A node that combines child nodes under one key ("all_of", "any_of").
class PredicateGroup : public QueryPredicate {
public:
    [[nodiscard]] const std::vector<QueryPredicatePtr>& children() const { return _children; }

    [[nodiscard]] OrderedJson toJson() const final;
    [[nodiscard]] QSet<QString> fields() const final;

protected:
    // Refuses an empty child list.
    PredicateGroup(const char* key, std::vector<QueryPredicatePtr> children);

private:
    const char* _key;
    std::vector<QueryPredicatePtr> _children;
};
