/*
 * Builds the genre and key descriptions once each, on first use, and hands out references to those
 * constants. The text methods choose their wording by comparing `axis`, treating whatever is not
 * "genre" as a key.
 */
#include "widgets/library/browse_counts_spec.h"

#include "generated/product_copy.h"
#include "utils/taxonomy_labels.h"

const BrowseCountsSpec& BrowseCountsSpec::genre()
{
    // The initializers are positional, so they must follow the order of the fields in the struct.
    // The axis name and the facet field differ here, and the empty last list selects sorting by
    // count.
    static const BrowseCountsSpec spec{
        QStringLiteral("genre"),
        QStringLiteral("Genre"),
        QStringLiteral("genre_top1"),
        QStringLiteral("Counting genres…"),
        QStringLiteral("Couldn't read the genre counts."),
        {},
    };
    return spec;
}

const BrowseCountsSpec& BrowseCountsSpec::key()
{
    // The last list sets the display order, rising by semitone from C with major before minor.
    // Values are matched by exact spelling, so "Db major" would sort after all the listed keys.
    static const BrowseCountsSpec spec{
        QStringLiteral("key"),
        QStringLiteral("Key"),
        QStringLiteral("key"),
        QStringLiteral("Reading keys…"),
        QStringLiteral("Couldn't read the key counts."),
        {QStringLiteral("C major"),  QStringLiteral("C minor"),  QStringLiteral("C# major"), QStringLiteral("C# minor"),
         QStringLiteral("D major"),  QStringLiteral("D minor"),  QStringLiteral("D# major"), QStringLiteral("D# minor"),
         QStringLiteral("E major"),  QStringLiteral("E minor"),  QStringLiteral("F major"),  QStringLiteral("F minor"),
         QStringLiteral("F# major"), QStringLiteral("F# minor"), QStringLiteral("G major"),  QStringLiteral("G minor"),
         QStringLiteral("G# major"), QStringLiteral("G# minor"), QStringLiteral("A major"),  QStringLiteral("A minor"),
         QStringLiteral("A# major"), QStringLiteral("A# minor"), QStringLiteral("B major"),  QStringLiteral("B minor")},
    };
    return spec;
}

QString BrowseCountsSpec::valueLabel(const QString& value) const
{
    return axis == QLatin1String("genre") ? TaxonomyLabels::taxonomyLabel(value) : value;
}

QString BrowseCountsSpec::unknownText(qint64 count) const
{
    const QString n = QString::number(count);
    if (axis == QLatin1String("genre"))
        return count == 1 ? ProductCopy::browseFacetGenreUnknownOne(n) : ProductCopy::browseFacetGenreUnknownMany(n);
    return count == 1 ? ProductCopy::browseFacetKeyUnknownOne(n) : ProductCopy::browseFacetKeyUnknownMany(n);
}
