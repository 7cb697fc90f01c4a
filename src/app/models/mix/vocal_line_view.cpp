#include "models/mix/vocal_line_view.h"

#include "utils/json_object_array.h"

#include <simdjson.h>

Expected<VocalLineView, DecodeError> VocalLineView::fromJson(simdjson::dom::element json)
{
    JsonStringPool strings;
    return fromJson(json, strings);
}

Expected<VocalLineView, DecodeError> VocalLineView::fromJson(simdjson::dom::element json, JsonStringPool& strings)
{
    auto opened = JsonObjectReader::of(json);
    if (!opened)
        return opened.error();
    JsonObjectReader& reader = *opened;
    VocalLineView line;
    line.clipId = strings.text(reader.requiredStringView("clip_id"));
    line.text = reader.requiredString("text");
    line.startDownbeat = reader.requiredNumber("start_downbeat");
    line.endDownbeat = reader.requiredNumber("end_downbeat");
    if (const auto words = reader.strictOptionalArray("words"))
        line.words = decodeObjectArray<WordTiming>(reader, "words", *words, WordTiming::fromJson);
    line.wordQuality = reader.strictOptionalNumber("word_quality").value_or(0.0);
    line.lane = strings.text(reader.strictOptionalStringView("lane"));
    line.segrefId = reader.nullableString("segref_id");
    line.lineIndex = reader.strictOptionalWholeNumber("line_index");
    line.wordSource = strings.text(reader.strictOptionalStringView("word_source"));
    if (reader.failed())
        return reader.error();
    return line;
}
