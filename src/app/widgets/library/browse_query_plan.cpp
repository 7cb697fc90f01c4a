/*
 * Turns the state of the filter store into the sort and the facet requests for a library query.
 * The facet list starts from a fixed set and grows with the fields asked for by the caller and
 * with the active axes, whose scalar fields are worked out separately.
 */
#include "widgets/library/browse_query_plan.h"

#include "models/library_query/facet_request.h"
#include "state/library/library_filter_store.h"

#include <algorithm>

namespace BrowseQueryPlan {

QuerySort effectiveSort(const LibraryFilterStore& filters, bool hasBestMatchKey)
{
    const QuerySort chosen = QuerySort::byName(filters.querySortName());
    // Best match cannot be used without its key, so the sort falls back for this query only; the
    // stored choice is left unchanged.
    if (chosen == QuerySort::bestMatch && !hasBestMatchKey)
        return QuerySort::recentlyAdded;
    return chosen;
}

QStringList activeScalarFields(const LibraryFilterStore& filters)
{
    QStringList fields;
    if (filters.axisIsActive(QStringLiteral("energy")))
        fields.append(QStringLiteral("arousal"));
    if (filters.axisIsActive(QStringLiteral("danceability")))
        fields.append(QStringLiteral("danceability"));
    // An empty mood counts as "happy", and a mood not named here adds no field.
    for (const QString& mood : filters.valuesForAxis(QStringLiteral("mood"))) {
        if (mood.isEmpty() || mood == QLatin1String("happy"))
            fields.append(QStringLiteral("mood_happy"));
        else if (mood == QLatin1String("sad"))
            fields.append(QStringLiteral("mood_sad"));
        else if (mood == QLatin1String("chill") || mood == QLatin1String("relaxed"))
            fields.append(QStringLiteral("mood_relaxed"));
        else if (mood == QLatin1String("aggressive"))
            fields.append(QStringLiteral("mood_aggressive"));
    }
    // "chill" and "relaxed" share a field, so both together would list it twice. Sorting makes the
    // result independent of the order of choice: energy with those two moods gives "arousal",
    // "mood_relaxed".
    fields.removeDuplicates();
    std::sort(fields.begin(), fields.end());
    return fields;
}

std::vector<FacetRequest> facetRequests(const LibraryFilterStore& filters, const QSet<QString>& requested)
{
    std::vector<FacetRequest> facets{
        FacetRequest::histogram(QStringLiteral("bpm"), 24),
        FacetRequest::histogram(QStringLiteral("duration_seconds"), 12),
        FacetRequest::counts(QStringLiteral("lyrics_status")),
    };
    // An active axis asks for its counts even when the caller did not request them.
    if (requested.contains(QStringLiteral("genre_top1")) || filters.axisIsActive(QStringLiteral("genre")))
        facets.push_back(FacetRequest::counts(QStringLiteral("genre_top1")));
    if (requested.contains(QStringLiteral("key")) || filters.axisIsActive(QStringLiteral("key")))
        facets.push_back(FacetRequest::counts(QStringLiteral("key")));
    for (const QString& field : activeScalarFields(filters))
        facets.push_back(FacetRequest::histogram(field, 10));
    return facets;
}

}  // namespace BrowseQueryPlan
