/*
 * Decodes ranked alternatives, singly or as the list inside a reply, with both routes going
 * through decodeAlternative. The reader remembers a wrong type while the remaining fields are
 * read, and one check at the end turns it into an error. In a list, the first such error ends the
 * whole decode.
 */
#include "models/mix/segmentref_alternative.h"

#include "utils/json_object_reader.h"

#include <simdjson.h>

namespace {

// Absent or null give none; a present value that is no boolean fails.
std::optional<bool> alternativeBool(JsonObjectReader& reader, std::string_view key)
{
    const std::optional<simdjson::dom::element> value = reader.field(key);
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_bool()) {
        // The nullopt returned after this looks the same as an absent key, so a caller has to
        // check reader.failed() before using its result.
        reader.fail(DecodeError::Code::WrongType, key, "expected bool");
        return std::nullopt;
    }
    return value->get_bool().value_unsafe();
}

// `path` says where the value sits in the reply and is given to the reader for its errors; a lone
// value has an empty path.
Expected<SegmentrefAlternative, DecodeError> decodeAlternative(simdjson::dom::element json, std::string path)
{
    auto opened = JsonObjectReader::of(json, std::move(path));
    if (!opened)
        return opened.error();
    JsonObjectReader& reader = *opened;
    SegmentrefAlternative alternative;
    alternative.rank = reader.strictOptionalWholeNumber("rank");
    alternative.kind = reader.nullableString("kind");
    alternative.clipId = reader.nullableString("clip_id");
    // An empty clip id is treated as none, so a clipId that is set has text.
    if (alternative.clipId && alternative.clipId->isEmpty())
        alternative.clipId.reset();
    alternative.segmentIndex = reader.strictOptionalWholeNumber("segment_index");
    alternative.previewLabel = reader.nullableString("preview_label");
    alternative.score = reader.strictOptionalNumber("score");
    // Absent means not rejected, whereas `use_alternate` keeps absent apart from false.
    alternative.rejected = alternativeBool(reader, "rejected").value_or(false);
    alternative.useAlternate = alternativeBool(reader, "use_alternate");
    alternative.alignment = reader.nullableString("alignment");
    if (reader.failed())
        return reader.error();
    return alternative;
}

}  // namespace

Expected<SegmentrefAlternative, DecodeError> SegmentrefAlternative::fromJson(simdjson::dom::element json)
{
    return decodeAlternative(json, {});
}

Expected<QList<SegmentrefAlternative>, DecodeError> SegmentrefAlternative::listFromReply(simdjson::dom::element reply)
{
    auto opened = JsonObjectReader::of(reply);
    if (!opened)
        return opened.error();
    JsonObjectReader& reader = *opened;
    const std::optional<simdjson::dom::array> list = reader.strictOptionalArray("alternatives");
    // Has to come before the empty-list return below, or an `alternatives` of the wrong type could
    // pass for an absent one.
    if (reader.failed())
        return reader.error();
    QList<SegmentrefAlternative> alternatives;
    if (!list)
        return alternatives;
    std::size_t index = 0;
    for (const simdjson::dom::element entry : *list) {
        // The index advances for skipped entries too, so it is the position in the reply: in [5,
        // {}] the object is "alternatives[1]".
        const std::string field = "alternatives[" + std::to_string(index++) + "]";
        // The picker has always passed over entries that are no object at all.
        if (!entry.is_object())
            continue;
        auto alternative = decodeAlternative(entry, field);
        if (!alternative)
            return alternative.error();
        alternatives.append(std::move(alternative).value());
    }
    return alternatives;
}
