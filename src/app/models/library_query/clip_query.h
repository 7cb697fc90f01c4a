#pragma once

#include "models/library_query/facet_request.h"
#include "models/library_query/query_page.h"
#include "models/library_query/query_predicate.h"
#include "models/library_query/query_scope.h"
#include "models/library_query/query_sort_key.h"
#include "utils/json_writer.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A library query as the engine's "query_clips" takes it: scope, filter tree,
// sort keys, projection bands, page and facets. Immutable and checked when
// built (`ClipQueryError`), so a query that exists is always writable.
class ClipQuery final {
public:
    struct Parts {
        QStringList fields{};  // projection bands; at least one
        QueryScope scope;
        std::vector<FacetRequest> facets{};
        QueryPredicatePtr filters{};
        std::optional<QueryPage> page{};  // none asks for every matching row
        std::vector<QuerySortKeyPtr> sort{};  // in priority order; at most one rank sort
    };

    // What `copyWith` replaces; filters and sort always carry over.
    struct Changes {
        bool clearPage = false;  // wins over `page`
        std::optional<std::vector<FacetRequest>> facets{};
        std::optional<QStringList> fields{};
        std::optional<QueryPage> page{};
        std::optional<QueryScope> scope{};
    };

    explicit ClipQuery(Parts parts);

    // A new query through the same checks.
    [[nodiscard]] ClipQuery copyWith(const Changes& changes) const;

    [[nodiscard]] const QueryScope& scope() const { return _parts.scope; }
    [[nodiscard]] const QueryPredicatePtr& filters() const { return _parts.filters; }
    [[nodiscard]] const std::vector<QuerySortKeyPtr>& sort() const { return _parts.sort; }
    [[nodiscard]] const QStringList& fields() const { return _parts.fields; }
    [[nodiscard]] const std::optional<QueryPage>& page() const { return _parts.page; }
    [[nodiscard]] const std::vector<FacetRequest>& facets() const { return _parts.facets; }

    [[nodiscard]] OrderedJson toJson() const;
    [[nodiscard]] QString toCanonicalJson() const;
    [[nodiscard]] QString toString() const;
    // The query's JSON text without its page: equal identities ask for the
    // same result set, so a new query with the same identity only pages.
    [[nodiscard]] QString identityJson() const;

private:
    [[nodiscard]] OrderedJson toJson(bool withPage) const;

    Parts _parts;
};
