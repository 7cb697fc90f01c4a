/*
 * Decodes one word's timing from a JSON object with short keys.
 */
#include "models/word_timing.h"

#include "utils/json_object_reader.h"

Expected<WordTiming, DecodeError> WordTiming::fromJson(simdjson::dom::element json)
{
    auto opened = JsonObjectReader::of(json);
    if (!opened)
        return opened.error();
    JsonObjectReader& reader = *opened;
    WordTiming word;
    word.startDownbeat = reader.requiredNumber("s");
    word.endDownbeat = reader.requiredNumber("e");
    word.c = reader.strictOptionalNumber("c").value_or(0.0);
    // Checked once after the last read, so a failure the reader noted on the way discards the
    // half-filled word.
    if (reader.failed())
        return reader.error();
    return word;
}
