/*
 * Checks the chain of counts that explains how a whole library narrows down to the songs that can
 * play next. JSON from the engine is decoded into a residency and a set of exclusion counts, which
 * join the app's own counts in a corpus, and the chain turns that corpus into ten ordered stages.
 * The decoders are tested first, then the rule that a stage has either a count or a reason for
 * lacking one, and last the whole chain. A missing key, a null and a number are kept apart
 * throughout, because each leads to a different text for the user.
 */
#include "app/models/model_json.h"

#include "models/pool/eligible_pool_chain.h"
#include "utils/argument_error.h"

#include <gtest/gtest.h>
#include <simdjson.h>

using ModelJson::parsed;

namespace {

// Expected where the engine did not report a key at all, as opposed to reporting it as null.
const QString kNotAvailableYet = QStringLiteral("Not available yet. Update Quorbel to see this.");
// Expected where an exclusion key is present but its count is null.
const QString kNotCountedYet = QStringLiteral("Not counted yet. No mix has started.");

// The document is destroyed on return, so the decoded value or error must own its data and not
// point into the JSON.
Expected<EligibleResidency, PoolWireException> residencyOf(std::string_view json)
{
    const JsonDocument document = parsed(json);
    return EligibleResidency::fromWire(document.root());
}

Expected<TierExclusionStages, PoolWireException> tiersOf(std::string_view json)
{
    const JsonDocument document = parsed(json);
    return TierExclusionStages::fromWire(document.root());
}

TEST(EligibleResidency, ReadsIntegralCountsAndTheSeededFlag)
{
    struct Case {
        const char* name;
        const char* json;
        EligibleResidency expected;
    };
    // The last member tells whether residency was reported, and it hangs on the resident_main key
    // alone. Without that key the vocals count of 4 is dropped too, while a null under it still
    // counts as reported. A whole real such as 12.0 reads as 12, a negative count passes
    // unchanged, and a seeded flag that is not a bool becomes none instead of an error.
    const Case cases[] = {
        {"not_an_object", "[12]", {}},
        {"null", "null", {}},
        {"no_resident_main", R"({"resident_vocals": 4, "seeded": true})", {}},
        {"integer_and_null", R"({"resident_main": 12, "resident_vocals": null, "seeded": false})",
         {12, std::nullopt, false, true}},
        {"integral_real", R"({"resident_main": 12.0, "resident_vocals": -3, "seeded": "yes"})",
         {12, -3, std::nullopt, true}},
        {"main_null_still_reported", R"({"resident_main": null})", {std::nullopt, std::nullopt, std::nullopt, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto residency = residencyOf(c.json);
        ASSERT_TRUE(residency.ok()) << residency.error().toString().toStdString();
        EXPECT_EQ(*residency, c.expected);
    }
    // Having no element at all reads the same as a reply that is not an object.
    EXPECT_EQ(EligibleResidency::fromWire(std::nullopt).value(), EligibleResidency{});
}

TEST(EligiblePoolCounts, ACountNeitherIntegralNorNullRaisesNamingTheKey)
{
    struct Case {
        const char* name;
        const char* json;
        bool tiers;
        QString message;
    };
    // The message gives the key, the kind found and the value. Text such as "12" is not converted,
    // and a valid first key does not hide a bad second one.
    const Case cases[] = {
        {"real_with_fraction", R"({"resident_main": 12.5})", false,
         "eligible.resident_main is not an integer or null (got real: 12.5)"},
        {"number_as_text", R"({"resident_main": "12"})", false,
         "eligible.resident_main is not an integer or null (got string: 12)"},
        {"vocals_bool", R"({"resident_main": 1, "resident_vocals": true})", false,
         "eligible.resident_vocals is not an integer or null (got boolean: true)"},
        {"tier_array", R"({"main_only_excluded": [2]})", true,
         "eligible.main_only_excluded is not an integer or null (got array: [2])"},
        {"tier_real", R"({"still_preparing_excluded": 0, "light_with_mashable_parts": 0.5})", true,
         "eligible.light_with_mashable_parts is not an integer or null (got real: 0.5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The error is read without asking ok() first, so each row added here has to be one that
        // fails to decode.
        const PoolWireException error = c.tiers ? tiersOf(c.json).error() : residencyOf(c.json).error();
        EXPECT_EQ(error.message(), c.message);
        EXPECT_EQ(error.toString(), QStringLiteral("PoolWireException: ") + c.message);
    }
}

TEST(TierExclusionStages, KeepsTheKeysPresentAndTheirCounts)
{
    const auto onlyMashable = tiersOf(R"({"resident_main": 3, "light_with_mashable_parts": 2})");
    ASSERT_TRUE(onlyMashable.ok());
    // Goes through every stage key, so a key wrongly marked as reported is caught as well as the
    // missing one. The resident_main in the input is not a stage key and must not matter.
    for (const TierStageKey key : kTierStageKeys)
        EXPECT_EQ(onlyMashable->reports(key), key == TierStageKey::lightWithMashableParts);
    EXPECT_EQ(onlyMashable->count(TierStageKey::lightWithMashableParts), 2);

    // A null count leaves the key reported but without a number, which differs from a key that was
    // not sent.
    const auto nullCount = tiersOf(R"({"still_preparing_excluded": null, "stem_features_excluded": 7.0})");
    ASSERT_TRUE(nullCount.ok());
    EXPECT_TRUE(nullCount->reports(TierStageKey::stillPreparing));
    EXPECT_EQ(nullCount->count(TierStageKey::stillPreparing), std::nullopt);
    EXPECT_EQ(nullCount->count(TierStageKey::stemFeatures), 7);

    EXPECT_TRUE(tiersOf(R"({"resident_main": 3})")->isEmpty());
    // The root here is a JSON string, which reads as no stages instead of an error.
    EXPECT_TRUE(tiersOf(R"("eligible")")->isEmpty());
}

TEST(PoolStage, RefusesABlankOrDoubleAnswer)
{
    struct Case {
        const char* name;
        std::optional<qint64> count;
        std::optional<QString> reason;
        const char* ending;  // empty: accepted
    };
    // An empty reason is no explanation when the count is missing, so that row is refused as
    // blank. Next to a count of 4 the same empty text still counts as a given reason, so that row
    // is refused for having both.
    const Case cases[] = {
        {"count_only", 4, std::nullopt, ""},
        {"reason_only", std::nullopt, "Loading.", ""},
        {"neither", std::nullopt, std::nullopt,
         " has no count and no unknownReason — an unexplained blank is exactly the dishonesty this surface removes"},
        {"empty_reason", std::nullopt, "",
         " has no count and no unknownReason — an unexplained blank is exactly the dishonesty this surface removes"},
        {"both", 4, "Loading.", " has both a count and an unknownReason — pick one"},
        {"count_and_empty_reason", 4, "", " has both a count and an unknownReason — pick one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Construction is wrapped in a lambda so that the constructor throws inside the check or
        // the try block below, not while the row is being set up.
        const auto build = [&c] {
            return PoolStage(PoolStageId::hidden, "Minus hidden songs", "", c.count, PoolLane::main, c.reason);
        };
        if (QString::fromUtf8(c.ending).isEmpty()) {
            EXPECT_NO_THROW(build());
            continue;
        }
        try {
            build();
            // Reached only when the constructor did not throw, which would otherwise let a bad row
            // pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const ArgumentError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("PoolStage PoolStageId.hidden") + QString::fromUtf8(c.ending));
        }
    }
}

class EligiblePoolChainTest : public ::testing::Test {
protected:
    // Takes the value without a check, so the JSON passed in must decode.
    static TierExclusionStages tiers(std::string_view json) { return tiersOf(json).value(); }

    // A corpus in which each of the ten stages has a count. Tests copy it and replace the part
    // they are about.
    static EligiblePoolChain::Corpus fullCorpus()
    {
        EligiblePoolChain::Corpus corpus;
        corpus.catalogCount = 500;
        corpus.mixReadyCount = 420;
        corpus.inPlaylistsCount = 300;
        // A stage refuses to hold both a count and a reason, so the chain has to drop this text,
        // since 300 is given above.
        corpus.inPlaylistsUnknownReason = "ignored when a count is given";
        corpus.hiddenCount = 12;
        corpus.residentNowCount = 288;
        corpus.withoutVocalsCount = 30;
        corpus.residency = residencyOf(R"({"resident_main": 288})").value();
        corpus.tiers = tiers(R"({"still_preparing_excluded": 5, "main_only_excluded": 6, "stem_features_excluded": 7,
                                 "metadata_unreadable_excluded": 1})");
        return corpus;
    }
};

TEST_F(EligiblePoolChainTest, StagesInOrderWithCountsAndNoReasons)
{
    const EligiblePoolChain chain = EligiblePoolChain::fromCorpus(fullCorpus());
    const QList<PoolStage>& stages = chain.stages();
    ASSERT_EQ(stages.size(), 10);
    // Listed in stage order: six counts from the corpus fields, then the four exclusion counts 5,
    // 6, 7 and 1.
    const std::optional<qint64> counts[] = {500, 420, 300, 12, 288, 30, 5, 6, 7, 1};
    for (qsizetype i = 0; i < stages.size(); ++i) {
        SCOPED_TRACE(i);
        // Ties the enum's numeric values to the display order, so inserting or moving a stage
        // means changing both, along with the counts above.
        EXPECT_EQ(stages[i].id(), PoolStageId(i));
        EXPECT_EQ(stages[i].count(), counts[i]);
        EXPECT_EQ(stages[i].unknownReason(), std::nullopt);
        // No stage has a note because the corpus leaves out light_with_mashable_parts.
        EXPECT_EQ(stages[i].note(), std::nullopt);
    }
    EXPECT_EQ(stages[3].label(), "Minus hidden songs");
    EXPECT_EQ(stages[3].kind(), PoolStageKind::excluded);
    EXPECT_EQ(stages[4].kind(), PoolStageKind::remainder);
    EXPECT_EQ(stages[7].lane(), PoolLane::vocal);
    // The headline figure equals the count of the resident stage, not a sum worked out from the
    // stages before it.
    EXPECT_EQ(chain.eligibleNow(), 288);
}

TEST_F(EligiblePoolChainTest, ReasonsForMissingCounts)
{
    // With no counts set, every stage must find a reason, or building it would throw.
    EligiblePoolChain::Corpus corpus;  // nothing known, residency not reported
    corpus.hiddenUnknownReason = "Hidden songs are still being counted.";
    corpus.withoutVocalsUnknownReason = "   ";  // blank: treated as no reason
    // One null key and several absent ones in the same reply: still preparing gets the "not
    // counted" text, while the other three exclusion stages get the "not available" one.
    corpus.tiers = tiers(R"({"still_preparing_excluded": null, "light_with_mashable_parts": 2})");
    const EligiblePoolChain chain = EligiblePoolChain::fromCorpus(corpus);

    // The fallback "none" makes a missing reason show up as a plain mismatch instead of an access
    // to an empty optional.
    const auto reason = [&chain](PoolStageId id) { return chain.stage(id).unknownReason().value_or("none"); };
    EXPECT_EQ(reason(PoolStageId::catalog), "Your library is still loading.");
    EXPECT_EQ(reason(PoolStageId::mixReady), "Your library is still loading.");
    EXPECT_EQ(reason(PoolStageId::inActivePlaylists), kNotAvailableYet);
    EXPECT_EQ(reason(PoolStageId::hidden), "Hidden songs are still being counted.");
    EXPECT_EQ(reason(PoolStageId::residentNow), kNotAvailableYet);
    EXPECT_EQ(reason(PoolStageId::instrumentalOnly), kNotAvailableYet);
    EXPECT_EQ(reason(PoolStageId::stillPreparing), kNotCountedYet);
    EXPECT_EQ(reason(PoolStageId::mainOnly), kNotAvailableYet);
    EXPECT_EQ(reason(PoolStageId::stemFeatures), kNotAvailableYet);
    EXPECT_EQ(reason(PoolStageId::metadataUnreadable), kNotAvailableYet);
    EXPECT_EQ(chain.eligibleNow(), std::nullopt);

    // Residency is now reported but has no number, so the reason changes from "not available" to
    // one about no mix having started.
    corpus.residency = residencyOf(R"({"resident_main": null})").value();
    EXPECT_EQ(EligiblePoolChain::fromCorpus(corpus).stage(PoolStageId::residentNow).unknownReason(),
              "Nothing is ready to play next until a mix starts.");
    // A reason supplied with the corpus wins over the one derived from residency.
    corpus.residentNowUnknownReason = "The engine is restarting.";
    EXPECT_EQ(EligiblePoolChain::fromCorpus(corpus).stage(PoolStageId::residentNow).unknownReason(),
              "The engine is restarting.");
}

TEST_F(EligiblePoolChainTest, MashablePartsNoteOnlyWhereTheStageCountsSongs)
{
    EligiblePoolChain::Corpus corpus = fullCorpus();
    // The 3 from light_with_mashable_parts appears only in the note of the main-only stage, which
    // has a count of 4. The neighbouring exclusion stages, with 0 and 2, stay without a note.
    corpus.tiers = tiers(R"({"light_with_mashable_parts": 3, "still_preparing_excluded": 0,
                             "main_only_excluded": 4, "stem_features_excluded": 2})");
    const EligiblePoolChain chain = EligiblePoolChain::fromCorpus(corpus);
    for (const PoolStage& stage : chain.stages()) {
        SCOPED_TRACE(poolStageIdText(stage.id()).toStdString());
        if (stage.id() == PoolStageId::mainOnly)
            EXPECT_EQ(stage.note(), "3 of them can still play under vocals from other songs.");
        else
            EXPECT_EQ(stage.note(), std::nullopt);
    }
}

}  // namespace
