// Decoding a large "query_clips" reply into library rows and ordering them
// by their collation key, against a plain sort of the same titles.
#include "models/clip/query_clip_row.h"
#include "utils/display_collation.h"
#include "utils/json_document.h"
#include "utils/json_writer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>
#include <simdjson.h>
#include <nlohmann/json.hpp>

namespace {

// Sets the size of every generated reply. The benchmarks that start from reply text report their
// items by this constant, while the two that only sort use the number of rows actually decoded.
constexpr int kRowCount = 50'000;

// Titles with accents, ligatures, leading punctuation and digits, as a real
// library has them.
const char* const kTitleStems[] = {"Émile", "¡Hola!", "Straße", "Œuvre", "(Intro)", "42nd Street", "éclair",
                                   "Night Drive", "Slow River", "Ça plane", "The Æther", "Zürich Nights"};

// One fixed record, the same for each row that gets it. With rows 0, 4, 8 and so on chosen, a
// 50,000-row reply carries it 12,500 times.
OrderedJson completionRecord()
{
    return {{"tier", "full"},
            {"stems", {{"state", "fresh"}, {"tier", "hq"}, {"capability_ok", true}, {"capability_note", nullptr}}},
            {"features", true},
            {"transcript", {{"status", "complete"}, {"source", "local"}}},
            {"vocal_lines", {{"source", "canonical"}}},
            {"steering", {{"source", "local"}, {"shortfall_reason", nullptr}, {"shortfall_code", nullptr}, {"shortfall_stages", OrderedJson::array()}}},
            {"needs", OrderedJson::array({"steering"})},
            {"owed_by", "host"},
            {"analysis_upgrade_available", false},
            {"not_before", {{"when", nullptr}, {"reason", nullptr}}},
            {"cloud_pending", nullptr}};
}

// The two shapes a 50,000-row reply takes: the library's default bands
// ("identity", "readiness", "curation", "metrics"), and every band with a
// completion record on every fourth song.
enum Bands { kLibraryBands = 0, kEveryBand = 1 };

// Builds the whole reply from the row index alone, with nothing random, so each run measures the
// same text for a given band set.
std::string queryClipsReply(Bands bands)
{
    OrderedJson rows = OrderedJson::array();
    for (int i = 0; i < kRowCount; ++i) {
        // 997 shares no factor with the 12 title stems, so an artist and stem pair comes round
        // again only after 11,964 rows. Row 1000 gets "Artist 3" and stem 4, giving the title
        // "(Intro) 1000".
        const std::string artist = "Artist " + std::to_string(i % 997);
        // The index at the end keeps titles distinct. Titles with the same stem differ only in
        // that number, so comparing them as plain strings has to read past the shared stem.
        const std::string title = std::string(kTitleStems[i % std::size(kTitleStems)]) + " " + std::to_string(i);
        OrderedJson row = {{"clip_id", artist + " - " + title},
                           {"title", title},
                           {"version", i % 7 == 0 ? OrderedJson("Live") : OrderedJson(nullptr)},
                           {"artists", OrderedJson::array({artist})},
                           {"artist_primary", artist},
                           {"is_mix_ready", i % 3 != 0},
                           {"is_main_ready", true},
                           {"has_metadata", true},
                           {"has_stems", i % 3 != 0},
                           {"is_non_lyrical", false},
                           {"lyrics_status", "complete"},
                           {"mix_ready_gap_reason", i % 3 == 0 ? OrderedJson("stems") : OrderedJson(nullptr)},
                           {"hidden", false},
                           {"added_at", 1'700'000'000 + i},
                           {"bpm", 90.0 + (i % 60)},
                           {"duration_seconds", 180.5 + (i % 120)},
                           {"unknown_fields", OrderedJson::array()},
                           {"error", nullptr}};
        if (bands == kEveryBand) {
            // The extra bands are merged into the row already built, so both band sets share the
            // same base fields and the same titles.
            row.update({{"key", "C#m"}, {"genre_top1", "pop"}, {"danceability", 0.61}, {"valence", 0.42},
                        {"arousal", 0.58}, {"mood_happy", 0.3}, {"mood_sad", 0.2}, {"mood_relaxed", 0.4},
                        {"mood_aggressive", 0.1}});
            if (i % 4 == 0)
                row["completion"] = completionRecord();
        }
        // Moved, because copying would duplicate the row's whole tree of fields.
        rows.push_back(std::move(row));
    }
    OrderedJson reply = {{"status", "ok"}, {"rows", std::move(rows)}, {"total_matched", kRowCount}};
    return JsonWriter::compact(reply);
}

// The first call builds both replies, whichever one is asked for. Callers take the reference
// before their timed loop, which keeps that work out of the figures, and the texts then stay in
// place until the program exits.
const std::string& replyText(int64_t bands)
{
    static const std::string library = queryClipsReply(kLibraryBands);
    static const std::string every = queryClipsReply(kEveryBand);
    return bands == kEveryBand ? every : library;
}

// A reply that does not parse, or has no "rows" array, gives an empty vector, and a row that
// `fromWire` turns down is left out. The result can therefore be shorter than the reply.
std::vector<QueryClipRow> decodeRows(const std::string& text)
{
    // Owns the parsed tree that `wireRows` and each `wireRow` point into, so it has to stay alive
    // until the loop ends.
    const JsonDocument document = JsonDocument::parse(text);
    std::vector<QueryClipRow> rows;
    simdjson::dom::array wireRows;
    if (!document.ok() || document.root()["rows"].get(wireRows) != simdjson::SUCCESS)
        return rows;
    rows.reserve(wireRows.size());
    for (simdjson::dom::element wireRow : wireRows) {
        if (auto row = QueryClipRow::fromWire(wireRow))
            rows.push_back(std::move(*row));
    }
    return rows;
}

// Pairs a key with a borrowed pointer, so sorting swaps these small entries and leaves the rows
// where they are. The vector of rows must outlive the entries and must not grow or be reordered
// meanwhile.
struct KeyedRow {
    QString key;
    const QueryClipRow* row;
};

// The key is computed once per row, never inside the comparator.
std::vector<KeyedRow> sortByCollationKey(const std::vector<QueryClipRow>& rows)
{
    std::vector<KeyedRow> keyed;
    keyed.reserve(rows.size());
    // Bound by reference because the address is kept: a copy made per pass would leave each entry
    // pointing at a dead local.
    for (const QueryClipRow& row : rows)
        keyed.push_back({collationKey(row.displayTitle()), &row});
    std::sort(keyed.begin(), keyed.end(), [](const KeyedRow& a, const KeyedRow& b) { return a.key < b.key; });
    return keyed;
}

// The floor: parsing the reply text without decoding a row.
void BM_ParseReplyOnly(benchmark::State& state)
{
    const std::string& text = replyText(state.range(0));
    for (auto _ : state) {
        const JsonDocument document = JsonDocument::parse(text);
        // Uses the result so that the optimiser cannot drop the parse as dead work.
        benchmark::DoNotOptimize(document.ok());
    }
    state.SetItemsProcessed(state.iterations() * kRowCount);
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}

void BM_DecodeRows(benchmark::State& state)
{
    const std::string& text = replyText(state.range(0));
    for (auto _ : state) {
        auto rows = decodeRows(text);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kRowCount);
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}

// Decoding happens before the loop; each pass times computing every key as well as the sort.
void BM_CollationSort(benchmark::State& state)
{
    const std::vector<QueryClipRow> rows = decodeRows(replyText(state.range(0)));
    for (auto _ : state) {
        auto sorted = sortByCollationKey(rows);
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(rows.size()));
}

void BM_PlainSortOfTitles(benchmark::State& state)
{
    const std::vector<QueryClipRow> rows = decodeRows(replyText(state.range(0)));
    std::vector<QString> titles;
    titles.reserve(rows.size());
    for (const QueryClipRow& row : rows)
        titles.push_back(row.displayTitle());
    for (auto _ : state) {
        // The sort works in place, so each pass needs a fresh unsorted copy. Copying a QString
        // shares its text, so this adds little more than reference counting to the timed work.
        std::vector<QString> sorted = titles;
        std::sort(sorted.begin(), sorted.end());
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(rows.size()));
}

void BM_DecodeAndCollationSort(benchmark::State& state)
{
    const std::string& text = replyText(state.range(0));
    for (auto _ : state) {
        // Declared before `sorted`, whose entries point into it, so it is destroyed after them.
        // Freeing both is part of the timed pass.
        const auto rows = decodeRows(text);
        auto sorted = sortByCollationKey(rows);
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * kRowCount);
}

}  // namespace

// Argument: 0 the library's default bands, 1 every band.
BENCHMARK(BM_ParseReplyOnly)->Arg(kLibraryBands)->Arg(kEveryBand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeRows)->Arg(kLibraryBands)->Arg(kEveryBand)->Unit(benchmark::kMillisecond);
// One band set is enough for the sorts: they read only the display title, and the further bands
// add no title or version field.
BENCHMARK(BM_CollationSort)->Arg(kLibraryBands)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSortOfTitles)->Arg(kLibraryBands)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndCollationSort)->Arg(kLibraryBands)->Arg(kEveryBand)->Unit(benchmark::kMillisecond);
