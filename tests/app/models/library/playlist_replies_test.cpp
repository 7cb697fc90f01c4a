/*
 * Checks the decoding of three library messages: the reply to a playlist selection, the result of
 * a themed fill, and a pool change event. Each decoder has one or more tests that read good JSON
 * and a table of refused JSON. The tables share the RefusedReply row and the caseName function,
 * and they compare both the error code and the path of the failing member. Absent members are
 * generally tolerated here, while a present member of the wrong type refuses the whole message.
 */
#include "models/library/pool_change.h"
#include "models/library/set_playlists_reply.h"
#include "models/library/themed_fill.h"

#include "support/parsed_json.h"

#include <gtest/gtest.h>

namespace {

// A reply the decoders refuse: the code and the dotted field they name.
struct RefusedReply {
    // Used as the test's suffix, so it may hold just letters, digits and underscores and must be
    // unique within its table.
    const char* name;
    const char* json;
    DecodeError::Code code;
    const char* field;
};

// Passed by the three tables as their name generator, so failures show the row's name instead of
// its index.
std::string caseName(const ::testing::TestParamInfo<RefusedReply>& info)
{
    return info.param.name;
}

// The two replies are alternatives: a selection applied at once, with a clip count, or one
// accepted for a rebuild that is identified by its id.
TEST(SetPlaylistsReplyTest, ReadsAnAppliedSelectionAndARebuild)
{
    const TestSupport::ParsedJson applied(
        R"({"status":"success","applied":true,"clip_count":35,"acs_readmitted_during_live_mix":true})");
    const auto now = SetPlaylistsReply::fromJson(applied.object());
    ASSERT_TRUE(now.ok());
    // Comparing the whole struct also pins the members the reply leaves out: accepted is false and
    // the rebuild id is nullopt.
    EXPECT_EQ(*now, (SetPlaylistsReply{.applied = true, .accepted = false, .rebuildId = std::nullopt, .clipCount = 35,
                                       .readmittedDuringLiveMix = true}));
    EXPECT_FALSE(now->startsRebuild());

    const TestSupport::ParsedJson accepted(R"({"status":"success","accepted":true,"rebuild_id":"r1","clip_count":null})");
    const auto later = SetPlaylistsReply::fromJson(accepted.object());
    ASSERT_TRUE(later.ok());
    EXPECT_TRUE(later->startsRebuild());
    EXPECT_EQ(later->rebuildId, QStringLiteral("r1"));
    // An explicit null reads as no count, whereas a number with a fraction is refused in the table
    // below.
    EXPECT_EQ(later->clipCount, std::nullopt);
}

class SetPlaylistsReplyRejects : public ::testing::TestWithParam<RefusedReply> {};

// The code and field are compared separately, so an error of the right kind blamed on the wrong
// member still fails.
TEST_P(SetPlaylistsReplyRejects, NamesTheFailingField)
{
    const TestSupport::ParsedJson reply(GetParam().json);
    const auto decoded = SetPlaylistsReply::fromJson(reply.object());
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().code, GetParam().code);
    EXPECT_EQ(decoded.error().field, GetParam().field);
}

// In the second and third rows the leading flag is valid, so decoding must get past it and still
// refuse the later member. A count of 3.5 is a wrong type, not something to round.
INSTANTIATE_TEST_SUITE_P(
    Replies, SetPlaylistsReplyRejects,
    ::testing::Values(RefusedReply{"applied_is_text", R"({"applied":"yes"})", DecodeError::Code::WrongType, "applied"},
                      RefusedReply{"count_is_real", R"({"applied":true,"clip_count":3.5})", DecodeError::Code::WrongType,
                                   "clip_count"},
                      RefusedReply{"rebuild_id_is_number", R"({"accepted":true,"rebuild_id":7})", DecodeError::Code::WrongType,
                                   "rebuild_id"}),
    caseName);

