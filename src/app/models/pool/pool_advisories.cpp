/*
 * Words the warnings about a pool's playlists and its supply of unplayed songs. Both methods
 * return none when there is nothing to warn about, and otherwise pick a `ProductCopy` text by how
 * many items are concerned. The missing-playlist warning also depends on whether the missing
 * playlists explain an empty collection.
 */
#include "models/pool/pool_advisories.h"

#include "generated/product_copy.h"

#include <QStringList>

namespace {

// The collection has no songs because of the missing playlists: every
// configured playlist is missing and the engine counted exactly 0 songs.
bool emptiedBy(const PoolCollectionStatus& status, const QStringList& unresolved)
{
    // The test for an empty list matters: with no playlists configured the loop below would find
    // nothing to object to and blame missing playlists for the empty collection.
    if (!status.playlistNames || status.playlistNames->isEmpty() || status.clipCount != 0)
        return false;
    // One configured playlist that was found is enough to rule this out, as the collection is then
    // empty for another reason.
    for (const QString& name : *status.playlistNames) {
        if (!unresolved.contains(name))
            return false;
    }
    return true;
}

}  // namespace

std::optional<QString> PoolAdvisories::missingPlaylists(const QString& label, const PoolCollectionStatus& status)
{
    if (!status.unresolvedPlaylistNames || status.unresolvedPlaylistNames->isEmpty())
        return std::nullopt;
    const QStringList& unresolved = *status.unresolvedPlaylistNames;
    QStringList quoted;
    for (const QString& name : unresolved)
        quoted.append(QStringLiteral("'") + name + QStringLiteral("'"));
    const QString names = quoted.join(QStringLiteral(", "));
    // Counts the missing playlists, not the configured ones. With two configured and one missing
    // the text is the partial single one, and with both missing and 0 songs it is the plural one
    // for all.
    const bool single = unresolved.size() == 1;
    if (emptiedBy(status, unresolved)) {
        return single ? ProductCopy::mixPoolMissingPlaylistAllSingle(label, names)
                      : ProductCopy::mixPoolMissingPlaylistAllPlural(label, names);
    }
    return single ? ProductCopy::mixPoolMissingPlaylistPartialSingle(label, names)
                  : ProductCopy::mixPoolMissingPlaylistPartialPlural(label, names);
}

std::optional<QString> PoolAdvisories::qualitySupply(const QList<MixQualityShortfall>& shortfalls)
{
    if (shortfalls.isEmpty())
        return std::nullopt;
    // A lone shortfall has a text of its own. Several are worded one by one, in the order given,
    // and joined with spaces inside a shared text.
    if (shortfalls.size() == 1) {
        const MixQualityShortfall& only = shortfalls.first();
        return ProductCopy::mixPoolQualitySupplySingle(only.setLabel, QString::number(only.freshResident),
                                                       QString::number(only.freshFloor));
    }
    QStringList parts;
    for (const MixQualityShortfall& shortfall : shortfalls) {
        parts.append(ProductCopy::mixPoolQualitySupplyShortfall(shortfall.setLabel, QString::number(shortfall.freshResident),
                                                                QString::number(shortfall.freshFloor)));
    }
    return ProductCopy::mixPoolQualitySupplyMultiple(parts.join(QStringLiteral(" ")));
}
