/*
 * Checks how much of a mix is already decided ahead of the playhead, how that time is written out,
 * and how a tempo target is read from a reply. Each test walks a table of rows and compares whole
 * values, so a row pins the number, the missing value and the explanation together. The horizon
 * rows build their sections with a small helper, while the tempo rows go through the JSON parser.
 */
#include "app/models/model_json.h"

#include "models/mix/commit_horizon.h"
#include "models/mix/target_bpm_reading.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

namespace {

// Sets position, length in downbeats and tempo, and leaves the other fields at their defaults.
MixSegmentView section(double start, double downbeats, double bpm)
{
    MixSegmentView segment;
    segment.startDownbeat = start;
    segment.downbeats = downbeats;
    segment.bpm = bpm;
    return segment;
}

TEST(CommitHorizon, FromTimeline)
{
    // The sections join without gaps: 0 to 8, 8 to 24 and 24 to 32.
    const QList<MixSegmentView> timeline{section(0, 8, 120), section(8, 16, 120), section(24, 8, 60)};
    struct Case {
        const char* name;
        bool playheadKnown;
        QList<MixSegmentView> segments;
        double playhead;
        CommitHorizon expected;
    };
    // Expected values are the sections after the current one, the seconds left, and a reason when
    // something is unknown. A downbeat lasts four beats, so 2 s at 120 BPM: from 2.0 the first row
    // has 6 downbeats (12 s) plus 16 (32 s), which makes 44 s. A section excludes its own end, so
    // 32.0 is already outside the timeline. A zero tempo ahead loses the seconds but keeps the
    // count.
    const Case cases[] = {
        {"inside_the_first", true, {section(0, 8, 120), section(8, 16, 120)}, 2.0, {1, 44.0, std::nullopt}},
        // 16 s + 32 s + 8 downbeats at 60 BPM (32 s)
        {"three_sections", true, timeline, 0.0, {2, 80.0, std::nullopt}},
        {"on_a_section_end_belongs_to_the_next", true, timeline, 8.0, {1, 64.0, std::nullopt}},
        {"zero_tempo_ahead", true, {section(0, 8, 120), section(8, 16, 0), section(24, 8, 120)}, 2.0,
         {2, std::nullopt,
          "One of the sections came without a usable tempo, so its length cannot be converted to time."}},
        {"zero_tempo_behind_is_harmless", true, {section(0, 8, 0), section(8, 16, 120)}, 10.0,
         {0, 28.0, std::nullopt}},
        {"no_segments", true, {}, 0.0,
         {std::nullopt, std::nullopt, "No mix timeline has arrived yet, so there is nothing to measure."}},
        {"playhead_unknown", false, timeline, 2.0,
         {std::nullopt, std::nullopt, "The playhead position has not arrived yet."}},
        {"past_the_end", true, timeline, 32.0,
         {std::nullopt, std::nullopt,
          "The playhead is outside every section of the known timeline, so how much is already decided is "
          "unknown."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommitHorizon::fromTimeline(c.playheadKnown, c.segments, c.playhead), c.expected);
    }
}

TEST(CommitHorizon, FormatSeconds)
{
    // Seconds are rounded before they are split into minutes, so 59.5 becomes 60 and reads "1m
    // 0s", never "0m 60s". Minutes do not roll over into hours.
    const std::pair<std::optional<double>, const char*> cases[] = {
        {std::nullopt, "unknown"}, {0.0, "0s"},      {59.4, "59s"},     {59.5, "1m 0s"},
        {60.0, "1m 0s"},           {125.4, "2m 5s"}, {3600.0, "60m 0s"},
    };
    for (const auto& [seconds, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CommitHorizon::formatSeconds(seconds), text);
    }
}

TEST(TargetBpmReading, FromResponse)
{
    struct Case {
        const char* reply;
        TargetBpmReading expected;
        bool isAuto;
        const char* text;
    };
    // Without a text mode, a numeric target means "fixed" and anything else means "auto"; the text
    // "124" is not taken as a number. An unfamiliar mode such as "follow" is kept as it came and
    // still counts as auto.
    const Case cases[] = {
        {R"({"status": "success", "target_bpm": 124})", {"fixed", 124.0}, false,
         "TargetBpmReading(mode: fixed, bpm: 124.0)"},
        {R"({"mode": "auto", "target_bpm": 122.5})", {"auto", 122.5}, true, "TargetBpmReading(mode: auto, bpm: 122.5)"},
        {R"({"target_bpm": "124"})", {"auto", std::nullopt}, true, "TargetBpmReading(mode: auto, bpm: null)"},
        {R"({"mode": 1, "target_bpm": null})", {"auto", std::nullopt}, true, "TargetBpmReading(mode: auto, bpm: null)"},
        {R"({"mode": "follow", "target_bpm": 90})", {"follow", 90.0}, true,
         "TargetBpmReading(mode: follow, bpm: 90.0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        const JsonDocument document = ModelJson::parsed(c.reply);
        const TargetBpmReading reading = TargetBpmReading::fromResponse(document.root());
        EXPECT_EQ(reading, c.expected);
        EXPECT_EQ(reading.isAuto(), c.isAuto);
        EXPECT_EQ(reading.toString(), c.text);
    }
}

}  // namespace
