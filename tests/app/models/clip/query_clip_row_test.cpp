/*
 * Decodes clip rows from literal JSON and checks what the row then says about itself: the gap
 * label and detail, the song's names, and the readiness class. Each test goes through the same
 * route, from text to parsed document to optional row, and then asks the row or readinessStateOf
 * for an answer. A row is refused for lack of a usable clip_id, while other mistyped fields just
 * read as absent. The tests also share one piece of hidden state, the process-wide memory of
 * unknown gap reasons already logged.
 */
#include "models/clip/clip_readiness_state.h"
#include "models/clip/query_clip_row.h"
#include "utils/json_document.h"

#include "support/app_log_capture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

namespace {

// Gives nullopt when fromWire refuses the JSON, which a caller may be testing for. The document is
// destroyed on return, so every later check relies on the row keeping its own copies of the
// decoded texts.
std::optional<QueryClipRow> rowOf(std::string_view json)
{
    const JsonDocument document = JsonDocument::parse(json);
    // Malformed JSON fails here as a mistake in the test's own text, separate from a well-formed
    // object that fromWire refuses.
    EXPECT_TRUE(document.ok());
    return QueryClipRow::fromWire(document.root());
}

}  // namespace

// Walks the choice of gap texts case by case; label and detail are present or absent together in
// each case.
TEST(QueryClipRow, GapLabelsAndDetails)
{
    struct Case {
        const char* name;
        const char* json;
        // Nullopt means that the row has no gap to report, which differs from an empty text.
        std::optional<QString> label;
        std::optional<QString> detail;
    };
    // These two texts are the fallback pair: they apply with no reason, with "stems", and with a
    // reason the code doesn't know.
    const QString notReady = QStringLiteral("Not ready for mashups");
    const QString needsPreparing = QStringLiteral("Not ready for mashups yet. It needs to finish preparing.");
    // A gap reason counts only when is_mix_ready is a real false. With the flag missing, or given
    // as the text "no", the reason "stems" yields no label at all. An unknown "bpm" yields
    // "Getting ready" even beside is_mix_ready true, while an unknown "genre" changes nothing.
    const Case cases[] = {
        {"ready", R"({"clip_id": "a", "is_mix_ready": true})", std::nullopt, std::nullopt},
        {"readiness unknown, reason ignored", R"({"clip_id": "a", "mix_ready_gap_reason": "stems"})", std::nullopt,
         std::nullopt},
        {"readiness not a flag", R"({"clip_id": "a", "is_mix_ready": "no", "mix_ready_gap_reason": "stems"})",
         std::nullopt, std::nullopt},
        {"unknown analysis wins", R"({"clip_id": "a", "is_mix_ready": true, "unknown_fields": ["bpm"]})",
         QStringLiteral("Getting ready"), QStringLiteral("Still getting ready. More details will show up when it's done.")},
        {"no reason", R"({"clip_id": "a", "is_mix_ready": false})", notReady, needsPreparing},
        {"metadata", R"({"clip_id": "a", "is_mix_ready": false, "mix_ready_gap_reason": "metadata"})",
         QStringLiteral("Getting ready"), QStringLiteral("Still getting ready. It can't be used in mashups yet.")},
        {"stems", R"({"clip_id": "a", "is_mix_ready": false, "mix_ready_gap_reason": "stems"})", notReady,
         needsPreparing},
        {"stale stems", R"({"clip_id": "a", "is_mix_ready": false, "mix_ready_gap_reason": "stale_stems"})",
         QStringLiteral("Preparing for mashups"),
         QStringLiteral("Preparing for mashups again. This song's audio changed.")},
        {"stem features", R"({"clip_id": "a", "is_mix_ready": false, "mix_ready_gap_reason": "stem_features"})",
         QStringLiteral("Preparing for mashups"),
         QStringLiteral("Vocals and instrumental are done. It's still getting ready to match with other songs.")},
        {"unknown reason", R"({"clip_id": "a", "is_mix_ready": false, "mix_ready_gap_reason": "ghost"})", notReady,
         needsPreparing},
        {"unknown field not an analysis field", R"({"clip_id": "a", "is_mix_ready": true, "unknown_fields": ["genre"]})",
         std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = rowOf(c.json);
        // Has to be fatal, because the next checks dereference the row.
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->readinessGapLabel(), c.label);
        EXPECT_EQ(row->readinessGapDetail(), c.detail);
    }
}

