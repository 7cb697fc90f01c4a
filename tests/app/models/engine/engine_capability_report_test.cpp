/*
 * Turns capability replies into a report of the probe's phase, the degraded capabilities and the
 * separation placement. A reply with none of these in usable form gives no report at all.
 * Malformed entries in the degraded list are kept under the name "unknown", so a problem the
 * engine sent isn't lost. The phase decides whether degradation is reported, and the distinct
 * capability names choose the banner's wording.
 */
#include "models/engine/engine_capability_report.h"
#include "utils/json_document.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

namespace {

// The root is taken as an object unchecked, so each reply given here must be one.
std::optional<EngineCapabilityReport> reportOf(std::string_view json)
{
    const JsonDocument document = JsonDocument::parse(json);
    EXPECT_TRUE(document.ok());
    return EngineCapabilityReport::fromCapabilitiesReply(document.root().get_object().value_unsafe());
}

TEST(EngineCapabilityReportTest, ReplyWithoutCapabilityKeysGivesNoReport)
{
    EXPECT_FALSE(reportOf(R"({"status":"success","needs_library_onboarding":false})"));
    // All three keys are there but unusable: a text for the list, a number for the phase, and a
    // placement without a reason.
    EXPECT_FALSE(reportOf(R"({"degraded_capabilities":"none","capability_probe":7,"separation_placement":{"code":"x"}})"));
}

TEST(EngineCapabilityReportTest, DecodesEntriesPhaseAndPlacement)
{
    // The list mixes a full entry, one with just a name, a bare text and one with an empty name.
    // All four must come out, in the same order.
    const auto report = reportOf(R"({"capability_probe":"complete","degraded_capabilities":[
        {"capability":"stem_separation","module":"demucs","error":"cuda"},
        {"capability":"speech_to_text"},
        "oops",
        {"capability":""}],
        "separation_placement":{"code":"local_gpu","reason":"  fast  "}})");
    ASSERT_TRUE(report);
    ASSERT_EQ(report->degraded.size(), 4U);
    EXPECT_EQ(report->degraded[0], (DegradedCapability{"stem_separation", "demucs", "cuda"}));
    // A missing module reads as empty, but a missing error gets a readable text in its place.
    EXPECT_EQ(report->degraded[1], (DegradedCapability{"speech_to_text", "", "no error text reported"}));
    EXPECT_EQ(report->degraded[2], (DegradedCapability{"unknown", "", "malformed degraded_capabilities entry: oops"}));
    EXPECT_EQ(report->degraded[3].capability, QStringLiteral("unknown"));
    // An empty name makes the entry malformed, and its JSON is quoted in the error.
    EXPECT_TRUE(report->degraded[3].error.startsWith(QStringLiteral("malformed degraded_capabilities entry: {")));
    // The blanks around "fast" are trimmed.
    EXPECT_EQ(report->separationPlacement, (SeparationPlacement{"local_gpu", "fast"}));
    EXPECT_TRUE(report->reportsDegradation());
    // The text form gives the phase and the entries but leaves the placement out.
    EXPECT_EQ(report->toString(),
              QStringLiteral("EngineCapabilityReport(phase: complete, degraded: [DegradedCapability(stem_separation via "
                             "demucs: cuda), DegradedCapability(speech_to_text via : no error text reported), "
                             "DegradedCapability(unknown via : malformed degraded_capabilities entry: oops), "
                             "DegradedCapability(unknown via : malformed degraded_capabilities entry: {\"capability\":\"\"})])"));
}

// Two degraded entries don't count while the probe is still running. A phase alone is enough for a
// report, with an empty list.
TEST(EngineCapabilityReportTest, OnlyACompleteProbeReportsDegradation)
{
    const auto running = reportOf(R"({"capability_probe":"running","degraded_capabilities":[{"capability":"a"},{"capability":"b"}]})");
    const auto probeOnly = reportOf(R"({"capability_probe":"running"})");
    const auto blankReason = reportOf(R"({"separation_placement":{"code":"local_gpu","reason":"   "}})");
    ASSERT_TRUE(running && probeOnly);
    EXPECT_FALSE(running->reportsDegradation());
    EXPECT_TRUE(probeOnly->degraded.empty());
    EXPECT_EQ(probeOnly->phase, QStringLiteral("running"));
    EXPECT_FALSE(blankReason) << "a reason of spaces only gives no placement, and then nothing is left";
}

struct WordingCase {
    const char* name;
    std::vector<const char*> capabilities;
    const char* banner;
};

TEST(EngineCapabilityReportTest, TheBannerWordsTheDistinctDegradedCapabilities)
{
    // Used when no single capability can be named: with an empty list, and with two or more
    // different names.
    const char* const general = "Some parts of Quorbel aren't working on this computer. Install Quorbel again to repair it.";
    // Repeats count once, so stem_separation given twice still gets its own wording, while stems
    // and lyrics together get the general one.
    const WordingCase cases[] = {
        {"none", {}, general},
        {"stems_twice", {"stem_separation", "stem_separation"},
         "Preparing songs for mashups isn't working on this computer. Install Quorbel again to repair it."},
        {"lyrics", {"speech_to_text"},
         "Getting lyrics isn't working on this computer. Install Quorbel again to repair it."},
        {"stems_and_lyrics", {"stem_separation", "speech_to_text"}, general},
        {"three", {"speech_to_text", "stem_separation", "gpu_driver"}, general},
    };
    for (const WordingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled in directly rather than decoded, so the wording is tested apart from the JSON
        // rules.
        EngineCapabilityReport report;
        report.phase = QStringLiteral("complete");
        for (const char* capability : c.capabilities)
            report.degraded.push_back({QString::fromUtf8(capability), QString(), QStringLiteral("e")});
        EXPECT_EQ(report.degradedBannerText(), QString::fromUtf8(c.banner));
    }
}

}  // namespace
