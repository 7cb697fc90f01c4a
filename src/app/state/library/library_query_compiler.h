#pragma once

#include "state/library/query_sort.h"

#include <memory>
#include <optional>
#include <vector>

class FacetRequest;
class LibraryFilterStore;
class QueryScope;
class QuerySortKey;
struct CompiledLibraryQuery;

// Turns a filter store, the facets a screen shows, a base scope and a sort
// preset into the engine's song query. Tokens that cannot filter (inert or
// unrecognised axes and values) leave no trace in the query. Search text and
// filter values reach the engine only as JSON values of the query.
class LibraryQueryCompiler final {
public:
    explicit LibraryQueryCompiler(bool hideHiddenByDefault) : _hideHiddenByDefault(hideHiddenByDefault) {}

    [[nodiscard]] bool hideHiddenByDefault() const { return _hideHiddenByDefault; }

    // `sortKeys` replaces the preset's keys when given (bestMatch's rank sort).
    // A `ClipQueryError` of the query model passes to the caller.
    [[nodiscard]] CompiledLibraryQuery compile(
        const LibraryFilterStore& filters, const std::vector<FacetRequest>& facets, const QueryScope& scope,
        QuerySort sort, const std::optional<std::vector<std::shared_ptr<const QuerySortKey>>>& sortKeys = std::nullopt) const;

private:
    bool _hideHiddenByDefault;
};
