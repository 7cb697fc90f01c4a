/*
 * Checks which pushed scan messages are accepted as progress events and how loosely their other
 * members are read. A table decides acceptance alone, and a separate test looks at the values of
 * one accepted event.
 */
#include "models/onboarding/scan_progress_event.h"

#include "support/parsed_json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The name ends up in the generated test name, so it must be unique and free of spaces and
// punctuation other than underscores.
struct ScanEventRead {
    const char* name;
    const char* json;
    bool isEvent;
};

class ScanProgressEventReads : public ::testing::TestWithParam<ScanEventRead> {};

// Only the id and the stage decide whether a push is an event at all; any
// other member of the wrong kind reads as absent or zero.
TEST_P(ScanProgressEventReads, NeedsATextIdAndStageOnly)
{
    const TestSupport::ParsedJson json(GetParam().json);
    EXPECT_EQ(ScanProgressEvent::fromJson(json.object()).has_value(), GetParam().isEvent);
}

// The last row has a text index and an array total, yet stays an event because its id and stage
// are both text.
INSTANTIATE_TEST_SUITE_P(
    Pushes, ScanProgressEventReads,
    ::testing::Values(ScanEventRead{"complete", R"({"progress_event_id":"p1","stage":"progress"})", true},
                      ScanEventRead{"no_id", R"({"stage":"progress"})", false},
                      ScanEventRead{"id_as_number", R"({"progress_event_id":7,"stage":"progress"})", false},
                      ScanEventRead{"no_stage", R"({"progress_event_id":"p1"})", false},
                      ScanEventRead{"stage_null", R"({"progress_event_id":"p1","stage":null})", false},
                      ScanEventRead{"counts_of_the_wrong_kind",
                                    R"({"progress_event_id":"p1","stage":"progress","index":"2","total":[9]})", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScanProgressEventTest, CountsTruncateRealsAndReadOtherKindsAsZero)
{
    // The index 3.9 is cut to 3 rather than rounded to 4, and the text "9" is not parsed but gives
    // 0. A null localizable still yields a value, 0, whereas the file, which has no key here,
    // yields none.
    const TestSupport::ParsedJson json(
        R"({"progress_event_id":"p1","stage":"localize_progress","index":3.9,"total":"9","localizable":null,"clip_id":"c1"})");
    const std::optional<ScanProgressEvent> event = ScanProgressEvent::fromJson(json.object());
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->index, 3);
    EXPECT_EQ(event->total, 0);
    EXPECT_EQ(event->localizable, 0) << "a present key counts, null as zero";
    EXPECT_FALSE(event->file.has_value());
}

}  // namespace
