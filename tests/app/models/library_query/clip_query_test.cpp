/*
 * Pins the exact JSON a clip query writes and the errors its parts raise when built wrongly.
 * Scopes, predicates, sorts, facets and pages are small values that a ClipQuery combines; they
 * write themselves in a fixed key order, so the tests compare whole strings. The identity form of
 * a query leaves out the page, which lets two pages of one result share an identity. Validation
 * happens on construction and on copying, with a ClipQueryError carrying a code and a sentence.
 */
#include "models/library_query/all_of_predicate.h"
#include "models/library_query/any_of_predicate.h"
#include "models/library_query/clip_query.h"
#include "models/library_query/clip_query_error.h"
#include "models/library_query/field_sort.h"
#include "models/library_query/is_predicate.h"
#include "models/library_query/known_predicate.h"
#include "models/library_query/one_of_predicate.h"
#include "models/library_query/range_predicate.h"
#include "models/library_query/rank_sort.h"
#include "models/library_query/text_predicate.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

namespace {

// A query needs at least one band, so this is the smallest valid projection for tests about
// something else.
const QStringList kIdentityBand{QStringLiteral("identity")};

// Builds a rank sort with one seed. The inner braces around the seed make a one-element array, and
// OrderedJson keeps seed_clip_ids ahead of mode, which the exact string comparison relies on.
QuerySortKeyPtr similarTo(const QString& seed)
{
    return std::make_shared<RankSort>(QStringLiteral("similar_to"),
                                      OrderedJson{{"seed_clip_ids", {JsonWriter::utf8(seed)}}, {"mode", "main"}});
}

// No policy for unknown values is given, so the written JSON shows the default, "unknown":"last".
QuerySortKeyPtr byField(const char* field)
{
    return std::make_shared<FieldSort>(QString::fromLatin1(field), SortDirection::asc);
}

std::string compact(const OrderedJson& json)
{
    return JsonWriter::compact(json);
}

}  // namespace

TEST(ClipQuery, LauncherQueryForPlaylistIsExactText)
{
    // Counts a playlist's mix-ready songs not marked non-lyrical.
    const ClipQuery query({
        .fields = kIdentityBand,
        .scope = QueryScope::playlist(QStringLiteral("Road \"Trip\" ")),
        .filters = std::make_shared<AllOfPredicate>(std::vector<QueryPredicatePtr>{
            std::make_shared<IsPredicate>(QStringLiteral("is_mix_ready"), true, UnknownPolicy::exclude),
            std::make_shared<IsPredicate>(QStringLiteral("is_non_lyrical"), false, UnknownPolicy::include),
        }),
        .page = QueryPage(0),
    });

    // The quotes in the name are escaped and its trailing space survives. QueryPage takes the
    // limit first, so QueryPage(0) writes offset 0 and limit 0. Sort and facets were not set and
    // leave no empty keys behind.
    EXPECT_EQ(query.toCanonicalJson(),
              QStringLiteral(R"({"query_version":1,"scope":{"kind":"playlist","name":"Road \"Trip\" "},)"
                             R"("fields":["identity"],"filters":{"all_of":[)"
                             R"({"is":"is_mix_ready","value":true,"unknown":"exclude"},)"
                             R"({"is":"is_non_lyrical","value":false,"unknown":"include"}]},)"
                             R"("page":{"offset":0,"limit":0}})"));
    EXPECT_EQ(query.toString(), QStringLiteral("ClipQuery(") + query.toCanonicalJson() + QStringLiteral(")"));
}

// Key order is part of the contract: the sort and facets set here appear on either side of the
// page, whatever order the parts were given in.
TEST(ClipQuery, FullQueryKeepsKeyOrderAndIdentityIgnoresPage)
{
    const ClipQuery query({
        .fields = {QStringLiteral("identity"), QStringLiteral("metrics")},
        .scope = QueryScope::catalog({QStringLiteral("skip-me")}),
        .facets = {FacetRequest::counts(QStringLiteral("key")), FacetRequest::histogram(QStringLiteral("bpm"), 24)},
        .filters = std::make_shared<KnownPredicate>(QStringLiteral("key")),
        .page = QueryPage(50, 100),
        .sort = {similarTo(QStringLiteral("seed")), byField("title")},
    });

    // QueryPage(50, 100) is limit 50 and offset 100, but the offset is written first. The rank
    // sort defaults to descending, and just the histogram facet has bins.
    EXPECT_EQ(JsonWriter::compact(query.toJson()),
              R"({"query_version":1,"scope":{"kind":"catalog","exclude_clip_ids":["skip-me"]},)"
              R"("fields":["identity","metrics"],"filters":{"known":"key"},)"
              R"("sort":[{"rank":"similar_to","params":{"seed_clip_ids":["seed"],"mode":"main"},"direction":"desc"},)"
              R"({"field":"title","direction":"asc","unknown":"last"}],)"
              R"("page":{"offset":100,"limit":50},)"
              R"("facets":[{"field":"key","kind":"counts","self_excluding":true},)"
              R"({"field":"bpm","kind":"histogram","self_excluding":true,"bins":24}]})");

    // Moving the offset from 100 to 150 changes the canonical JSON but not the identity.
    const ClipQuery nextPage = query.copyWith({.page = QueryPage(50, 150)});
    EXPECT_EQ(nextPage.identityJson(), query.identityJson());
    EXPECT_FALSE(query.identityJson().contains(QStringLiteral("\"page\"")));
    EXPECT_NE(nextPage.toCanonicalJson(), query.toCanonicalJson());
    // The filters and sort carry over; a page given beside clearPage is dropped.
    const ClipQuery unpaged = query.copyWith({.clearPage = true, .page = QueryPage(5)});
    EXPECT_FALSE(unpaged.page().has_value());
    // Without a page there is nothing for the identity to leave out, so the two forms are the same
    // text.
    EXPECT_EQ(unpaged.toCanonicalJson(), query.identityJson());
}

