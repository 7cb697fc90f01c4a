#pragma once

#include "models/library_query/predicate_group.h"

// Songs that pass at least one child.
class AnyOfPredicate final : public PredicateGroup {
public:
    explicit AnyOfPredicate(std::vector<QueryPredicatePtr> children)
        : PredicateGroup("any_of", std::move(children))
    {
    }
};
