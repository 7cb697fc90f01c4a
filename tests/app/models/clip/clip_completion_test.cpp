/*
 * Checks how JSON from the host becomes ClipCompletion and ClipFeatures records, and how those are
 * written back. The two handle bad input differently. A broken completion still gives a record,
 * one that holds an error message, and only null or absent input gives none. ClipFeatures gives a
 * typed error with the field's path, or a success without a record, or a record. The round-trip
 * tests compare decoded records and not JSON text, because decoding already converts some values.
 */
#include "models/clip/clip_completion.h"
#include "models/clip/clip_features.h"
#include "utils/json_document.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

namespace {

// A complete record; cases below replace or remove one part of it.
OrderedJson completeRecord()
{
    // Some values are odd on purpose: a number among the stages, a fractional count of attempts
    // and a null reason. They must decode without an error.
    return OrderedJson::parse(R"({
        "tier": "full",
        "stems": {"state": "fresh", "tier": "hq", "capability_ok": true},
        "features": true,
        "transcript": {"status": "complete", "source": "local"},
        "vocal_lines": {"source": "canonical"},
        "steering": {"source": "none", "shortfall_code": "x", "shortfall_stages": ["a", 2]},
        "needs": ["stems", "steering"],
        "owed_by": "cloud",
        "not_before": {"when": 1700000000, "reason": null},
        "cloud_pending": {"requested_at": 1.5, "attempts": 2.9, "expired": false},
        "analysis_upgrade_available": true
    })");
}

// Goes through text, so the record is read from a parsed document as it would be from a message. A
// null value also passes through here and comes back as no record.
std::optional<ClipCompletion> decodeCompletion(const OrderedJson& json)
{
    const JsonDocument document = JsonDocument::parse(JsonWriter::compact(json));
    EXPECT_TRUE(document.ok());
    return ClipCompletion::fromWire(document.root());
}

// The same message is expected for a key that is absent and for one whose value has the wrong
// type.
std::string missing(const char* key)
{
    return std::string("the host sent a completion record missing \"") + key + "\"";
}

}  // namespace

TEST(ClipCompletion, CompleteRecordDecodesAndRoundTrips)
{
    const auto record = decodeCompletion(completeRecord());
    ASSERT_TRUE(record.has_value());
    EXPECT_FALSE(record->isError());
    EXPECT_EQ(record->stems.tier, QStringLiteral("hq"));
    // The number 2 in the list is kept as text and not dropped.
    EXPECT_EQ(record->steering.shortfallStages, (QStringList{QStringLiteral("a"), QStringLiteral("2")}));
    EXPECT_EQ(record->notBefore.when, 1700000000.0);
    EXPECT_FALSE(record->notBefore.reason.has_value());
    ASSERT_TRUE(record->cloudPending.has_value());
    // The fraction is cut off, not rounded: 2.9 gives 2.
    EXPECT_EQ(record->cloudPending->attempts, 2);
    EXPECT_TRUE(record->needsRow(QStringLiteral("steering")));
    EXPECT_FALSE(record->needsRow(QStringLiteral("transcript")));
    // Writing and reading again must lose nothing. The written JSON itself may differ from the
    // input, since 2 has already become "2".
    EXPECT_EQ(decodeCompletion(record->toWire()), record);
}