// Each row builds one part by itself, so a change in its wire shape shows up under that row's
// name.
TEST(ClipQuery, PartsWriteTheirDocumentedShapes)
{
    struct Case {
        const char* name;
        // A function rather than a finished value, so the part is built inside the loop, under the
        // row's trace.
        std::function<OrderedJson()> build;
        std::string json;
    };
    const Case cases[] = {
        {"clip_ids scope without exclusions",
         [] { return QueryScope::clipIds({QStringLiteral("a - b")}).toJson(); },
         R"({"kind":"clip_ids","clip_ids":["a - b"]})"},
        {"exclusions replaced on a playlist",
         [] {
             // The new exclusions replace the old ones instead of joining them: x is gone and just
             // y is written.
             return QueryScope::playlist(QStringLiteral("P"), {QStringLiteral("x")})
                 .withExcludedClipIds({QStringLiteral("y")})
                 .toJson();
         },
         R"({"kind":"playlist","name":"P","exclude_clip_ids":["y"]})"},
        {"range with only a max",
         [] { return RangePredicate(QStringLiteral("bpm"), std::nullopt, 128).toJson(); },
         R"({"range":"bpm","unknown":"exclude","max":128.0})"},
        {"range with equal bounds",
         [] { return RangePredicate(QStringLiteral("bpm"), 100, 100).toJson(); },
         R"({"range":"bpm","unknown":"exclude","min":100.0,"max":100.0})"},
        {"text keeps its spaces",
         [] { return TextPredicate(QStringLiteral("  night  ")).toJson(); },
         R"({"text":"  night  ","unknown":"exclude"})"},
        {"text over named fields",
         [] { return TextPredicate(QStringLiteral("x"), {QStringLiteral("title")}).toJson(); },
         R"({"text":"x","unknown":"exclude","fields":["title"]})"},
        {"one_of keeps texts and numbers apart",
         [] {
             // The kinds of the values survive: the qint64 is written as 5 and the double as 1.5,
             // while the text stays quoted. Range bounds differ, since a whole 128 is written
             // there as 128.0.
             return OneOfPredicate(QStringLiteral("key"), {QStringLiteral("C"), qint64(5), 1.5}).toJson();
         },
         R"({"one_of":"key","values":["C",5,1.5],"unknown":"exclude"})"},
        {"any_of", [] {
             return AnyOfPredicate({std::make_shared<KnownPredicate>(QStringLiteral("genre_top1"))}).toJson();
         },
         R"({"any_of":[{"known":"genre_top1"}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compact(c.build()), c.json);
    }
}

// Collects field names through nested groups. Both bpm mentions count once, and the last text
// predicate names no fields and so adds none, leaving bpm, key and title.
TEST(ClipQuery, FieldsOfFilterTreeAreTheUnionOfItsLeaves)
{
    const AllOfPredicate tree({
        std::make_shared<RangePredicate>(QStringLiteral("bpm"), 90, std::nullopt),
        std::make_shared<AnyOfPredicate>(std::vector<QueryPredicatePtr>{
            std::make_shared<KnownPredicate>(QStringLiteral("key")),
            std::make_shared<TextPredicate>(QStringLiteral("x"), QStringList{QStringLiteral("title"), QStringLiteral("bpm")}),
        }),
        std::make_shared<TextPredicate>(QStringLiteral("y")),
    });
    EXPECT_EQ(tree.fields(), (QSet<QString>{QStringLiteral("bpm"), QStringLiteral("key"), QStringLiteral("title")}));
}

// The sentences are compared in full, so rewording an error means changing its row here too.
TEST(ClipQuery, MalformedPartsAreRefusedWithCodeAndSentence)
{
    struct Case {
        const char* name;
        // Constructs the bad part and discards it; the throw is the result that matters.
        std::function<void()> build;
        const char* code;
        QString message;
    };
    // Shared by the rows that capture by reference. It is valid itself, so an error in those rows
    // comes from the other argument.
    const QueryScope catalog = QueryScope::catalog();
    // A few rows pin less obvious rules. Rank sorts are counted across the whole list, so a field
    // sort between two of them still gives 2. With limit and offset both -1, the offset is the one
    // reported. An empty band list passed to copyWith is a replacement, not a request to keep the
    // old bands, and is refused like one given at construction.
    const Case cases[] = {
        {"two rank sorts",
         [&] {
             ClipQuery({.fields = kIdentityBand, .scope = catalog,
                        .sort = {similarTo("a"), byField("bpm"), similarTo("b")}});
         },
         "multiple_rank_sorts", QStringLiteral("at most one rank sort per query; got 2")},
        {"negative offset", [] { QueryPage(10, -1); }, "invalid_page",
         QStringLiteral("page.offset must be a non-negative integer")},
        {"offset named first when both are negative", [] { QueryPage(-1, -1); }, "invalid_page",
         QStringLiteral("page.offset must be a non-negative integer")},
        {"negative limit", [] { QueryPage(-1); }, "invalid_page",
         QStringLiteral("page.limit must be a non-negative integer")},
        {"zero bins", [] { FacetRequest::histogram(QStringLiteral("bpm"), 0); }, "invalid_facet",
         QStringLiteral("histogram facet on 'bpm' requires a positive integer 'bins'")},
        {"impossible range", [] { RangePredicate(QStringLiteral("bpm"), 120, 100); }, "malformed_predicate",
         QStringLiteral("range(bpm) has min 120.0 > max 100.0 — it can never match")},
        {"unbounded range", [] { RangePredicate(QStringLiteral("bpm"), std::nullopt, std::nullopt); },
         "malformed_predicate",
         QStringLiteral("range(bpm) needs at least one of min/max — an unbounded range matches everything, "
                        "which is never a filter")},
        {"no bands", [&] { ClipQuery({.fields = {}, .scope = catalog}); }, "unknown_band",
         QStringLiteral("a query must name at least one projection band")},
        {"no bands through copyWith",
         [&] { (void)(ClipQuery({.fields = kIdentityBand, .scope = catalog}).copyWith({.fields = QStringList()})); },
         "unknown_band", QStringLiteral("a query must name at least one projection band")},
        {"blank playlist name", [] { QueryScope::playlist(QStringLiteral("   ")); }, "invalid_scope",
         QStringLiteral("scope kind 'playlist' requires a non-empty name")},
        {"empty clip id list", [] { QueryScope::clipIds({}); }, "invalid_scope",
         QStringLiteral("scope kind 'clip_ids' requires a non-empty clip_ids list")},
        {"empty id in clip ids", [] { QueryScope::clipIds({QStringLiteral("a"), QString()}); }, "invalid_scope",
         QStringLiteral("clip_ids must be non-empty strings")},
        {"empty excluded id", [] { QueryScope::catalog({QString()}); }, "invalid_scope",
         QStringLiteral("exclude_clip_ids must be non-empty strings")},
        {"empty id in replaced exclusions", [&] { (void)catalog.withExcludedClipIds({QString()}); }, "invalid_scope",
         QStringLiteral("exclude must be non-empty strings")},
        {"empty all_of", [] { AllOfPredicate({}); }, "malformed_predicate",
         QStringLiteral("all_of requires at least one child")},
        {"empty any_of", [] { AnyOfPredicate({}); }, "malformed_predicate",
         QStringLiteral("any_of requires at least one child")},
        {"empty one_of", [] { OneOfPredicate(QStringLiteral("key"), {}); }, "malformed_predicate",
         QStringLiteral("one_of(key) requires a non-empty values list")},
        {"blank text", [] { TextPredicate(QStringLiteral("  ")); }, "malformed_predicate",
         QStringLiteral("text() requires a non-empty query string")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.build();
            // Nonfatal, so a row that fails to throw is recorded and the remaining rows still run.
            ADD_FAILURE() << "no ClipQueryError";
        } catch (const ClipQueryError& error) {
            EXPECT_EQ(error.code(), QString::fromLatin1(c.code));
            EXPECT_EQ(error.message(), c.message);
            // Both placeholders are filled in one call, so a percent sequence inside the message
            // could not be mistaken for a second placeholder.
            EXPECT_EQ(error.toString(), QStringLiteral("ClipQueryError(%1): %2").arg(c.code, c.message));
        }
    }
}

// The accepted side of the limits above: zero is a valid limit and offset, and one rank sort may
// stand among several field sorts without having to come first.
TEST(ClipQuery, BoundaryValuesAreAccepted)
{
    EXPECT_NO_THROW(QueryPage(0, 0));
    EXPECT_NO_THROW(ClipQuery({.fields = kIdentityBand,
                               .scope = QueryScope::catalog(),
                               .sort = {byField("bpm"), similarTo("s"), byField("title"), byField("key")}}));
}
