/*
 * Picks the detail line of a song row: a readiness gap replaces everything else, otherwise the
 * known facts are joined and unknown ones skipped.
 */
#include "widgets/library/browse_row_detail.h"

#include "generated/product_copy.h"
#include "models/clip/query_clip_row.h"
#include "utils/taxonomy_labels.h"

#include <QStringList>

#include <cmath>

std::optional<BrowseRowDetail> BrowseRowDetail::of(const QueryClipRow& row)
{
    if (const std::optional<QString> gap = row.readinessGapLabel())
        return BrowseRowDetail{*gap, true};
    QStringList parts;
    if (row.bpm)
        parts.append(ProductCopy::browseRowBpm(QString::number(qint64(std::llround(*row.bpm)))));
    if (row.durationSeconds)
        parts.append(duration(*row.durationSeconds));
    if (row.genreTop1 && !row.genreTop1->isEmpty())
        parts.append(TaxonomyLabels::taxonomyLabel(*row.genreTop1));
    if (parts.isEmpty())
        return std::nullopt;
    return BrowseRowDetail{parts.join(QStringLiteral(" · ")), false};
}

QString BrowseRowDetail::duration(double seconds)
{
    // Rounding comes before the split, so 59.6 gives "1:00" and not "0:60". Negative lengths
    // become "0:00", and an hour stays in minutes: 3725 gives "62:05".
    const qint64 whole = std::max<qint64>(0, std::llround(seconds));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}