TEST(ClipCompletion, FirstProblemNamesItsKey)
{
    struct Case {
        const char* name;
        std::function<void(OrderedJson&)> change;
        std::string message;
    };
    // Where a case breaks two keys, the message shows which one is found first: stems before
    // transcript, requested_at before expired, and analysis_upgrade_available before features. For
    // nested parts the message names the inner key, such as "when" and not "not_before". An error
    // sent by the engine is passed on as its own text, without the "missing" wording.
    const Case cases[] = {
        {"features missing", [](OrderedJson& j) { j.erase("features"); }, missing("features")},
        {"stems and transcript missing name stems",
         [](OrderedJson& j) { j.erase("stems"); j.erase("transcript"); }, missing("stems")},
        {"steering is null", [](OrderedJson& j) { j["steering"] = nullptr; }, missing("steering")},
        {"requested_at is text though expired is missing too",
         [](OrderedJson& j) { j["cloud_pending"] = {{"requested_at", "soon"}, {"attempts", 1}}; }, missing("requested_at")},
        {"attempts neither number nor list",
         [](OrderedJson& j) { j["cloud_pending"]["attempts"] = "many"; }, missing("attempts")},
        {"cloud_pending not an object", [](OrderedJson& j) { j["cloud_pending"] = 3; }, missing("cloud_pending")},
        {"upgrade flag before features",
         [](OrderedJson& j) { j["analysis_upgrade_available"] = "yes"; j.erase("features"); },
         missing("analysis_upgrade_available")},
        {"nested optional text of the wrong type", [](OrderedJson& j) { j["stems"]["capability_note"] = 1; },
         missing("capability_note")},
        {"when is text", [](OrderedJson& j) { j["not_before"]["when"] = "later"; }, missing("when")},
        {"owed_by missing", [](OrderedJson& j) { j.erase("owed_by"); }, missing("owed_by")},
        {"not an object", [](OrderedJson& j) { j = OrderedJson::array(); },
         "the host sent a completion record that is not an object"},
        {"engine error as a number", [](OrderedJson& j) { j = {{"error", 5}}; }, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderedJson json = completeRecord();
        c.change(json);
        const auto record = decodeCompletion(json);
        // A broken record must not look like an absent one, so there is a value here and it says
        // what went wrong.
        ASSERT_TRUE(record.has_value());
        ASSERT_TRUE(record->isError());
        EXPECT_EQ(record->error->toStdString(), c.message);
        // The parts that could be read are not kept: the sound needs list of the input is gone
        // from an error record.
        EXPECT_TRUE(record->needs.isEmpty());
        EXPECT_FALSE(record->cloudPending.has_value());
        // An error record writes nothing but its message. For the engine error 5 that means the
        // text "5" and no longer a number.
        EXPECT_EQ(JsonWriter::compact(record->toWire()), JsonWriter::compact({{"error", c.message}}));
    }
}

TEST(ClipCompletion, LenientPartsAndAbsence)
{
    OrderedJson json = completeRecord();
    // Text in place of the list counts as no stages, unlike the wrong types in the test above,
    // which make the whole record an error.
    json["steering"]["shortfall_stages"] = "oops";
    // A list stands for its length, so three entries give 3 attempts.
    json["cloud_pending"]["attempts"] = {1, 2, 3};
    // For an optional text, null means the same as a missing key.
    json["stems"]["tier"] = nullptr;
    const auto record = decodeCompletion(json);
    ASSERT_TRUE(record.has_value());
    ASSERT_FALSE(record->isError());
    EXPECT_TRUE(record->steering.shortfallStages.isEmpty());
    EXPECT_EQ(record->cloudPending->attempts, 3);
    EXPECT_FALSE(record->stems.tier.has_value());

    // Null in the message and no value at all both mean that there is no completion, without an
    // error record.
    EXPECT_FALSE(decodeCompletion(nullptr).has_value());
    EXPECT_FALSE(ClipCompletion::fromWire(std::nullopt).has_value());
}

TEST(ClipFeatures, RoundTripKeepsEveryFieldWithNullsAsAbsent)
{
    // The first fixture mixes in values of the wrong type that must be converted or skipped. The
    // second shows how little is enough: an id and a scalars object, with a list for curation and
    // a null completion tolerated.
    const char* fixtures[] = {
        R"({"clip_id": "A - Song", "title": "Song", "artists": ["A", 2], "version": null,
            "scalars": {"danceability": 0.5, "valence": 1, "genre_top1": "pop",
                        "genre_top3": [{"label": "pop", "confidence": 0.9}, 5, {"label": 3, "confidence": 1}]},
            "model_versions": {"bpm": "v2", "key": 3},
            "curation": {"hidden": true, "favorite": "true", "rating": 4.7, "tags": ["x"],
                         "metadata_edits": {"title": "", "artists": ["Edited"], "n": 1.0}},
            "is_mix_ready": true, "lyrics_status": "done", "missing_stems": ["drums"],
            "mix_ready_gap_reason": "stems", "completion": {"error": "boom"}})",
        R"({"clip_id": "opaque", "scalars": {}, "curation": [], "completion": null})",
    };
    for (const char* fixture : fixtures) {
        SCOPED_TRACE(fixture);
        const JsonDocument document = JsonDocument::parse(fixture);
        const auto first = ClipFeatures::fromJson(document.root());
        ASSERT_TRUE(first.ok());
        ASSERT_TRUE(first->has_value());
        const JsonDocument written = JsonDocument::parse(JsonWriter::compact((*first)->toJson()));
        const auto second = ClipFeatures::fromJson(written.root());
        ASSERT_TRUE(second.ok());
        ASSERT_TRUE(second->has_value());
        // The first star opens the result and the second the optional record inside it; both were
        // checked above.
        EXPECT_EQ(**second, **first);
    }

    const JsonDocument document = JsonDocument::parse(fixtures[0]);
    const ClipFeatures record = ClipFeatures::fromJson(document.root()).value().value();
    EXPECT_EQ(record.valence, 1.0);
    // The fixture has no arousal, so a missing scalar reads as 0.0.
    EXPECT_EQ(record.arousal, 0.0);
    ASSERT_TRUE(record.genreTop3.has_value());
    // Of three entries one is left: the bare 5 is no object, and the label 3 is no text. Bad
    // candidates are skipped without failing the record.
    EXPECT_EQ(*record.genreTop3, (std::vector<GenreCandidate>{{QStringLiteral("pop"), 0.9}}));
    EXPECT_EQ(record.modelVersions.value(QStringLiteral("key")), QStringLiteral("3"));
    EXPECT_TRUE(record.hidden);
    // The text "true" is not the boolean, so it does not count as a favorite, while hidden with a
    // real true does.
    EXPECT_FALSE(record.favorite);
    // Cut off like the attempts above: 4.7 gives 4.
    EXPECT_EQ(record.rating, 4);
    EXPECT_EQ(record.completion->error, QStringLiteral("boom"));
    // An empty edited title falls back to the record's own; edited artists win.
    EXPECT_EQ(record.displayTitle(), QStringLiteral("Song"));
    EXPECT_EQ(record.displayArtists(), QStringLiteral("Edited"));
    // When both are given, clearing wins over the new rating.
    const ClipFeatures unrated = record.copyWith({.clearRating = true, .rating = 2});
    EXPECT_FALSE(unrated.rating.has_value());
}