TEST(ThemedFillTest, ReadsTheMembersTheCountsAndTheDiagnostics)
{
    // The two raw literals are joined by the compiler into one reply, so the comma at the end of
    // the first is part of the JSON.
    const TestSupport::ParsedJson reply(
        R"({"status":"success","playlist":{"clip_ids":["a","b"]},"added_count":2,"requested_count":5,)"
        R"("diagnostics":{"candidate_count":9,"excluded_no_transcript":4.0,"other":"ignored"}})");
    const auto fill = ThemedFill::fromJson(reply.object());
    ASSERT_TRUE(fill.ok());
    EXPECT_EQ(fill->playlistClipIds, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(fill->added, 2);
    EXPECT_EQ(fill->requested, 5);
    // The whole real 4.0 is accepted as 4, the unknown key "other" is ignored, and the two counts
    // that were not sent stay nullopt instead of becoming 0.
    EXPECT_EQ(fill->diagnostics, (ThemedFillDiagnostics{.candidateCount = 9, .excludedNoTranscript = 4,
                                                        .excludedNonLyrical = std::nullopt, .rankedCount = std::nullopt}));

    // A reply with nothing but a status is readable and equals a default ThemedFill, so absence is
    // no error for the playlist, the counts or the diagnostics.
    const TestSupport::ParsedJson bare(R"({"status":"success"})");
    const auto nothing = ThemedFill::fromJson(bare.object());
    ASSERT_TRUE(nothing.ok());
    EXPECT_EQ(*nothing, ThemedFill{});
}

class ThemedFillRejects : public ::testing::TestWithParam<RefusedReply> {};

// A wrong element fails the fill as a whole: ["a",7] must not come back as a list holding just
// "a".
TEST_P(ThemedFillRejects, ReportsAMistypedMemberInsteadOfSkippingIt)
{
    const TestSupport::ParsedJson reply(GetParam().json);
    const auto decoded = ThemedFill::fromJson(reply.object());
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().code, GetParam().code);
    EXPECT_EQ(decoded.error().field, GetParam().field);
}

// Paths use dots for nested members and zero-based brackets for list elements, so the 7 in ["a",7]
// is playlist.clip_ids[1]. When a container itself has the wrong type, the path stops at the
// container.
INSTANTIATE_TEST_SUITE_P(
    Replies, ThemedFillRejects,
    ::testing::Values(
        RefusedReply{"song_id_is_number", R"({"playlist":{"clip_ids":["a",7]}})", DecodeError::Code::WrongType,
                     "playlist.clip_ids[1]"},
        RefusedReply{"clip_ids_is_text", R"({"playlist":{"clip_ids":"a"}})", DecodeError::Code::WrongType, "playlist.clip_ids"},
        RefusedReply{"playlist_is_list", R"({"playlist":[]})", DecodeError::Code::WrongType, "playlist"},
        RefusedReply{"added_is_text", R"({"added_count":"2"})", DecodeError::Code::WrongType, "added_count"},
        RefusedReply{"candidates_is_text", R"({"diagnostics":{"candidate_count":"7"}})", DecodeError::Code::WrongType,
                     "diagnostics.candidate_count"},
        RefusedReply{"diagnostics_is_number", R"({"diagnostics":3})", DecodeError::Code::WrongType, "diagnostics"}),
    caseName);

// The nested readmit.admitted count is lifted to readmitAdmitted on the event, so 3 is expected
// there and not in a nested object.
TEST(PoolChangeTest, ReadsARebuildAndItsReadmit)
{
    const TestSupport::ParsedJson event(
        R"({"event":"pool_changed","collection":"main","phase":"admitted","rebuild_id":"r2","playlist_names":["A"],)"
        R"("new_count":12,"readmit":{"admitted":3},"readmit_pending":false})");
    const auto change = PoolChange::fromJson(event.object());
    ASSERT_TRUE(change.ok());
    EXPECT_EQ(change->collection, QStringLiteral("main"));
    EXPECT_EQ(change->phase, QStringLiteral("admitted"));
    EXPECT_EQ(change->playlistNames, QStringList{QStringLiteral("A")});
    EXPECT_EQ(change->newCount, 12);
    EXPECT_EQ(change->readmitAdmitted, 3);
    // The flag was sent as false, which must read back as false.
    EXPECT_EQ(change->readmitPending, false);
}

class PoolChangeRejects : public ::testing::TestWithParam<RefusedReply> {};

TEST_P(PoolChangeRejects, NamesTheFailingField)
{
    const TestSupport::ParsedJson event(GetParam().json);
    const auto decoded = PoolChange::fromJson(event.object());
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().code, GetParam().code);
    EXPECT_EQ(decoded.error().field, GetParam().field);
}

// The first two rows carry a valid collection, so the error has to come from the later member: the
// 2 in ["A",2] is playlist_names[1], and a text count sits at readmit.admitted.
INSTANTIATE_TEST_SUITE_P(
    Events, PoolChangeRejects,
    ::testing::Values(RefusedReply{"name_is_number", R"({"collection":"main","playlist_names":["A",2]})",
                                   DecodeError::Code::WrongType, "playlist_names[1]"},
                      RefusedReply{"admitted_is_text", R"({"collection":"main","readmit":{"admitted":"3"}})",
                                   DecodeError::Code::WrongType, "readmit.admitted"},
                      RefusedReply{"collection_is_number", R"({"collection":1})", DecodeError::Code::WrongType, "collection"}),
    caseName);

}  // namespace
