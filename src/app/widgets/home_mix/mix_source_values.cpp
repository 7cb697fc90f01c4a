/*
 * Turns the playlist store's state into the two texts and two rebuilding flags of the card. It
 * holds no state, so a caller gets a fresh snapshot from each call.
 */
#include "widgets/home_mix/mix_source_values.h"

#include "generated/product_copy.h"
#include "state/library/playlist_store.h"

namespace {

const QString kLoading = QStringLiteral("Loading…");

}  // namespace

QString mixSourceSlotValue(const QStringList& selection, std::optional<qint64> count)
{
    QString base;
    if (selection.isEmpty())
        base = QStringLiteral("Everything");
    else if (selection.size() == 1)
        base = selection.front();
    else
        base = ProductCopy::mixSourcePlaylistCount(QString::number(selection.size()));
    // An unknown count leaves the bare name, which differs from a known count of zero.
    if (!count)
        return base;
    const QString number = QString::number(*count);
    // Only exactly 1 takes the singular; 0 goes to the plural form.
    return *count == 1 ? ProductCopy::mixSourceSongCountSingle(base, number)
                       : ProductCopy::mixSourceSongCountPlural(base, number);
}

MixSourceValues MixSourceValues::of(const PlaylistStore& store)
{
    // A rebuild label wins over everything else, even while the store is still loading. Only then
    // come the loading text and the selection.
    const std::optional<QString> mainLabel = store.rebuildLabelFor(PlaylistStore::kMain);
    const std::optional<QString> vocalsLabel = store.rebuildLabelFor(PlaylistStore::kVocals);
    // Following main is not enough: the two selections must also be equal, or the vocals slot
    // spells out its own selection.
    const bool sameAsMain = store.vocalsFollowMain() && store.vocalsSelection() == store.mainSelection();

    MixSourceValues values;
    values.mainRebuilding = mainLabel.has_value();
    values.vocalsRebuilding = vocalsLabel.has_value();
    if (mainLabel)
        values.main = *mainLabel;
    else if (!store.loaded())
        values.main = kLoading;
    else
        values.main = mixSourceSlotValue(store.mainSelection(), store.selectionClipCount(store.mainSelection()));
    if (vocalsLabel)
        values.vocals = *vocalsLabel;
    else if (!store.loaded())
        values.vocals = kLoading;
    else if (sameAsMain)
        values.vocals = QStringLiteral("Same as main");
    else
        values.vocals = mixSourceSlotValue(store.vocalsSelection(), store.selectionClipCount(store.vocalsSelection()));
    return values;
}