// Separates the two ways to get no record. An unusable id or scalars value is a success without a
// record, while a wrong type in a text field is an error.
TEST(ClipFeatures, UnusableRecordsAndTypeErrors)
{
    struct Case {
        const char* name;
        const char* json;
        bool decodes;
        // A nested field is named by its path from the top, as in "scalars.genre_top1".
        std::string errorField;  // empty: no error
    };
    const Case cases[] = {
        {"scalars is a list", R"({"clip_id": "a", "scalars": []})", false, {}},
        {"empty clip id", R"({"clip_id": "", "scalars": {}})", false, {}},
        {"clip id a number", R"({"clip_id": 1, "scalars": {}})", false, {}},
        {"only junk candidates", R"({"clip_id": "a", "scalars": {"genre_top3": [5]}})", true, {}},
        {"title a number", R"({"clip_id": "a", "title": 3, "scalars": {}})", false, "title"},
        {"genre_top1 a list", R"({"clip_id": "a", "scalars": {"genre_top1": []}})", false, "scalars.genre_top1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonDocument document = JsonDocument::parse(c.json);
        const auto result = ClipFeatures::fromJson(document.root());
        if (!c.errorField.empty()) {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error().field, c.errorField);
            // A failed result holds no record to look at, so the checks below do not apply.
            continue;
        }
        ASSERT_TRUE(result.ok());
        ASSERT_EQ(result->has_value(), c.decodes);
        if (c.decodes) {
            // The one case that decodes has a candidate list of [5]. With nothing usable in it the
            // list becomes absent, not empty.
            EXPECT_FALSE((*result)->genreTop3.has_value());
        }
    }

    // Without " - " in the id and without a title of its own, the record has an empty title; it
    // does not fall back to the whole id.
    const JsonDocument bare = JsonDocument::parse(R"({"clip_id": "no separator", "scalars": {}})");
    EXPECT_EQ(ClipFeatures::fromJson(bare.root())->value().displayTitle(), QString());
}
