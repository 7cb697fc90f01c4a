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
    const std::string_view text = reader.requiredStringView("text");
    LyricText::Storage& texts = *shared.texts;
    const std::size_t textOffset = texts.size();
    texts.append(text);
    line.text = LyricText(shared.texts, textOffset, text.size());
    line.startDownbeat = reader.requiredNumber("start_downbeat");
    line.endDownbeat = reader.requiredNumber("end_downbeat");
    if (const auto words = reader.strictOptionalArray("words")) {
        WordTimings::Storage& all = *shared.words;
        const std::size_t first = all.size();
        const auto keep = [&all](WordTiming&& word) { all.push_back(word); };
        // A line that fails here fails the whole document, whose buffers go with it.
        if (decodeEachObject(reader, "words", *words, WordTiming::fromJson, keep))
            line.words = WordTimings(shared.words, first, all.size() - first);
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
