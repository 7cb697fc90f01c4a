#pragma once

#include "state/library/query_sort.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

class FacetRequest;
class LibraryFilterStore;

// What a browse surface asks the engine for beside its rows, and by which sort.
namespace BrowseQueryPlan {

// The sort the list shows: the chosen one, but "recentlyAdded" for
// "bestMatch" when the list has no best-match key.
[[nodiscard]] QuerySort effectiveSort(const LibraryFilterStore& filters, bool hasBestMatchKey);
// The scalar fields the energy, danceability and mood filters stand on,
// without repeats, sorted.
[[nodiscard]] QStringList activeScalarFields(const LibraryFilterStore& filters);
// The tempo and length histograms, the lyrics counts, the genre and key
// counts when asked for or filtered on, and a histogram per active scalar field.
[[nodiscard]] std::vector<FacetRequest> facetRequests(const LibraryFilterStore& filters, const QSet<QString>& requested);

}  // namespace BrowseQueryPlan
