/*
 * Splits a path at its hyphen runs, trims the levels, drops empty ones and joins the rest, so
 * "--house--- deep" becomes "house / deep".
 */
#include "utils/taxonomy_labels.h"

#include <QRegularExpression>
#include <QStringList>

QString TaxonomyLabels::taxonomyLabel(const QString& path)
{
    if (!path.contains(QLatin1String("--")))
        return path.trimmed();
    static const QRegularExpression kTaxonomySeparator(QStringLiteral("-{2,}"));
    QStringList levels;
    for (const QString& part : path.split(kTaxonomySeparator)) {
        QString level = part.trimmed();
        if (!level.isEmpty())
            levels.append(std::move(level));
    }
    // A path of separators alone, such as "----", shows as itself.
    if (levels.isEmpty())
        return path.trimmed();
    return levels.join(QStringLiteral(" / "));
}
