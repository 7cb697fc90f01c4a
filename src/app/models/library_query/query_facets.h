#pragma once

#include "models/library_query/query_facet.h"

#include <QHash>
#include <QString>

#include <optional>

// The facets of a song query's answer by field; a field whose facet was no
// object is absent.
class QueryFacets final {
public:
    QueryFacets() = default;
    explicit QueryFacets(QHash<QString, QueryFacet> byField) : _byField(std::move(byField)) {}

    [[nodiscard]] std::optional<QueryFacet> of(const QString& field) const;
    [[nodiscard]] qsizetype size() const { return _byField.size(); }

    bool operator==(const QueryFacets&) const = default;

private:
    QHash<QString, QueryFacet> _byField;
};
