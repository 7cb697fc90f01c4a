/*
 * Tells what can be shown for a song from its clip id when its own title, artist or label is
 * missing. An id counts as readable if it contains " - " and as opaque if it matches one of two
 * patterns; the title and artist functions use the first test, the label functions the second. The
 * label functions share one chain that ends in a placeholder, while the title and artist functions
 * end in an empty string.
 */
#include "models/clip/clip_id.h"

#include "generated/product_copy.h"

#include <QRegularExpression>

namespace {

const QString kReadableIdSeparator = QStringLiteral(" - ");
const QString kLabelPlaceholder = QStringLiteral("…");
const QString kProsePlaceholder = QStringLiteral("that song");

// The label is trimmed before the test, so one made of spaces falls through to the id.
// "my-song-0123456789ab" is opaque and gives the placeholder, while "demo" is shown as it is.
QString labelOr(const QString& label, const QString& clipId, const QString& placeholder)
{
    const QString trimmed = label.trimmed();
    if (!trimmed.isEmpty())
        return trimmed;
    if (!clipId.isEmpty() && !isOpaqueMintedId(clipId))
        return clipId;
    return placeholder;
}

}  // namespace

bool isOpaqueMintedId(const QString& id)
{
    // A lower-case slug ending in a hyphen and 12 hex digits, or a cloud id.
    static const QRegularExpression mintedClipIdRe(QStringLiteral("^[a-z0-9][a-z0-9-]*-[0-9a-f]{12}$"));
    // Needs its own pattern: the first one wants a hyphen right before the last 12 digits, and
    // here 32 digits follow the only hyphen. Both expressions are static, so they are built once
    // and not on each call.
    static const QRegularExpression cloudMintedClipIdRe(QStringLiteral("^ca-[0-9a-f]{32}$"));
    if (id.isEmpty())
        return false;
    return mintedClipIdRe.match(id).hasMatch() || cloudMintedClipIdRe.match(id).hasMatch();
}

std::optional<std::pair<QString, QString>> splitReadableClipId(const QString& id)
{
    // Only the first separator splits, so "A - B - C" gives the artist "A" and the title "B - C".
    const qsizetype separator = id.indexOf(kReadableIdSeparator);
    if (separator < 0)
        return std::nullopt;
    return std::pair{id.left(separator), id.mid(separator + kReadableIdSeparator.size())};
}

QString titleOrReadableIdTitle(const std::optional<QString>& title, const QString& clipId)
{
    if (title && !title->isEmpty())
        return *title;
    if (auto parts = splitReadableClipId(clipId))
        return parts->second;
    return {};
}

QString firstArtistOrReadableIdArtist(const std::optional<QStringList>& artists, const QString& clipId)
{
    if (artists && !artists->isEmpty())
        return artists->first();
    if (auto parts = splitReadableClipId(clipId))
        return parts->first;
    return {};
}

QString clipLabelOrPlaceholder(const QString& label, const QString& clipId)
{
    return labelOr(label, clipId, kLabelPlaceholder);
}

QString clipProseOrPlaceholder(const QString& label, const QString& clipId)
{
    return labelOr(label, clipId, kProsePlaceholder);
}

QString alternativePreviewLabel(const QString& previewLabel, const QString& clipId, std::optional<int> segmentIndex)
{
    QString label = previewLabel.trimmed();
    // The text "<unknown>" is treated as no label, so the clip id or the placeholder takes its
    // place below.
    if (label == QLatin1String("<unknown>"))
        label.clear();
    if (segmentIndex) {
        // The "#" is part of the match, so for index 2 "Chorus #2" loses its ending but "Chorus
        // #12" stays whole.
        const QString suffix = QStringLiteral("#") + QString::number(*segmentIndex);
        if (label.endsWith(suffix)) {
            label.chop(suffix.size());
            // Only the right end: the label's left end was trimmed already.
            while (!label.isEmpty() && label.back().isSpace())
                label.chop(1);
        }
    }
    // Must come after the suffix is cut: a label that was nothing but "#2" is empty by now and
    // needs the fallback.
    label = clipLabelOrPlaceholder(label, clipId);
    if (!segmentIndex)
        return label;
    // The index counts from 0 and the shown number from 1: index 2 with "Chorus #2" passes
    // "Chorus" and "3" to the copy text.
    return ProductCopy::mixOverviewAlternativePreviewSection(label, QString::number(*segmentIndex + 1));
}
