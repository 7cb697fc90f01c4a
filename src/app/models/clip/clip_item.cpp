/*
 * Builds the song entries that lists show and gives them their display texts and their sort order.
 * An entry comes either from a directory object, with the clip id filling in what it lacks, or
 * from the id alone. Placeholders are not stored: title and artist stay empty when nothing is
 * known, and the display methods add the placeholder when asked. Sorting and section letters both
 * start from the same sort key, so a song's letter fits its place in the list.
 */
#include "models/clip/clip_item.h"

#include "models/clip/clip_id.h"
#include "models/clip/display_identity.h"
#include "utils/display_collation.h"
#include "utils/json_object_reader.h"
#include "utils/json_value_text.h"

#include <simdjson.h>

namespace {

// What a clip id alone tells about its song.
struct FallbackIdentity {
    QString artist;
    QString title;
    // Holds the whole artist part as a single entry, even if it names several artists.
    QStringList artists;
};

// Sorts after every character a title can start with.
constexpr QChar kUntitledSortPrefix = QChar(0xFFFF);

// An id without " - " is still used as the title unless it is opaque: "demo" gives the title
// "demo" and no artist, "my-song-0123456789ab" gives nothing, and "Artist - Title" fills all three
// fields.
FallbackIdentity fallbackIdentity(const QString& clipId)
{
    auto parts = splitReadableClipId(clipId);
    if (!parts) {
        if (isOpaqueMintedId(clipId))
            return {};
        return {{}, clipId, {}};
    }
    // Only the title may be moved out, because the artist part is used twice.
    return {parts->first, std::move(parts->second), {parts->first}};
}

}  // namespace

ClipItem ClipItem::fromClipId(const QString& clipId, bool isPlayed)
{
    FallbackIdentity fallback = fallbackIdentity(clipId);
    ClipItem item;
    item._clipId = clipId;
    item._artist = std::move(fallback.artist);
    item._title = std::move(fallback.title);
    item._artists = std::move(fallback.artists);
    item._isPlayed = isPlayed;
    return item;
}

Expected<ClipItem, DecodeError> ClipItem::fromDirectoryEntry(const QString& clipId,
                                                             std::optional<simdjson::dom::element> entry,
                                                             bool isPlayed,
                                                             std::optional<RequestStatus> requestStatus)
{
    // A missing entry and a JSON null are treated alike and are no error. `copyWith` then adds the
    // request status, which `fromClipId` does not take.
    if (!entry || entry->is_null())
        return fromClipId(clipId, isPlayed).copyWith(std::move(requestStatus));
    auto readerOrError = JsonObjectReader::of(*entry);
    if (!readerOrError)
        return readerOrError.error();
    JsonObjectReader& reader = *readerOrError;

    // Artists are read leniently: without a usable array the list is empty and the id fills in. A
    // title or version of the wrong type is instead noted in the reader and returned by the check
    // below.
    const auto artistsArray = reader.optionalArray("artists");
    QStringList artists = artistsArray ? jsonValueTexts(*artistsArray) : QStringList();
    // Trimmed before the emptiness test further down, so a title of spaces counts as missing.
    const QString title = reader.nullableString("title").value_or(QString()).trimmed();
    const QString version = reader.nullableString("version").value_or(QString()).trimmed();
    if (reader.failed())
        return reader.error();

    // Telling what the id stands for takes pattern matches, and a directory
    // has thousands of entries, most with their artists and title: only for
    // what an entry lacks.
    std::optional<FallbackIdentity> fallback;
    // Works the fallback out at most once, on first use, and returns a reference into the local
    // `fallback`, which stays valid until the function returns.
    const auto fallbackOfId = [&fallback, &clipId]() -> const FallbackIdentity& {
        if (!fallback)
            fallback = fallbackIdentity(clipId);
        return *fallback;
    };
    ClipItem item;
    item._clipId = clipId;
    // Has to run before `artists` is moved into the item below, as it still reads the list. Artist
    // and title fall back independently: an entry with a title but no artists takes only its
    // artists from the id.
    item._artist = artists.isEmpty() ? fallbackOfId().artist : artists.first();
    item._title = title.isEmpty() ? fallbackOfId().title : title;
    item._artists = artists.isEmpty() ? fallbackOfId().artists : std::move(artists);
    item._version = version;
    item._isPlayed = isPlayed;
    item._requestStatus = std::move(requestStatus);
    return item;
}

ClipItem ClipItem::copyWith(std::optional<RequestStatus> requestStatus) const
{
    ClipItem copy = *this;
    // Since none means "keep", this method cannot remove a status once it is set.
    if (requestStatus)
        copy._requestStatus = std::move(requestStatus);
    return copy;
}

QString ClipItem::displayTitle() const
{
    return clipLabelOrPlaceholder(_title, _clipId);
}

QString ClipItem::displayTitleWithVersion() const
{
    return labelOrPlaceholderWithVersion(_title, _version, _clipId);
}

QString ClipItem::displayArtists() const
{
    return artistLine(_artists, _artist);
}

QString ClipItem::proseLabel() const
{
    return clipProseOrPlaceholder(_title, _clipId);
}

QString ClipItem::sortKey() const
{
    const QString key = collationKey(_title);
    if (!key.isEmpty())
        return key;
    // The id follows the prefix, so untitled songs keep a fixed order among themselves.
    return QString(kUntitledSortPrefix) + _clipId.toLower();
}

QString ClipItem::sectionLetter() const
{
    const QString key = sortKey();
    if (key.isEmpty())
        return QStringLiteral("~");
    // Upper-casing a string can make it longer, so only the first character of the result is used.
    const QChar first = key.left(1).toUpper().at(0);
    if (first >= u'0' && first <= u'9')
        return QStringLiteral("#");
    // Only plain A to Z get a letter of their own. The key "blue" gives "B" and "99 tunes" gives
    // "#", while an untitled song's U+FFFF or a letter of another script gives "~".
    if (first >= u'A' && first <= u'Z')
        return QString(first);
    return QStringLiteral("~");
}

int ClipItem::byDisplayTitle(const ClipItem& a, const ClipItem& b)
{
    // A case-sensitive QString compare goes by character code, which is what keeps the U+FFFF
    // prefix of untitled songs last. A locale-aware compare would not promise that.
    const int byKey = QString::compare(a.sortKey(), b.sortKey(), Qt::CaseSensitive);
    if (byKey != 0)
        return byKey;
    // Gives songs with the same title a steady order. The result is 0 only if the ids also match
    // apart from case.
    return QString::compare(a._clipId.toLower(), b._clipId.toLower(), Qt::CaseSensitive);
}
