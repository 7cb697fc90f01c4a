/*
 * Checks the decoding of alternatives for a segment, singly and as the list inside a reply.
 * Members that are absent or null keep their defaults, while a member of the wrong type fails the
 * decode. In a list that failure rejects the whole reply, and the error field gives the path to
 * the member. The good cases compare values, and a parameterized table covers the failures.
 */
#include "models/mix/segmentref_alternative.h"

#include "utils/json_document.h"

#include <gtest/gtest.h>
#include <simdjson.h>

namespace {

using Code = DecodeError::Code;

TEST(SegmentrefAlternative, ReadsEveryMemberOfAGoodEntry)
{
    const JsonDocument document = JsonDocument::parse(
        R"({"rank":2,"kind":"same_clip_next_segment","clip_id":"abc","segment_index":3,"preview_label":"Song A",
            "score":0.5,"rejected":true,"use_alternate":false,"alignment":"late"})");
    const auto alternative = SegmentrefAlternative::fromJson(document.root());
    ASSERT_TRUE(alternative.ok());
    // The values follow the declaration order of the members, so reordering those would break this
    // list or silently swap the two flags.
    EXPECT_EQ(*alternative, (SegmentrefAlternative{2, QStringLiteral("same_clip_next_segment"), QStringLiteral("abc"), 3,
                                                   QStringLiteral("Song A"), 0.5, true, false, QStringLiteral("late")}));
    EXPECT_TRUE(alternative->isSameSong());

    // Neither member leaves a trace, so the result equals a default value.
    const JsonDocument bare = JsonDocument::parse(R"({"clip_id":"","rejected":null})");
    const auto defaults = SegmentrefAlternative::fromJson(bare.root());
    ASSERT_TRUE(defaults.ok());
    EXPECT_EQ(*defaults, SegmentrefAlternative{}) << "an empty clip id and null members read as absent";
}

TEST(SegmentrefAlternative, AListPassesOverEntriesThatAreNoObject)
{
    // The number and the text are skipped without an error, so four entries give two alternatives,
    // still in their original order. This leniency covers entries that are no object; a bad member
    // inside an object fails the list.
    const JsonDocument document = JsonDocument::parse(R"({"alternatives":[{"clip_id":"a"},7,"x",{"clip_id":"b"}]})");
    const auto list = SegmentrefAlternative::listFromReply(document.root());
    ASSERT_TRUE(list.ok());
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ(list->at(0).clipId, QStringLiteral("a"));
    EXPECT_EQ(list->at(1).clipId, QStringLiteral("b"));
}

struct BadAlternative {
    const char* name;
    const char* json;
    Code code;
    const char* field;
};

class SegmentrefAlternativeRejects : public ::testing::TestWithParam<BadAlternative> {};

TEST_P(SegmentrefAlternativeRejects, NamesTheField)
{
    const JsonDocument document = JsonDocument::parse(GetParam().json);
    // Makes sure the JSON itself parsed, so that the failure expected below comes from the decoder
    // and not from a typing slip in the table.
    ASSERT_TRUE(document.ok());
    const auto list = SegmentrefAlternative::listFromReply(document.root());
    ASSERT_FALSE(list.ok());
    EXPECT_EQ(list.error().code, GetParam().code);
    EXPECT_EQ(list.error().field, GetParam().field);
}

// The path counts entries from zero: in the last case the empty object at 0 is accepted, so the
// bad member is at alternatives[1].alignment. When the list itself has the wrong type, the path is
// just its key. Numbers written as text are not converted, so "3" fails as a segment index.
INSTANTIATE_TEST_SUITE_P(
    Replies, SegmentrefAlternativeRejects,
    ::testing::Values(
        BadAlternative{"list_is_no_array", R"({"alternatives":{}})", Code::WrongType, "alternatives"},
        BadAlternative{"clip_id_is_a_number", R"({"alternatives":[{"clip_id":4}]})", Code::WrongType, "alternatives[0].clip_id"},
        BadAlternative{"segment_index_is_text", R"({"alternatives":[{"segment_index":"3"}]})", Code::WrongType,
            "alternatives[0].segment_index"},
        BadAlternative{"score_is_text", R"({"alternatives":[{"score":"high"}]})", Code::WrongType, "alternatives[0].score"},
        BadAlternative{"rejected_is_text", R"({"alternatives":[{"rejected":"yes"}]})", Code::WrongType, "alternatives[0].rejected"},
        BadAlternative{"use_alternate_is_text", R"({"alternatives":[{"use_alternate":"yes"}]})", Code::WrongType,
            "alternatives[0].use_alternate"},
        BadAlternative{"alignment_is_a_number", R"({"alternatives":[{},{"alignment":5}]})", Code::WrongType,
            "alternatives[1].alignment"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SegmentrefAlternative, AReplyWithoutAListHasNoAlternatives)
{
    // A missing list is a normal reply and reads as empty, unlike a list of the wrong type, which
    // is an error.
    const JsonDocument document = JsonDocument::parse(R"({"status":"completed"})");
    const auto list = SegmentrefAlternative::listFromReply(document.root());
    ASSERT_TRUE(list.ok());
    EXPECT_TRUE(list->isEmpty());

    // A rank alone is enough for an entry to be kept, even without a clip id, and rank 0 does not
    // cause it to be dropped.
    const JsonDocument two = JsonDocument::parse(R"({"alternatives":[{"rank":0},{"rank":1}]})");
    const auto ranked = SegmentrefAlternative::listFromReply(two.root());
    ASSERT_TRUE(ranked.ok());
    ASSERT_EQ(ranked->size(), 2);
    EXPECT_EQ((*ranked)[1].rank, 1);
}

}  // namespace
