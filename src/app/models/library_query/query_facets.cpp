/*
 * Looks the field up once and returns a copy of its facet, or none when absent.
 */
#include "models/library_query/query_facets.h"

std::optional<QueryFacet> QueryFacets::of(const QString& field) const
{
    const auto found = _byField.constFind(field);
    if (found == _byField.cend())
        return std::nullopt;
    return *found;
}
