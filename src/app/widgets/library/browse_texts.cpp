/*
 * Turns filter state, counts and error codes into the short texts shown around a song list. The
 * functions keep nothing between calls except constant lookup tables, so each result depends on
 * the arguments and the stores passed in. The results of filtered and unknownExcluded can feed
 * summary, which picks the wording. Sentences with variable parts mostly go through ProductCopy,
 * while fixed fragments are literals here.
 */
#include "widgets/library/browse_texts.h"

#include "generated/product_copy.h"
#include "state/library/library_filter_store.h"
#include "state/library/query_library_store.h"
#include "widgets/library/browse_facet.h"
#include "widgets/library/browse_query_plan.h"

#include <QHash>

#include <algorithm>

namespace BrowseTexts {

QString axisLabel(const QString& axis)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("genre"), QStringLiteral("Genre")},
        {QStringLiteral("bpm"), QStringLiteral("BPM")},
        {QStringLiteral("vocals"), QStringLiteral("Vocals")},
        {QStringLiteral("energy"), QStringLiteral("Energy")},
        {QStringLiteral("mood"), QStringLiteral("Mood")},
        {QStringLiteral("danceability"), QStringLiteral("Danceability")},
        {QStringLiteral("duration"), QStringLiteral("Duration")},
        {QStringLiteral("key"), QStringLiteral("Key")},
        {QStringLiteral("hidden"), QStringLiteral("Show hidden")},
        {QStringLiteral("gettingReady"), QStringLiteral("No mashups yet")},
        {QStringLiteral("lyrics"), QStringLiteral("Lyrics issues")},
        {QStringLiteral("explicit"), QStringLiteral("Explicit")},
    };
    // An axis missing from the table is shown under its own key, so a new axis gives readable text
    // before it has a label.
    return labels.value(axis, axis);
}

bool filtered(const LibraryFilterStore& filters, bool listsCatalog)
{
    // A playlist scope counts as narrowing only when the list shows the catalogue; elsewhere it is
    // disregarded, as in filteredEmpty.
    return (listsCatalog && filters.scopePlaylist()) || !filters.active().isEmpty() || !filters.searchText().isEmpty();
}

QString summary(qint64 totalMatched, qint64 loaded, qint64 unknown, bool filtered)
{
    // Both parts are empty strings when they have nothing to say. With 50 of 200 matches loaded
    // the window part names 50; with all 200 loaded it is left out.
    const QString window = loaded < totalMatched ? ProductCopy::browseSummaryWindow(QString::number(loaded)) : QString();
    const QString unknownPart = unknown >= 1 ? ProductCopy::browseSummaryUnknown(QString::number(unknown)) : QString();
    const QString count = QString::number(totalMatched);
    // One match has its own wording without a number, while zero takes the plural form with the
    // count.
    if (filtered)
        return totalMatched == 1 ? ProductCopy::browseSummaryOneFiltered(window, unknownPart)
                                 : ProductCopy::browseSummaryManyFiltered(count, window, unknownPart);
    return totalMatched == 1 ? ProductCopy::browseSummaryOnePlain(window, unknownPart)
                             : ProductCopy::browseSummaryManyPlain(count, window, unknownPart);
}

qint64 unknownExcluded(const QueryLibraryStore& store, const LibraryFilterStore& filters)
{
    // Without facets there are no unknown counts to read, so the answer is 0 and summary drops
    // that part.
    if (!store.facets())
        return 0;
    // Filter axes and the engine's fields can have different names, so this table maps one to the
    // other. An active axis that is not listed adds no field from here.
    static const QList<std::pair<QString, QString>> axisFields{
        {QStringLiteral("genre"), QStringLiteral("genre_top1")},
        {QStringLiteral("bpm"), QStringLiteral("bpm")},
        {QStringLiteral("lyrics"), QStringLiteral("lyrics_status")},
        {QStringLiteral("duration"), QStringLiteral("duration_seconds")},
        {QStringLiteral("key"), QStringLiteral("key")},
    };
    QStringList fields;
    const QStringList axes = filters.activeAxes();
    for (const auto& [axis, field] : axisFields) {
        if (axes.contains(axis))
            fields.append(field);
    }
    fields += BrowseQueryPlan::activeScalarFields(filters);
    // The largest count is taken, not the sum, because one song can lack several values and would
    // be counted twice. With 12 songs lacking bpm and 5 lacking key the result is 12. For the same
    // reason a field listed twice changes nothing.
    qint64 most = 0;
    for (const QString& field : std::as_const(fields)) {
        const std::optional<QueryFacet> facet = BrowseFacet::of(&store, field);
        // Both the facet and its unknown count can be absent; such a field is skipped.
        if (const std::optional<qint64> unknown = facet ? facet->unknown : std::nullopt)
            most = std::max(most, *unknown);
    }
    return most;
}

QString warming(const QStringList& coldTiers, qint64 totalInScope)
{
    // The order decides when several tiers are cold: "matrix" wins over "index", and other tiers
    // or an empty list give the general phrase.
    const QString what = coldTiers.contains(QStringLiteral("matrix")) ? QStringLiteral("working out song matches")
                         : coldTiers.contains(QStringLiteral("index")) ? QStringLiteral("reading your music")
                                                                        : QStringLiteral("getting your music ready");
    if (totalInScope < 1)
        return ProductCopy::browseWarmingWithoutTotal(what);
    return ProductCopy::browseWarmingWithTotal(what, totalInScope);
}

QString filteredEmpty(const LibraryFilterStore& filters, bool listsCatalog, qint64 totalInScope)
{
    QStringList what;
    QStringList axes;
    // Axis labels are joined with " + " into one entry, and the entries with " and ". BPM and Key
    // plus a search give "BPM + Key and the search".
    for (const QString& axis : filters.activeAxes())
        axes.append(axisLabel(axis));
    if (!axes.isEmpty())
        what.append(axes.join(QStringLiteral(" + ")));
    if (!filters.searchText().isEmpty())
        what.append(QStringLiteral("the search"));
    if (listsCatalog && filters.scopePlaylist())
        what.append(ProductCopy::browseFilteredEmptyLens(*filters.scopePlaylist()));
    // Stays empty when the total is zero or negative. The singular text begins with a space
    // because it follows another sentence.
    QString scope;
    if (totalInScope == 1)
        scope = QStringLiteral(" 1 song is in view before filtering.");
    else if (totalInScope > 1)
        scope = ProductCopy::browseFilteredEmptyScopeMany(QString::number(totalInScope));
    return ProductCopy::browseFilteredEmpty(what.join(QStringLiteral(" and ")), scope);
}

QString loadError(const std::optional<QString>& errorCode)
{
    const QString code = errorCode.value_or(QString());
    if (code == QLatin1String("unknown_field"))
        return QStringLiteral("The host doesn't support this library view.");
    if (code == QLatin1String("playlist_not_found"))
        return QStringLiteral("This playlist isn't available.");
    if (code == QLatin1String("ignored"))
        return QStringLiteral("The host didn't allow this library request.");
    if (code == QLatin1String("transport"))
        return QStringLiteral("The library request didn't finish. Try again.");
    // Reached by unrecognised codes and by a missing code, which was turned into an empty string
    // above.
    return QStringLiteral("Couldn't load the library.");
}

}  // namespace BrowseTexts
