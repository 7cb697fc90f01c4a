/*
 * Decodes pushed window states and folds them into a report that holds one entry per window
 * context. Applying a degraded state adds or replaces that window's entry, and a cleared state
 * removes it. The report's answers, exhausted and unwindowed, are then drawn from the entries
 * left.
 */
#include "models/engine/acs_window_report.h"
#include "utils/engine_excerpt.h"
#include "utils/json_document.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

namespace {

// Unwraps the root as an object without checking, so the JSON passed in must be an object.
std::optional<AcsWindowState> stateOf(std::string_view json)
{
    const JsonDocument document = JsonDocument::parse(json);
    EXPECT_TRUE(document.ok());
    return AcsWindowState::fromPush(document.root().get_object().value_unsafe());
}

TEST(AcsWindowReportTest, PushDecodesOnlyWithABooleanDegraded)
{
    EXPECT_FALSE(stateOf(R"({"event":"acs_degraded","degraded":"true","context":"main"})"));
    // An empty context prints as "(unnamed window)". The integer 12 is read, but 4.0 is a real
    // number and leaves windowTarget null.
    const auto state = stateOf(R"({"degraded":true,"context":"","cause":"zero_residents","pool_size":12,"window_target":4.0,"seeded":null})");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->toString(), QStringLiteral("AcsWindowState((unnamed window), degraded: true, cause: zero_residents, "
                                                "window: null, seeded: null, poolSize: 12, windowTarget: null, poolExhausted: null)"));
}

TEST(AcsWindowReportTest, TextFormCutsTheEnginesLongTexts)
{
    // 3 << 20 is 3,145,728 characters per text, far more than a log entry should carry.
    const std::string huge(3 << 20, 'c');
    const auto state = stateOf(R"({"degraded":true,"context":")" + huge + R"(","cause":")" + huge + R"(","window":")" + huge + R"("})");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->context.size(), qsizetype(huge.size())) << "the window's key stays whole";
    // Each long text is cut on its own, so the fields after it still appear in the text form.
    const QString cut = QString(EngineExcerpt::kMaxChars, u'c') + EngineExcerpt::kCutMarker;
    EXPECT_EQ(state->toString(), QStringLiteral("AcsWindowState(") + cut + QStringLiteral(", degraded: true, cause: ") + cut
                                     + QStringLiteral(", window: ") + cut
                                     + QStringLiteral(", seeded: null, poolSize: null, windowTarget: null, poolExhausted: null)"));
}

TEST(AcsWindowReportTest, AppliedStatesKeepTheirPlaceAndClearedOnesLeave)
{
    // The pool is exhausted but seeded is false, and that keeps this window from counting as
    // exhausted.
    const auto main = stateOf(R"({"degraded":true,"context":"main","pool_exhausted":true,"seeded":false})");
    const auto vocals = stateOf(R"({"degraded":true,"context":"vocals","cause":"zero_residents"})");
    // Same window without the seeded key: unknown is not the same as false, so now it does count.
    const auto mainAgain = stateOf(R"({"degraded":true,"context":"main","pool_exhausted":true})");
    const auto vocalsCleared = stateOf(R"({"degraded":false,"context":"vocals"})");

    AcsWindowReport report = AcsWindowReport().applied(*main).applied(*vocals);
    EXPECT_FALSE(report.exhausted()) << "a window known to be unseeded is not exhausted";
    ASSERT_TRUE(report.unwindowed());
    EXPECT_EQ(report.unwindowed()->context, QStringLiteral("vocals"));

    // Replaces main in place: there are still two windows and main stays first, not moved behind
    // vocals.
    report = report.applied(*mainAgain);
    ASSERT_EQ(report.windows().size(), 2U);
    EXPECT_EQ(report.windows()[0].first, QStringLiteral("main"));
    ASSERT_TRUE(report.exhausted());

    // Clearing a window twice is harmless; the second pass finds no vocals entry and leaves main
    // alone.
    report = report.applied(*vocalsCleared).applied(*vocalsCleared);
    ASSERT_EQ(report.windows().size(), 1U);
    EXPECT_FALSE(report.unwindowed());
}

}  // namespace
