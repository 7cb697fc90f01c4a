/*
 * Feeds hand-written reply texts through engineFrameOf into QueryClipsReply::decode and checks the
 * answer or failure that comes back. The first two tests take replies that decode, a page of rows
 * and a warming notice, and show that a faulty part is left out, zeroed or counted while the rest
 * survives. The parameterized suite takes replies that fail as a whole and checks failure code,
 * refusal code and sentence together. No engine link is involved and the tests share no state.
 */
#include "services/library/query_clips_reply.h"

#include "models/clip/query_clip_row.h"
#include "support/engine_frame_of.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TestSupport::engineFrameOf;

TEST(QueryClipsReplyDecode, AnOkPageCarriesItsRowsTotalsFacetsAndDiagnostics)
{
    const EngineResult<QueryClipsAnswer> answer = QueryClipsReply::decode(engineFrameOf(R"({
        "status":"ok","total_matched":12,"total_in_scope":"40","store_generation":7,
        "rows":[{"clip_id":"a","title":"A"},{"title":"no id"},{"clip_id":"b"}],
        "facets":{"genre_top1":{"counts":{"pop":3,"rock":1.5},"unknown":2},
                  "bpm":{"buckets":[{"count":4},"x",{"count":"9"}]},
                  "key":7},
        "diagnostics":{"scope":{"excluded_by_exclude_list":5},"cold_tiers":["index",3]}})"));
    ASSERT_TRUE(answer.ok()) << answer.error().detail().toStdString();
    EXPECT_EQ(answer->kind, QueryClipsAnswer::Kind::rows);
    // Three rows go in; the one without a clip_id is skipped and counted as dropped below, while a
    // and b keep their order. The assert guards the two at() calls.
    ASSERT_EQ(answer->rows.size(), 2);
    EXPECT_EQ(answer->rows.at(0)->clipId, QStringLiteral("a"));
    EXPECT_EQ(answer->rows.at(1)->clipId, QStringLiteral("b"));
    EXPECT_EQ(answer->dropped, 1);
    EXPECT_EQ(answer->totalMatched, 12);
    EXPECT_FALSE(answer->totalInScope.has_value()) << "a total given as text is no total";
    // The generation arrives as the number 7 but is held as text.
    EXPECT_EQ(answer->storeGeneration, QStringLiteral("7"));

    ASSERT_NE(answer->facets, nullptr);
    EXPECT_EQ(answer->facets->size(), 2) << "a facet that is no object is left out";
    const std::optional<QueryFacet> genre = answer->facets->of(QStringLiteral("genre_top1"));
    ASSERT_TRUE(genre.has_value());
    // rock was sent as 1.5, which is no whole number: its entry stays with 0 instead of being
    // rounded or removed.
    const QList<std::pair<QString, qint64>> counts{{QStringLiteral("pop"), 3}, {QStringLiteral("rock"), 0}};
    EXPECT_EQ(genre->counts, counts);
    EXPECT_EQ(genre->unknown, 2);
    // A bad bucket keeps its place as 0, because position is all that tells the buckets apart:
    // {count 4}, "x", {count "9"} gives 4, 0, 0.
    EXPECT_EQ(answer->facets->of(QStringLiteral("bpm"))->buckets, (QList<qint64>{4, 0, 0}));
    EXPECT_FALSE(answer->facets->of(QStringLiteral("key")).has_value());

    ASSERT_TRUE(answer->diagnostics.has_value());
    EXPECT_EQ(answer->diagnostics->excludedByExcludeList, 5);
    EXPECT_EQ(answer->diagnostics->coldTiers, QStringList{QStringLiteral("index")});
}

TEST(QueryClipsReplyDecode, AWarmingAnswerCarriesItsTotalAndColdTiersWithoutRows)
{
    // The row in this reply must not reach the answer: the warming status decides, not the
    // presence of rows.
    const EngineResult<QueryClipsAnswer> answer = QueryClipsReply::decode(engineFrameOf(
        R"({"status":"warming","total_in_scope":500,"rows":[{"clip_id":"a"}],"diagnostics":{"cold_tiers":["matrix"]}})"));
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(answer->kind, QueryClipsAnswer::Kind::warming);
    EXPECT_TRUE(answer->rows.isEmpty());
    EXPECT_EQ(answer->totalInScope, 500);
    EXPECT_EQ(answer->diagnostics->coldTiers, QStringList{QStringLiteral("matrix")});
    EXPECT_EQ(answer->facets, nullptr);
}

struct RefusedQuery {
    const char* name;
    std::string reply;
    EngineFailure::Code failure;
    const char* code;      // the refusal's code; empty for none
    const char* sentence;  // what the song list says
    const char* field;     // named in the detail of a reply that could not be read; empty for none
};

class QueryClipsReplyRefusals : public ::testing::TestWithParam<RefusedQuery> {};

TEST_P(QueryClipsReplyRefusals, NameTheirCodeSentenceAndField)
{
    const RefusedQuery& row = GetParam();
    const EngineResult<QueryClipsAnswer> answer = QueryClipsReply::decode(engineFrameOf(row.reply));
    ASSERT_FALSE(answer.ok());
    const EngineFailure& failure = answer.error();
    EXPECT_EQ(failure.code(), row.failure);
    // A failure without a refusal code compares as an empty string, which is what the malformed
    // cases put in this column.
    EXPECT_EQ(failure.refusalCode().value_or(QString()), QString::fromUtf8(row.code));
    EXPECT_EQ(failure.sentence(), QString::fromUtf8(row.sentence));
    if (*row.field) {
        EXPECT_TRUE(failure.detail().contains(QString::fromUtf8(row.field))) << failure.detail().toStdString();
    }
}

// The first two cases are malformed because rows is absent or an object, even though the status is
// ok. The others are refusals: a message is trimmed and becomes the sentence, the numeric code 42
// becomes text, a missing status is worded as "nothing", and where no code is sent "ignored" or
// "unexpected_status" takes its place.
INSTANTIATE_TEST_SUITE_P(
    Replies, QueryClipsReplyRefusals,
    ::testing::Values(
        RefusedQuery{"rows_missing", R"({"status":"ok","total_matched":3})", EngineFailure::Code::malformed, "",
                     "the query reply carried no row list", "rows"},
        RefusedQuery{"rows_not_a_list", R"({"status":"ok","rows":{"clip_id":"a"}})", EngineFailure::Code::malformed, "",
                     "the query reply carried no row list", "rows"},
        RefusedQuery{"ignored_for_a_role", R"({"status":"ignored","role":"guest"})", EngineFailure::Code::refused, "ignored",
                     "the host ignored the library query for this role (guest)", ""},
        RefusedQuery{"error_with_a_message", R"({"status":"error","code":"bad_query","message":"  no such field  "})",
                     EngineFailure::Code::refused, "bad_query", "no such field", ""},
        RefusedQuery{"status_missing", R"({"code":42})", EngineFailure::Code::refused, "42", "the host replied \"nothing\"", ""},
        RefusedQuery{"unexpected_status", R"({"status":"maybe"})", EngineFailure::Code::refused, "unexpected_status",
                     "the host replied \"maybe\"", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
