// Decoding a get_mix_content reply of 6,000 sections with their vocal lines
// into the mix value types, beside the bare parse of the same text. The
// decode runs on the UI thread, so the whole of it should stay well inside
// half a 60 Hz frame.

#include "models/mix/mix_segment_view.h"
#include "models/mix/plan_intent_view.h"
#include "utils/json_document.h"
#include "utils/json_object_array.h"
#include "utils/json_writer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <simdjson.h>
#include <nlohmann/json.hpp>

namespace {

// Sets how much is built and what a good decode must yield: decodeContent compares its section
// count with this same constant.
constexpr int kSegments = 6000;
constexpr int kSongs = 400;

// Song numbers wrap at kSongs and are padded to four digits, so 7 gives clip-0007 and 411 gives
// clip-0011. The long mix therefore repeats a few hundred ids instead of naming a new song in each
// section.
QString clipId(int song)
{
    return QStringLiteral("clip-%1").arg(song % kSongs, 4, 10, QLatin1Char('0'));
}

OrderedJson vocalLine(int song, const char* lane, double start, int words, int lineIndex)
{
    OrderedJson line = OrderedJson::object();
    // The id is wrapped modulo kSongs here, while segref_id below keeps the raw number: song 411
    // has clip-0011 but sr-411-0.
    line["clip_id"] = JsonWriter::utf8(clipId(song));
    line["text"] = "running through the night";
    line["start_downbeat"] = start;
    line["end_downbeat"] = start + 2.0;
    // Words start a quarter downbeat apart and last 0.2, so four words from 8.0 end at 8.95,
    // inside the line's two downbeats.
    OrderedJson timings = OrderedJson::array();
    for (int w = 0; w < words; ++w)
        timings.push_back({{"s", start + w * 0.25}, {"e", start + w * 0.25 + 0.2}, {"c", 0.91}});
    line["words"] = std::move(timings);
    line["word_quality"] = 0.87;
    line["lane"] = lane;
    line["segref_id"] = "sr-" + std::to_string(song) + "-" + std::to_string(lineIndex);
    line["line_index"] = lineIndex;
    line["word_source"] = "aligner";
    return line;
}

// Varies the optional parts by index, so the reply mixes full and empty arrays and keys that come
// and go. Over 6,000 sections this gives 1,200 transitions and 9,000 vocal lines holding 33,000
// words.
OrderedJson segment(int index)
{
    const double start = index * 8.0;
    const bool transition = index % 5 == 4;
    OrderedJson json = OrderedJson::object();
    json["start_downbeat"] = start;
    json["downbeats"] = 8;
    // Three sections in a row share a song. Section 9 plays clip-0003 and, being a transition (9 %
    // 5 == 4), also leads from clip-0003 to clip-0004.
    json["instrumental_clip_id"] = JsonWriter::utf8(clipId(index / 3));
    json["is_transition"] = transition;
    json["bpm"] = 122.5;
    // These four keys are left out of other sections, not written as null, so the decode meets
    // both shapes.
    if (transition) {
        json["from_clip_id"] = JsonWriter::utf8(clipId(index / 3));
        json["to_clip_id"] = JsonWriter::utf8(clipId(index / 3 + 1));
        json["from_bpm"] = 122.5;
        json["to_bpm"] = 124.0;
    }
    json["compseg_index"] = index;
    // The transition test wins over the index % 3 one: section 9 gets "0", not "H", though it
    // still receives a secondary main below.
    json["segment_type"] = transition ? "0" : (index % 3 == 0 ? "H" : "M");
    json["secondary_mains"] = index % 3 == 0 ? OrderedJson::array({{{"to_clip_id", JsonWriter::utf8(clipId(index + 7))},
                                                                    {"is_transition", false},
                                                                    {"base_rating", 0.71},
                                                                    {"original_index", 0}}})
                                             : OrderedJson::array();
    // Vocals play over every section in the main lane and over one in four in
    // each of the other two.
    json["main_vocal_lines"] = OrderedJson::array({vocalLine(index + 11, "main", start, 4, 0)});
    // The remainders 1 and 3 never coincide, so a section has at most two vocal lines: the main
    // one and one of these.
    json["section_vocal_lines"] = index % 4 == 1 ? OrderedJson::array({vocalLine(index + 13, "section", start + 2, 3, 1)})
                                                 : OrderedJson::array();
    json["line_vocal_lines"] = index % 4 == 3 ? OrderedJson::array({vocalLine(index + 17, "line", start + 4, 3, 2)})
                                              : OrderedJson::array();
    json["rejected_vocal_segments"] = index % 10 == 0
                                          ? OrderedJson::array({{{"clip_id", JsonWriter::utf8(clipId(index))},
                                                                 {"segment_index", 3}}})
                                          : OrderedJson::array();
    json["seam"] = {{"ratings", {{"tempo_rating", 0.9}, {"seam_vocal_rating", 0.75}}},
                    {"base_rating", 0.77},
                    {"rated", true},
                    {"thresholds", {{"secondary_main_display", 0.5}}}};
    return json;
}

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
// The benchmarks call it ahead of their loops, which keeps the building out of the timings.
const std::string& replyText()
{
    static const std::string text = [] {
        OrderedJson segments = OrderedJson::array();
        for (int i = 0; i < kSegments; ++i)
            segments.push_back(segment(i));
        OrderedJson intents = OrderedJson::array();
        for (int i = 0; i < 20; ++i)
            intents.push_back({{"intent_id", "i" + std::to_string(i)}, {"type", "play_clip_soon"},
                               {"binding", "soft"}, {"target", {{"clip_id", JsonWriter::utf8(clipId(i))}}},
                               {"created_at", 1714564800.5}});
        OrderedJson content = OrderedJson::object();
        content["mix_name"] = "Friday night";
        content["current_downbeat"] = 12.5;
        // Moved, since copying would duplicate the whole tree of 6,000 sections.
        content["segments"] = std::move(segments);
        content["plan_intents"] = std::move(intents);
        OrderedJson reply = OrderedJson::object();
        reply["status"] = "success";
        reply["request_id"] = "c42";
        reply["mix_content"] = std::move(content);
        return JsonWriter::compact(reply);
    }();
    return text;
}

struct DecodedContent {
    QList<MixSegmentView> segments;
    QList<PlanIntentView> intents;
};

// What the mix store does with the reply's mix content.
DecodedContent decodeContent(simdjson::dom::element root)
{
    // Fields are read without testing each one; the reader is asked once at the end whether any of
    // them failed. The root must be an object, as the reader made from it is dereferenced
    // unchecked.
    DecodedContent decoded;
    auto reply = JsonObjectReader::of(root);
    JsonObjectReader content(reply->requiredObject("mix_content"), "mix_content");
    const simdjson::dom::array segments = content.requiredArray("segments");
    decoded.segments = MixSegmentView::listFromJson(content, "segments", segments);
    // Plan intents may be absent, which leaves the list empty. An intent that fails to decode or
    // yields no value is left out and the loop goes on.
    if (const auto intents = content.optionalArray("plan_intents")) {
        decoded.intents.reserve(qsizetype(intents->size()));
        for (simdjson::dom::element item : *intents) {
            auto intent = PlanIntentView::fromJson(item);
            if (intent.ok() && intent->has_value())
                decoded.intents.append(std::move(**intent));
        }
    }
    // Must follow the last read from content. The count is checked too, so a decode that came up
    // short stops the run instead of passing for a fast one.
    if (content.failed() || decoded.segments.size() != kSegments)
        throw std::runtime_error("the benchmark reply did not decode");
    return decoded;
}

// The parse as the application does it: a fresh document per reply.
void BM_BareParse(benchmark::State& state)
{
    const std::string& text = replyText();
    for (auto _ : state) {
        // Made inside the loop, so allocating and freeing the document count in each iteration.
        const JsonDocument document = JsonDocument::parse(text);
        benchmark::DoNotOptimize(document.root());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["reply_bytes"] = double(text.size());
}

// simdjson alone, its buffers already allocated.
void BM_BareParseReusedParser(benchmark::State& state)
{
    const std::string& text = replyText();
    // Lives across iterations, so buffers grown by the first parse serve the later ones. Each root
    // points into the parser and holds only until the next parse.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(text).get(root) != simdjson::SUCCESS)
            throw std::runtime_error("the benchmark reply did not parse");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The decode alone; dropping the previous result (as the store does when it
// takes the new one) is left out of the timing and measured below.
void BM_DecodeParsed(benchmark::State& state)
{
    // Parsed once and kept alive through the loop, because the elements being decoded are views
    // into it.
    const JsonDocument document = JsonDocument::parse(replyText());
    for (auto _ : state) {
        DecodedContent decoded = decodeContent(document.root());
        benchmark::DoNotOptimize(decoded);
        // The result is emptied while the clock is stopped; otherwise its destructor at the end of
        // the iteration would be timed as part of the decode.
        state.PauseTiming();
        decoded = {};
        state.ResumeTiming();
    }
}

// The mirror of BM_DecodeParsed: the decode runs with the clock stopped and only the release is
// timed. Each iteration needs a new decode, since an emptied result has nothing left to free.
void BM_FreeDecoded(benchmark::State& state)
{
    const JsonDocument document = JsonDocument::parse(replyText());
    for (auto _ : state) {
        state.PauseTiming();
        DecodedContent decoded = decodeContent(document.root());
        state.ResumeTiming();
        decoded = {};
        benchmark::DoNotOptimize(decoded);
    }
}

// Everything the UI thread spends on one reply: parse, decode, drop the old result.
void BM_ParseAndDecode(benchmark::State& state)
{
    const std::string& text = replyText();
    for (auto _ : state) {
        // Both values are local to the iteration, so their destruction, the decoded lists first
        // and then the document, is timed as well.
        const JsonDocument document = JsonDocument::parse(text);
        DecodedContent decoded = decodeContent(document.root());
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

}  // namespace

// Milliseconds let the figures be held against half a 60 Hz frame, about 8.3 ms. No iteration
// count is fixed, so the library chooses one.
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareParseReusedParser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeParsed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeDecoded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndDecode)->Unit(benchmark::kMillisecond);
