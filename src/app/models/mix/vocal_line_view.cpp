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
    const std::shared_ptr<LyricText::Storage>& texts = shared.texts.roomFor(text.size());
    const std::size_t textOffset = texts->size();
    texts->append(text);
    line.text = LyricText(texts, textOffset, text.size());
    line.startDownbeat = reader.requiredNumber("start_downbeat");
    line.endDownbeat = reader.requiredNumber("end_downbeat");
    if (const auto words = reader.strictOptionalArray("words")) {
        const std::shared_ptr<WordTimings::Storage>& block = shared.words.roomFor(words->size());
        WordTimings::Storage& all = *block;
        const std::size_t first = all.size();
        const auto keep = [&all](WordTiming&& word) { all.push_back(word); };
        // A line that fails here fails the whole document, whose blocks go with it.
        if (decodeEachObject(reader, "words", *words, WordTiming::fromJson, keep))
            line.words = WordTimings(block, first, all.size() - first);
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
