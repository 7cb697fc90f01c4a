/*
 * Decodes one lyric line from a JSON object. The reader is set up once with the fixed key table,
 * and each field is then taken from it by key index. Repeated texts, lyric texts and words are
 * stored through the context, so lines decoded with the same context share that storage. A failed
 * read does not return at once: the reader is asked for its error after the last field.
 */
#include "models/mix/vocal_line_view.h"

#include "models/mix/mix_decode_context.h"
#include "utils/json_object_array.h"
#include "utils/json_one_pass_reader.h"

#include <simdjson.h>

Expected<VocalLineView, DecodeError> VocalLineView::fromJson(simdjson::dom::element json)
{
    // A line decoded on its own gets a fresh context, so it shares storage with no other line.
    MixDecodeContext shared;
    return fromJson(json, shared);
}

namespace {

// The values index kLineKeys, so both must keep the same order: Lane is 6 and kLineKeys[6] is
// "lane". LineKeyCount stays last because it gives the reader its number of keys.
enum LineKey : std::size_t {
    ClipId,
    Text,
    StartDownbeat,
    EndDownbeat,
    Words,
    WordQuality,
    Lane,
    SegrefId,
    LineIndex,
    WordSource,
    LineKeyCount
};

using LineReader = JsonOnePassReader<LineKeyCount>;

constexpr LineReader::Keys kLineKeys = {"clip_id",      "text", "start_downbeat", "end_downbeat", "words",
                                        "word_quality", "lane", "segref_id",      "line_index",   "word_source"};

}  // namespace

// Flattened: a long reply holds these by the thousand, and the parser's
// accessors left as calls cost more than the reading itself.
[[gnu::flatten]] Expected<VocalLineView, DecodeError> VocalLineView::fromJson(simdjson::dom::element json,
                                                                              MixDecodeContext& shared)
{
    // Must come first, as value_unsafe() below does not check that the value is an object.
    if (!json.is_object())
        return JsonObjectReader::of(json).error();
    JsonStringPool& strings = shared.strings;
    LineReader reader(json.get_object().value_unsafe(), kLineKeys);
    VocalLineView line;
    line.clipId = strings.text(reader.requiredStringView(ClipId));
    line.text = LyricText(shared.texts.append(reader.requiredStringView(Text)));
    line.startDownbeat = reader.requiredNumber(StartDownbeat);
    line.endDownbeat = reader.requiredNumber(EndDownbeat);
    // An absent list leaves the line without words. The size is handed over before any word is
    // decoded, and each word is then moved to the end of the block.
    if (const auto words = reader.strictOptionalArray(Words)) {
        // A line that fails here fails the whole document, whose blocks go with it.
        line.words = WordTimings(shared.words.append(words->size(), [&reader, &words](WordTimings::Storage& block) {
            const auto keep = [&block](WordTiming&& word) { block.push_back(word); };
            decodeEachObject(reader, kLineKeys[Words], *words, WordTiming::fromJson, keep);
        }));
    }
    // Absent and 0 read the same here, unlike the optional fields below.
    line.wordQuality = reader.strictOptionalNumber(WordQuality).value_or(0.0);
    line.lane = strings.text(reader.strictOptionalStringView(Lane));
    if (const auto segrefId = reader.strictOptionalStringView(SegrefId))
        line.segrefId = jsonQString(*segrefId);
    line.lineIndex = reader.strictOptionalWholeNumber(LineIndex);
    line.wordSource = strings.text(reader.strictOptionalStringView(WordSource));
    // Has to follow the last read: until this check, the fields of a failed line mean nothing.
    if (reader.failed())
        return reader.error();
    return line;
}
