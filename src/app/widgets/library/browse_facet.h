#pragma once

#include "models/library_query/query_facet.h"

#include <QSet>
#include <QString>

#include <optional>

class LibraryFilterStore;
class QueryLibraryStore;

namespace BrowseFacet {

// The store's facet of `field`; none when the engine sent none.
[[nodiscard]] std::optional<QueryFacet> of(const QueryLibraryStore* store, const QString& field);
// The values chosen on `axis`, without its bare token.
[[nodiscard]] QSet<QString> chosenValues(const LibraryFilterStore* filters, const QString& axis);

}  // namespace BrowseFacet
