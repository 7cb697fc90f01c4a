#include "models/mix/mix_segment_view.h"

#include "models/mix/mix_decode_context.h"
#include "utils/json_object_array.h"

#include <simdjson.h>

Expected<MixSegmentView, DecodeError> MixSegmentView::fromJson(simdjson::dom::element json)
{
    MixDecodeContext shared;
    return fromJson(json, shared);
}

Expected<MixSegmentView, DecodeError> MixSegmentView::fromJson(simdjson::dom::element json, MixDecodeContext& shared)
{
    JsonStringPool& strings = shared.strings;
    auto opened = JsonObjectReader::of(json);
    if (!opened)
        return opened.error();
    JsonObjectReader& reader = *opened;
    MixSegmentView segment;
    segment.startDownbeat = reader.requiredNumber("start_downbeat");
    segment.downbeats = reader.requiredNumber("downbeats");
    segment.instrumentalClipId = strings.text(reader.requiredStringView("instrumental_clip_id"));
    segment.isTransition = reader.requiredBool("is_transition");
    segment.bpm = reader.requiredNumber("bpm");
    segment.fromClipId = strings.text(reader.strictOptionalStringView("from_clip_id"));
    segment.toClipId = strings.text(reader.strictOptionalStringView("to_clip_id"));
    segment.fromBpm = reader.strictOptionalNumber("from_bpm");
    segment.toBpm = reader.strictOptionalNumber("to_bpm");
    segment.compsegIndex = reader.requiredWholeNumber("compseg_index");
    segment.segmentType = strings.text(reader.strictOptionalStringView("segment_type"));
    if (reader.failed())
        return reader.error();

    if (const auto mains = reader.strictOptionalArray("secondary_mains"))
        segment.secondaryMains = decodeObjectArray<SecondaryMainView>(
            reader, "secondary_mains", *mains,
            [&strings](auto item) { return SecondaryMainView::fromJson(item, strings); });
    const auto readLines = [&reader, &shared](std::string_view key) -> QList<VocalLineView> {
        const simdjson::dom::array lines = reader.requiredArray(key);
        if (reader.failed())
            return {};
        return decodeObjectArray<VocalLineView>(
            reader, key, lines, [&shared](auto item) { return VocalLineView::fromJson(item, shared); });
    };
    segment.mainVocalLines = readLines("main_vocal_lines");
    segment.sectionVocalLines = readLines("section_vocal_lines");
    segment.lineVocalLines = readLines("line_vocal_lines");
    if (reader.failed())
        return reader.error();

    if (const auto rejected = reader.strictOptionalArray("rejected_vocal_segments"))
        segment.rejectedVocalSegments = decodeObjectArray<RejectedVocalSegment>(
            reader, "rejected_vocal_segments", *rejected,
            [&strings](auto item) { return RejectedVocalSegment::fromJson(item, strings); });
    if (reader.failed())
        return reader.error();

    if (const auto seamValue = reader.field("seam"); seamValue && !seamValue->is_null()) {
        if (!seamValue->is_object()) {
            reader.fail(DecodeError::Code::WrongType, "seam",
                        "expected object, got " + std::string(JsonTypeNames::of(*seamValue)));
            return reader.error();
        }
        auto seam = SeamView::fromJson(*seamValue, strings);
        if (!seam) {
            failNested(reader, "seam", seam.error());
            return reader.error();
        }
        segment.seam = std::move(seam).value();
    }
    return segment;
}

QList<MixSegmentView> MixSegmentView::listFromJson(JsonObjectReader& reader, std::string_view key,
                                                   simdjson::dom::array segments)
{
    MixDecodeContext shared;
    return decodeObjectArray<MixSegmentView>(reader, key, segments,
                                             [&shared](auto item) { return fromJson(item, shared); });
}

bool MixSegmentView::isTransitionFriendly() const
{
    return segmentType == QStringLiteral("L") || segmentType == QStringLiteral("0");
}

bool MixSegmentView::isHighEnergy() const
{
    return segmentType == QStringLiteral("H");
}
