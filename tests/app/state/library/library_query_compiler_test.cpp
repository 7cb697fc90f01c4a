/*
 * Checks how filter tokens, search text and scope become a clip query, by comparing parts of its
 * JSON as text. The table sends each row through a real filter store, as a user's choices would
 * go, and compiles it for the whole catalogue. The filter tokens decide both the filter and the
 * extra field bands the query asks for; tokens that mean nothing add neither. A separate test
 * covers the playlist scope and the bands that facets bring in.
 */
#include "state/library/library_query_compiler.h"

#include "models/library_query/clip_query.h"
#include "models/library_query/facet_request.h"
#include "state/library/compiled_library_query.h"
#include "state/library/library_filter_store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Every row expects at least these bands; a filter may add one at the end.
const char* const kBaseBands = R"(["identity","readiness","curation","metrics"])";

struct CompileCase {
    const char* name;
    QStringList tokens;
    bool hideHiddenByDefault;
    const char* filters;  // the compact "filters" JSON, or null for no filter
    // The expected bands as compact JSON, in order.
    const char* fields;
    QString search = {};
};

class LibraryQueryCompilerTable : public ::testing::TestWithParam<CompileCase> {};

TEST_P(LibraryQueryCompilerTable, CompilesTokensIntoFilterAndBands)
{
    const CompileCase& row = GetParam();
    LibraryFilterStore filters;
    // A toggle switches an active token off again, so a row must not list the same token twice.
    for (const QString& token : row.tokens)
        filters.toggleFilter(token);
    filters.setSearchText(row.search);

    const ClipQuery query =
        LibraryQueryCompiler(row.hideHiddenByDefault).compile(filters, {}, QueryScope::catalog(), QuerySort::titleAsc).query;

    const OrderedJson json = query.toJson();
    // Without a filter the key must be missing, not null. The message reads `json["filters"]` only
    // when the check fails, and so only when the key exists. The texts match by key order too,
    // since the JSON keeps the order of insertion.
    if (row.filters)
        EXPECT_EQ(json.value("filters", OrderedJson()).dump(), row.filters);
    else
        EXPECT_FALSE(json.contains("filters")) << json["filters"].dump();
    EXPECT_EQ(json["fields"].dump(), row.fields);
    EXPECT_EQ(json["sort"].dump(), R"([{"field":"title","direction":"asc","unknown":"last"}])");
}

// Values of one axis are pooled and sorted: `genre:pop` and `genre:jazz` give `["jazz","pop"]`,
// and a bare `genre` adds a "known" alternative beside them. Different axes are joined with
// `all_of`, where the hidden rule stands before the genre even if its token came later. `bpm:-90`
// has no lower end and gives only `max` 90, while `120-90` gives nothing at all. An unknown hidden
// value keeps the default instead of listing everything. Search text is trimmed, and its quote is
// escaped inside one JSON string.
INSTANTIATE_TEST_SUITE_P(
    Tokens, LibraryQueryCompilerTable,
    ::testing::Values(
        CompileCase{"no_tokens", {}, false, nullptr, kBaseBands},
        CompileCase{"genre_value_adds_genre_band", {"genre:rock"}, false,
                    R"({"one_of":"genre_top1","values":["rock"],"unknown":"exclude"})",
                    R"(["identity","readiness","curation","metrics","genre"])"},
        CompileCase{"energy_adds_scalars_band", {"energy:low"}, false,
                    R"({"range":"arousal","unknown":"exclude","max":0.35})",
                    R"(["identity","readiness","curation","metrics","scalars"])"},
        CompileCase{"bare_genre_and_pooled_values", {"genre:pop", "genre", "genre:jazz"}, false,
                    R"({"any_of":[{"known":"genre_top1"},{"one_of":"genre_top1","values":["jazz","pop"],"unknown":"exclude"}]})",
                    R"(["identity","readiness","curation","metrics","genre"])"},
        CompileCase{"inverted_range_gives_nothing", {"bpm:120-90"}, false, nullptr, kBaseBands},
        CompileCase{"word_range_gives_nothing", {"bpm:fast"}, false, nullptr, kBaseBands},
        CompileCase{"hidden_left_out_by_default", {}, true, R"({"is":"hidden","value":false,"unknown":"exclude"})",
                    kBaseBands},
        CompileCase{"hidden_only_before_genre", {"genre:rock", "hidden:only"}, true,
                    R"({"all_of":[{"is":"hidden","value":true,"unknown":"exclude"},{"one_of":"genre_top1","values":["rock"],"unknown":"exclude"}]})",
                    R"(["identity","readiness","curation","metrics","genre"])"},
        CompileCase{"hidden_show_lists_both", {"hidden:show"}, true, nullptr, kBaseBands},
        CompileCase{"unrecognised_hidden_value_keeps_the_default", {"hidden:sometimes"}, true,
                    R"({"is":"hidden","value":false,"unknown":"exclude"})", kBaseBands},
        CompileCase{"search_is_one_json_value", {"bpm:-90"}, false,
                    R"({"all_of":[{"text":"\"); drop table","unknown":"exclude"},{"range":"bpm","unknown":"exclude","max":90.0}]})",
                    kBaseBands, QStringLiteral("  \"); drop table  ")},
        CompileCase{"blank_search_and_inert_tokens_give_nothing", {"vocals", "lyrics", "mood:sleepy"}, false, nullptr,
                    kBaseBands, QStringLiteral("   ")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LibraryQueryCompilerTest, AScopePlaylistNarrowsOnlyACatalogueScope)
{
    LibraryFilterStore filters;
    // The name has spaces around it to show that it is trimmed; the clip id in the set does not
    // appear in the query's scope.
    filters.setScopePlaylist(QStringLiteral(" Party "), QSet<QString>{QStringLiteral("a")});
    const LibraryQueryCompiler compiler(false);
    // No filter token is set, so the extra `scalars` band below can only come from this facet on
    // `key`.
    const std::vector<FacetRequest> facets{FacetRequest::counts(QStringLiteral("key"))};

    // The catalogue scope turns into the playlist, and its excluded clip x is carried over.
    const ClipQuery narrowed =
        compiler.compile(filters, facets, QueryScope::catalog({QStringLiteral("x")}), QuerySort::defaultOrder).query;
    EXPECT_EQ(narrowed.toJson()["scope"].dump(), R"({"kind":"playlist","name":"Party","exclude_clip_ids":["x"]})");
    EXPECT_EQ(narrowed.toJson()["fields"].dump(), R"(["identity","readiness","curation","metrics","scalars"])")
        << "a facet's field picks its band";

    // The scope already names a playlist, so the one set in the filters does not replace it.
    const ClipQuery kept =
        compiler.compile(filters, {}, QueryScope::playlist(QStringLiteral("Gym")), QuerySort::defaultOrder).query;
    EXPECT_EQ(kept.toJson()["scope"].dump(), R"({"kind":"playlist","name":"Gym"})");
}

}  // namespace
