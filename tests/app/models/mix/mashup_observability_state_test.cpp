/*
 * Checks how the mashup part of an engine state is decoded, from the top-level index down through
 * references to the candidates weighed for each. One rich state, kState, serves as the good input,
 * and the failure test changes a single value in it per row. The tests fix the line between what
 * is forgiven and what is refused: elements that are not objects are skipped and missing keys take
 * defaults, while a mistyped key fails the whole decode and names its path.
 */
#include "app/models/model_json.h"

#include "models/mix/mashup_observability_state.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

using ModelJson::changed;
using ModelJson::parsedJson;

namespace {

// Several values are odd on purpose yet must not fail: the text is_transition, the fit rating "x",
// the first reference and the candidate 7. The real reference and the real candidate both sit at
// index 1, after an element that gets skipped, and the error paths further down rely on that.
const OrderedJson kState = OrderedJson::parse(R"({
    "compseg_index": 7,
    "compseg": {"start_downbeat": 32, "downbeats": 8, "is_transition": "maybe",
                "main": {"kind": "song", "clip_id": "c1", "segment_index": 2}},
    "active_mashup_refs": [
        "not a reference",
        {"clip_id": "c2", "stem": "vocals", "shift": -2.7, "offset_in_compseg": 1.5, "title": "  Rain  ",
         "artists": ["Ana", 3, 2.5, null], "segment_index": 4, "downbeats": 8, "ratings": {"fit": "x"},
         "candidates_considered": {"total_considered": 12.0, "candidates": [
             7,
             {"clip_id": "c3", "segment_index": 1, "ratings": {"fit": 0.8, "note": "ok"}, "base_rating": 0.5,
              "rating": 0.6, "rating_boost": 0.1, "is_selected": true, "is_vetoed": "true",
              "runner_up_annotation": "close", "title": " Sun ", "artists": ["Bo"], "stem": "vocals", "shift": 1}]}}
    ]
})");

// The parsed document ends with this call, so the tests read a result that has to stand without
// it.
Expected<MashupObservabilityState, DecodeError> decodeObservability(const OrderedJson& json)
{
    const JsonDocument document = parsedJson(json);
    return MashupObservabilityState::fromEngineState(document.root());
}

TEST(MashupObservabilityState, DecodesReferencesAndCandidates)
{
    const auto decoded = decodeObservability(kState);
    ASSERT_TRUE(decoded.ok()) << decoded.error().message();
    EXPECT_EQ(decoded->compsegIndex, 7);
    ASSERT_EQ(decoded->activeMashupRefs.size(), 1);  // the string element is skipped
    const MashupRefView& ref = decoded->activeMashupRefs.first();
    EXPECT_EQ(ref.clipId, "c2");
    EXPECT_EQ(ref.stem, "vocals");
    // Reals are cut toward zero, so -2.7 gives -2 and not -3; the total of 12.0 below becomes 12
    // in the same way.
    EXPECT_EQ(ref.shift, -2);
    EXPECT_EQ(ref.offsetInCompseg, 1.5);
    // Titles lose their surrounding spaces.
    EXPECT_EQ(ref.title, "Rain");
    // List elements that are not text are kept as their JSON text, even null, so the list keeps
    // its length.
    EXPECT_EQ(ref.artists, (QStringList{"Ana", "3", "2.5", "null"}));
    ASSERT_TRUE(ref.candidatesConsidered.has_value());
    EXPECT_EQ(ref.candidatesConsidered->totalConsidered, 12);
    ASSERT_EQ(ref.candidatesConsidered->candidates.size(), 1);
    const MashupCandidateView& candidate = ref.candidatesConsidered->candidates.first();
    EXPECT_EQ(candidate.clipId, "c3");
    EXPECT_EQ(candidate.segmentIndex, 1);
    // The text note is dropped and the numeric fit stays.
    EXPECT_EQ(candidate.ratings, MashupRatings({{"fit", 0.8}}));
    EXPECT_EQ(candidate.baseRating, 0.5);
    EXPECT_EQ(candidate.rating, 0.6);
    EXPECT_EQ(candidate.ratingBoost, 0.1);
    EXPECT_TRUE(candidate.isSelected);
    EXPECT_FALSE(candidate.isVetoed);  // the string "true" is not the literal
    EXPECT_EQ(candidate.runnerUpAnnotation, "close");
    EXPECT_EQ(candidate.title, "Sun");
    EXPECT_EQ(candidate.artists, QStringList{"Bo"});
}

