/*
 * Sends queries straight to the responder, without a socket, and checks the counts it reports
 * against a synthetic library of known size. Three queries cover a playlist with facets, a sorted
 * page and a text search.
 */
#include "library_query_responder.h"

#include <gtest/gtest.h>

namespace {

using Frame = LibraryQueryResponder::Frame;

TEST(LibraryQueryResponderTest, ScopesSortsPagesAndCountsTheSyntheticLibrary)
{
    const LibraryQueryResponder responder(400);

    const Frame warmUp = responder.answer({{"scope", {{"kind", "playlist"}, {"name", "Warm-up"}}},
                                           {"fields", {"identity"}},
                                           {"facets", {{{"field", "genre_top1"}, {"kind", "counts"}}}}});
    EXPECT_EQ(warmUp["total_in_scope"], 10);
    EXPECT_EQ(warmUp["rows"].size(), 10U);
    // Each song in the playlist falls under one genre, so the counts must add up to the 10 songs
    // in scope.
    int counted = 0;
    for (const auto& [genre, count] : warmUp["facets"]["genre_top1"]["counts"].items())
        counted += count.get<int>();
    EXPECT_EQ(counted, 10);

    // The id is upper-cased on purpose: the exclusion must match whatever the case.
    const std::string excluded = SyntheticLibrary::song(3).clipId.toUpper().toStdString();
    const Frame byBpm = responder.answer({{"scope", {{"kind", "catalog"}, {"exclude_clip_ids", Frame::array({excluded})}}},
                                          {"fields", {"metrics"}},
                                          {"sort", {{{"field", "bpm"}, {"direction", "desc"}, {"unknown", "last"}}}},
                                          {"page", {{"offset", 380}, {"limit", 100}}}});
    EXPECT_EQ(byBpm["total_matched"], 399);
    EXPECT_EQ(byBpm["diagnostics"]["scope"]["excluded_by_exclude_list"], 1);
    const Frame& rows = byBpm["rows"];
    // Of 400 songs one is excluded, leaving 399; a page from offset 380 has only 399 - 380 = 19
    // rows, although its limit is 100.
    ASSERT_EQ(rows.size(), 19U);
    EXPECT_TRUE(rows.back()["bpm"].is_null()) << "songs without a bpm come last";
    EXPECT_GE(rows[0]["bpm"].get<double>(), rows[1]["bpm"].get<double>());

    const Frame search{{"text", "GOLDEN"}};
    const Frame range{{"range", "bpm"}, {"min", 500}};
    const Frame searched =
        responder.answer({{"fields", {"identity"}}, {"filters", {{"all_of", Frame::array({search, range})}}}});
    EXPECT_EQ(searched["total_matched"], 10) << "the range is ignored; the search is not";
}

}  // namespace
