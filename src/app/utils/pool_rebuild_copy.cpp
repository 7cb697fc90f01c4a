/*
 * Picks the progress label for a playlist switch from two choices: the lane, and whether the new
 * source is unknown, everything, one playlist or several.
 */
#include "utils/pool_rebuild_copy.h"

#include "generated/product_copy.h"

QString PoolRebuildCopy::poolRebuildLabel(const QString& lane, const std::optional<QStringList>& playlistNames)
{
    // Any lane other than exactly "vocals" gets the main songs wording.
    const bool vocals = lane == u"vocals";
    if (!playlistNames)
        return vocals ? QStringLiteral("Switching the vocals…") : QStringLiteral("Switching the main songs…");
    if (playlistNames->isEmpty())
        return vocals ? QStringLiteral("Switching the vocals to Everything…")
                      : QStringLiteral("Switching the main songs to Everything…");
    // A single playlist is named in the label; two or more are only counted.
    if (playlistNames->size() == 1) {
        const QString& name = playlistNames->first();
        return vocals ? ProductCopy::poolRebuildVocalsOne(name) : ProductCopy::poolRebuildMainOne(name);
    }
    const qint64 count = playlistNames->size();
    return vocals ? ProductCopy::poolRebuildVocalsMany(count) : ProductCopy::poolRebuildMainMany(count);
}
