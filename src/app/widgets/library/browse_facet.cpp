/*
 * Reads the two stores for the browse widgets, turning a null store, or one that has no facets
 * yet, into an empty result so that callers need not test for it first.
 */
#include "widgets/library/browse_facet.h"

#include "state/library/library_filter_store.h"
#include "state/library/query_library_store.h"

namespace BrowseFacet {

std::optional<QueryFacet> of(const QueryLibraryStore* store, const QString& field)
{
    const QueryFacets* facets = store ? store->facets() : nullptr;
    if (!facets)
        return std::nullopt;
    return facets->of(field);
}

QSet<QString> chosenValues(const LibraryFilterStore* filters, const QString& axis)
{
    QSet<QString> values;
    if (!filters)
        return values;
    for (const QString& value : filters->valuesForAxis(axis)) {
        if (!value.isEmpty())
            values.insert(value);
    }
    return values;
}

}  // namespace BrowseFacet