TEST(MashupObservabilityState, SparseStatesTakeDefaults)
{
    struct Case {
        const char* name;
        const char* json;
        qsizetype refs;
    };
    // A container of the wrong type reads as absent: an object in place of the reference list
    // gives no references, and a compseg of 5 is ignored. An empty object is still a reference, so
    // it counts as one with default fields.
    const Case cases[] = {
        {"only_empty_refs", R"({"active_mashup_refs": []})", 0},
        {"refs_not_a_list", R"({"compseg_index": null, "active_mashup_refs": {"clip_id": "c"}, "compseg": 5})", 0},
        {"empty_reference", R"({"active_mashup_refs": [{}]})", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = decodeObservability(OrderedJson::parse(c.json));
        ASSERT_TRUE(decoded.ok()) << decoded.error().message();
        EXPECT_EQ(decoded->compsegIndex, 0);
        EXPECT_EQ(decoded->activeMashupRefs.size(), c.refs);
    }
    // An empty list is not an object, so candidatesConsidered has no value, which differs from a
    // value with zero candidates.
    const auto empty = decodeObservability(OrderedJson::parse(R"({"active_mashup_refs": [{"candidates_considered": []}]})"));
    const MashupRefView& ref = empty->activeMashupRefs.first();
    EXPECT_EQ(ref.stem, "");
    EXPECT_EQ(ref.shift, 0);
    EXPECT_EQ(ref.candidatesConsidered, std::nullopt);
    EXPECT_TRUE(ref.artists.isEmpty());
}

TEST(MashupObservabilityState, MistypedKeysFailWithTheirPath)
{
    struct Case {
        const char* name;
        std::string pointer;
        OrderedJson value;
        std::string field;
    };
    // The pointer says where to put the bad value, and the field is the same place in the
    // decoder's notation. Indexes count raw list positions, skipped elements included: the
    // reference that decodes to position 0 is reported as active_mashup_refs[1]. kState has no
    // to_segment_index, so that row adds the key.
    const Case cases[] = {
        {"compseg_index_text", "/compseg_index", "7", "compseg_index"},
        {"compseg_start_text", "/compseg/start_downbeat", "32", "compseg.start_downbeat"},
        {"compseg_main_kind_number", "/compseg/main/kind", 1, "compseg.main.kind"},
        {"compseg_main_index_text", "/compseg/main/to_segment_index", "2", "compseg.main.to_segment_index"},
        {"ref_clip_number", "/active_mashup_refs/1/clip_id", 2, "active_mashup_refs[1].clip_id"},
        {"ref_shift_text", "/active_mashup_refs/1/shift", "-2", "active_mashup_refs[1].shift"},
        {"ref_offset_bool", "/active_mashup_refs/1/offset_in_compseg", true, "active_mashup_refs[1].offset_in_compseg"},
        {"ref_title_number", "/active_mashup_refs/1/title", 9, "active_mashup_refs[1].title"},
        {"ref_segment_index_text", "/active_mashup_refs/1/segment_index", "4", "active_mashup_refs[1].segment_index"},
        {"considered_total_text", "/active_mashup_refs/1/candidates_considered/total_considered", "12",
         "active_mashup_refs[1].candidates_considered.total_considered"},
        {"candidate_rating_text", "/active_mashup_refs/1/candidates_considered/candidates/1/rating", "0.6",
         "active_mashup_refs[1].candidates_considered.candidates[1].rating"},
        {"candidate_stem_number", "/active_mashup_refs/1/candidates_considered/candidates/1/stem", 0,
         "active_mashup_refs[1].candidates_considered.candidates[1].stem"},
        {"candidate_annotation_list", "/active_mashup_refs/1/candidates_considered/candidates/1/runner_up_annotation",
         OrderedJson::array(), "active_mashup_refs[1].candidates_considered.candidates[1].runner_up_annotation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // kState is constant and changed returns a new state, so a row never sees an earlier row's
        // change.
        const auto decoded = decodeObservability(changed(kState, c.pointer, c.value));
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.error().code, DecodeError::Code::WrongType);
        EXPECT_EQ(decoded.error().field, c.field);
    }
}

}  // namespace
