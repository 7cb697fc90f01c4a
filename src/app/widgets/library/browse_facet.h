#pragma once

#include "services/engine_link/engine_frame.h"

#include <QSet>
#include <QString>

#include <optional>

class LibraryFilterStore;
class QueryLibraryStore;

namespace BrowseFacet {

// The store's facet of `field` when it is an object; none otherwise.
[[nodiscard]] std::optional<EngineFrame> of(const QueryLibraryStore* store, const QString& field);
// The values chosen on `axis`, without its bare token.
[[nodiscard]] QSet<QString> chosenValues(const LibraryFilterStore* filters, const QString& axis);

}  // namespace BrowseFacet
