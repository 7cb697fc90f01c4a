/*
 * Supplies only the key "all_of"; the base class refuses an empty list and writes the JSON.
 */
#pragma once

#include "models/library_query/predicate_group.h"

// Songs that pass every child.
class AllOfPredicate final : public PredicateGroup {
public:
    explicit AllOfPredicate(std::vector<QueryPredicatePtr> children)
        : PredicateGroup("all_of", std::move(children))
    {
    }
};
