#pragma once

#include "models/library_query/facet_kind.h"
#include "utils/json_writer.h"

#include <QString>

#include <optional>

// A count or histogram of one field that comes back beside a query's rows.
// Every facet built excludes its own field's filter from its counts.
class FacetRequest final {
public:
    static FacetRequest counts(const QString& field);
    // Raises `ClipQueryError` "invalid_facet" when `bins` is below 1.
    static FacetRequest histogram(const QString& field, int bins);

    [[nodiscard]] const QString& field() const { return _field; }
    [[nodiscard]] FacetKind kind() const { return _kind; }
    [[nodiscard]] std::optional<int> bins() const { return _bins; }
    [[nodiscard]] bool selfExcluding() const { return _selfExcluding; }

    [[nodiscard]] OrderedJson toJson() const;

    bool operator==(const FacetRequest&) const = default;

private:
    FacetRequest(QString field, FacetKind kind, std::optional<int> bins);

    QString _field;
    FacetKind _kind;
    std::optional<int> _bins;
    bool _selfExcluding = true;
};
