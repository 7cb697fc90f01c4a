/*
 * Joins a song's artists, title and version into one line of text. Blank parts are dropped
 * together with their brackets or separators, so no "()" or dangling " - " appears.
 */
#include "models/clip/display_identity.h"

#include "models/clip/clip_id.h"
#include "models/clip/clip_item.h"

QString titleWithVersion(const QString& title, const QString& version)
{
    const QString trimmedTitle = title.trimmed();
    // A version without a title gives nothing, which lets `labelOrPlaceholderWithVersion` move on
    // to the clip id or the placeholder.
    if (trimmedTitle.isEmpty())
        return {};
    const QString trimmedVersion = version.trimmed();
    if (trimmedVersion.isEmpty())
        return trimmedTitle;
    return trimmedTitle + QStringLiteral(" (") + trimmedVersion + QStringLiteral(")");
}

QString labelOrPlaceholderWithVersion(const QString& title, const QString& version, const QString& clipId)
{
    return clipLabelOrPlaceholder(titleWithVersion(title, version), clipId);
}

QString artistLine(const QStringList& artists, const QString& fallback)
{
    QStringList names;
    for (const QString& artist : artists) {
        const QString trimmed = artist.trimmed();
        if (!trimmed.isEmpty())
            names.append(trimmed);
    }
    return names.isEmpty() ? fallback : names.join(QStringLiteral(", "));
}

QString identityLabelOf(const QString& artists, const QString& title, const QString& titleWithVersionOrPlaceholder)
{
    if (artists.isEmpty())
        return titleWithVersionOrPlaceholder;
    // Tests the song's own title, because the third argument may already be a placeholder:
    // "Artist" without a title gives "Artist" and not "Artist - …".
    if (!title.isEmpty())
        return artists + QStringLiteral(" - ") + titleWithVersionOrPlaceholder;
    return artists;
}

QString clipIdentityLabel(const ClipItem& item)
{
    return identityLabelOf(item.displayArtists(), item.title(), item.displayTitleWithVersion());
}