// Asks for the label three times and the detail once, over two rows with the same unknown reason,
// and expects a single warning.
TEST(QueryClipRow, UnknownGapReasonIsLoggedOncePerProcess)
{
    // A reason no other test uses: the set of reported reasons lives for the process.
    const char* json = R"({"clip_id": "a", "is_mix_ready": false, "mix_ready_gap_reason": "poltergeist"})";
    // Starts before the first decode, so the warning is caught whether decoding or the label
    // lookup writes it.
    AppLogCapture log;
    const auto row = rowOf(json);
    // A second, separately decoded row shows that the memory of reported reasons isn't held per
    // row.
    const auto sameReason = rowOf(json);
    EXPECT_EQ(row->readinessGapLabel(), QStringLiteral("Not ready for mashups"));
    EXPECT_EQ(row->readinessGapLabel(), QStringLiteral("Not ready for mashups"));
    EXPECT_EQ(sameReason->readinessGapLabel(), QStringLiteral("Not ready for mashups"));
    EXPECT_EQ(row->readinessGapDetail(), QStringLiteral("Not ready for mashups yet. It needs to finish preparing."));
    // Comparing the whole list fails both on a missing warning and on a repeated one.
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("[warn] [library] unknown mix_ready_gap_reason poltergeist")});
}

TEST(QueryClipRow, DecodesLenientlyAndNamesTheSong)
{
    // Several values have the wrong type on purpose: arousal is text, hidden is a number, and
    // unknown_fields is a text instead of a list. The row must still decode, with those fields
    // empty.
    const auto row = rowOf(R"({"clip_id": "Ann - Fallback", "title": "Blue", "version": "Live",
        "artists": [" Ann ", "Bo"], "bpm": 120, "arousal": "high", "hidden": 1, "key": null,
        "unknown_fields": "bpm", "completion": {"error": "x"}, "danceability": 0.3})");
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->bpm, 120.0);
    EXPECT_FALSE(row->arousal.has_value());
    EXPECT_FALSE(row->hidden.has_value());
    EXPECT_FALSE(row->key.has_value());
    EXPECT_TRUE(row->unknownFields.isEmpty());
    EXPECT_EQ(row->completion->error, QStringLiteral("x"));
    EXPECT_EQ(row->displayTitleWithVersion(), QStringLiteral("Blue (Live)"));
    // Artists are trimmed before joining, so " Ann " and "Bo" give "Ann, Bo". The title comes from
    // the title field, not from the "Fallback" in the id.
    EXPECT_EQ(row->identityLabel(), QStringLiteral("Ann, Bo - Blue (Live)"));

    // Without a title: the readable id fills in the display title, yet the
    // identity line shows only the artists.
    const auto untitled = rowOf(R"({"clip_id": "Ann - Fallback"})");
    ASSERT_TRUE(untitled.has_value());
    EXPECT_EQ(untitled->displayTitle(), QStringLiteral("Fallback"));
    EXPECT_EQ(untitled->displayArtists(), QStringLiteral("Ann"));
    EXPECT_EQ(untitled->identityLabel(), QStringLiteral("Ann"));
    // An id of "ca-" and 32 hex digits holds no readable artist or title, so the identity line
    // shrinks to an ellipsis.
    const auto opaque = rowOf(R"({"clip_id": "ca-0123456789abcdef0123456789abcdef"})");
    EXPECT_EQ(opaque->identityLabel(), QStringLiteral("…"));

    // An empty id, a numeric id, a missing id and a root that isn't an object all give no row.
    for (const char* unusable : {R"({"clip_id": ""})", R"({"clip_id": 4})", R"({"title": "x"})", R"([])"}) {
        SCOPED_TRACE(unusable);
        EXPECT_FALSE(rowOf(unusable).has_value());
    }
}

// The classes are tried in order, so a hidden clip stays hidden even when it is also mix ready,
// and a mix-ready clip with metadata counts as mixReady.
TEST(QueryClipRow, ReadinessStateTakesTheFirstClassThatApplies)
{
    struct Case {
        const char* json;
        // Decides between two classes for the same JSON: a main-ready clip with metadata is
        // playsInMixes when this is true and metadataOnly when it is false.
        bool lightAdmission;
        ClipReadinessState state;
    };
    const Case cases[] = {
        {R"({"clip_id": "a", "hidden": true, "is_mix_ready": true})", false, ClipReadinessState::hidden},
        {R"({"clip_id": "a", "is_mix_ready": true, "has_metadata": true})", false, ClipReadinessState::mixReady},
        {R"({"clip_id": "a", "is_main_ready": true, "has_metadata": true})", true, ClipReadinessState::playsInMixes},
        {R"({"clip_id": "a", "is_main_ready": true, "has_metadata": true})", false, ClipReadinessState::metadataOnly},
        {R"({"clip_id": "a", "is_main_ready": true})", false, ClipReadinessState::processingOrError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The row is dereferenced unchecked, so each case needs a non-empty text clip_id.
        EXPECT_EQ(readinessStateOf(*rowOf(c.json), c.lightAdmission), c.state);
    }
}
