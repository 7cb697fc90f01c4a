#include "models/mix/vocal_line_view.h"

#include "models/mix/mix_decode_context.h"
#include "utils/json_object_array.h"

#include <simdjson.h>

Expected<VocalLineView, DecodeError> VocalLineView::fromJson(simdjson::dom::element json)
{
    MixDecodeContext shared;
    return fromJson(json, shared);
}

Expected<VocalLineView, DecodeError> VocalLineView::fromJson(simdjson::dom::element json, MixDecodeContext& shared)
{
    JsonStringPool& strings = shared.strings;
    auto opened = JsonObjectReader::of(json);
    if (!opened)
        return opened.error();
    JsonObjectReader& reader = *opened;
    VocalLineView line;
    line.clipId = strings.text(reader.requiredStringView("clip_id"));
    line.text = LyricText(shared.texts.append(reader.requiredStringView("text")));
    line.startDownbeat = reader.requiredNumber("start_downbeat");
    line.endDownbeat = reader.requiredNumber("end_downbeat");
    if (const auto words = reader.strictOptionalArray("words")) {
        // A line that fails here fails the whole document, whose blocks go with it.
        line.words = WordTimings(shared.words.append(words->size(), [&reader, &words](WordTimings::Storage& block) {
            const auto keep = [&block](WordTiming&& word) { block.push_back(word); };
            decodeEachObject(reader, "words", *words, WordTiming::fromJson, keep);
        }));
    }
    line.wordQuality = reader.strictOptionalNumber("word_quality").value_or(0.0);
    line.lane = strings.text(reader.strictOptionalStringView("lane"));
    line.segrefId = reader.nullableString("segref_id");
    line.lineIndex = reader.strictOptionalWholeNumber("line_index");
    line.wordSource = strings.text(reader.strictOptionalStringView("word_source"));
    if (reader.failed())
        return reader.error();
    return line;
}
