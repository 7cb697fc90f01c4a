/*
 * Decodes an exported setlist in two levels: the reply's own keys first, then the nested objects
 * through readers of their own. Each reader holds its own failure and is checked separately. The
 * subtitle is then worded from the song count and, when known, the Markdown path.
 */
#include "models/mix/setlist_export.h"

#include "generated/product_copy.h"
#include "utils/json_object_reader.h"

#include <simdjson.h>

Expected<SetlistExport, DecodeError> SetlistExport::fromJson(simdjson::dom::object reply)
{
    JsonObjectReader reader(reply);
    SetlistExport result;
    result.markdown = reader.nullableString("markdown").value_or(QString());
    result.plaintext = reader.nullableString("plaintext").value_or(QString());
    const std::optional<simdjson::dom::object> paths = reader.strictOptionalObject("paths");
    const std::optional<simdjson::dom::object> summary = reader.strictOptionalObject("summary");
    // Checked before the nested reads, so that a `paths` or `summary` of the wrong type fails
    // instead of being skipped as absent.
    if (reader.failed())
        return reader.error();
    if (paths) {
        JsonObjectReader files(*paths, reader.fieldPath("paths"));
        result.markdownPath = files.nullableString("md");
        result.textPath = files.nullableString("txt");
        if (files.failed())
            return files.error();
    }
    if (summary) {
        JsonObjectReader listed(*summary, reader.fieldPath("summary"));
        // Only the length is used, so entries count whatever they hold; without a list the count
        // stays 0.
        if (const std::optional<simdjson::dom::array> tracks = listed.strictOptionalArray("tracks"))
            result.songCount = qint64(tracks->size());
        if (listed.failed())
            return listed.error();
    }
    return result;
}

QString SetlistExport::subtitle() const
{
    if (!markdownPath)
        return ProductCopy::settingsSessionSetlistSubtitleWithoutPath(songCount);
    return ProductCopy::settingsSessionSetlistSubtitleWithPath(songCount, *markdownPath);
}
