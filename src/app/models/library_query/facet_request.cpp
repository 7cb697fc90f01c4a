/*
 * Builds facet requests through two factories and writes them as JSON. The constructor is private
 * and checks nothing, so the bin check belongs in the factory.
 */
#include "models/library_query/facet_request.h"

#include "models/library_query/clip_query_error.h"

#include <nlohmann/json.hpp>

FacetRequest::FacetRequest(QString field, FacetKind kind, std::optional<int> bins)
    : _field(std::move(field))
    , _kind(kind)
    , _bins(bins)
{
}

FacetRequest FacetRequest::counts(const QString& field)
{
    return FacetRequest(field, FacetKind::counts, std::nullopt);
}

FacetRequest FacetRequest::histogram(const QString& field, int bins)
{
    // 1 is the smallest count accepted; 0 and -1 both throw before any request is built.
    if (bins < 1)
        throw ClipQueryError(QStringLiteral("invalid_facet"),
                             QStringLiteral("histogram facet on '") + field
                                 + QStringLiteral("' requires a positive integer 'bins'"));
    return FacetRequest(field, FacetKind::histogram, bins);
}

OrderedJson FacetRequest::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["field"] = JsonWriter::utf8(_field);
    json["kind"] = wireName(_kind);
    json["self_excluding"] = _selfExcluding;
    // Only a histogram holds a bin count, so a counts facet is written without this key.
    if (_bins)
        json["bins"] = *_bins;
    return json;
}
