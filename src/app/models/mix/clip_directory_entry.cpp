/*
 * Decodes one song of a clip directory in two passes over the same value: a strict reader checks
 * the kinds of the members and takes the tempo and key, then ClipItem reads how the song is named.
 */
#include "models/mix/clip_directory_entry.h"

#include "utils/json_object_reader.h"
#include "utils/json_value_text.h"

#include <simdjson.h>

Expected<ClipDirectoryEntry, DecodeError> ClipDirectoryEntry::fromJson(const QString& clipId,
                                                                       simdjson::dom::element entry, std::string path)
{
    auto readerOrError = JsonObjectReader::of(entry, path);
    if (!readerOrError)
        return readerOrError.error();
    JsonObjectReader& reader = *readerOrError;
    // The results of these three calls are dropped; they only make the reader record a member of
    // the wrong kind, so that the check below fails before ClipItem sees the entry.
    reader.strictOptionalArray("artists");
    reader.strictOptionalStringView("title");
    reader.strictOptionalStringView("version");
    ClipDirectoryEntry decoded;
    decoded.bpm = reader.strictOptionalNumber("bpm");
    decoded.key = nonEmptyOrNone(reader.nullableString("key"));
    decoded.camelot = nonEmptyOrNone(reader.nullableString("camelot"));
    if (reader.failed())
        return reader.error();
    Expected<ClipItem, DecodeError> item = ClipItem::fromDirectoryEntry(clipId, entry);
    if (!item) {
        DecodeError error = item.error();
        // ClipItem knows nothing of the path given here, so its field name is put under the
        // reader's path before the error is returned.
        error.field = reader.fieldPath(error.field);
        return error;
    }
    decoded.item = std::move(item).value();
    return decoded;
}

bool ClipDirectoryEntry::operator==(const ClipDirectoryEntry& other) const
{
    return item.clipId() == other.item.clipId() && item.artist() == other.item.artist()
           && item.title() == other.item.title() && item.version() == other.item.version()
           && item.artists() == other.item.artists() && bpm == other.bpm && key == other.key && camelot == other.camelot;
}
