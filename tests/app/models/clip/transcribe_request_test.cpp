/*
 * Follows one transcription request from pending through computing to completed, each step a copy
 * made by copyWith. The clock is virtual, so the start time in the JSON is exact.
 */
#include "models/clip/transcribe_request.h"
#include "platform/virtual_clock.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

TEST(TranscribeRequest, MovesThroughItsStatusesAndWritesMillisecondsRoundedDown)
{
    VirtualClock clock(0);
    // 1,999,900 microseconds are 1999.9 milliseconds. Rounding to nearest would write 2000, so the
    // expected 1999 proves that the fraction is dropped.
    clock.advanceUs(1'999'900);
    const TranscribeRequest pending = TranscribeRequest::pending(QStringLiteral("A - B"), clock);
    // Compares the whole text, which pins the key order and requires unset fields to be written as
    // null rather than left out.
    EXPECT_EQ(JsonWriter::compact(pending.toJson()),
              R"({"clip_id":"A - B","status":"pending","start_time_ms":1999,"progress_event_id":null,)"
              R"("transcript_path":null,"n_lines":null,"n_words":null,"detected_language":null,)"
              R"("cache_hit":null,"error_message":null})");

    const TranscribeRequest computing =
        pending.copyWith(TranscribeStatus::computing, {.progressEventId = QStringLiteral("p1")});
    const TranscribeRequest completed = computing.copyWith(
        TranscribeStatus::completed, {.cacheHit = false, .nLines = 12, .nWords = 80, .transcriptPath = QStringLiteral("/t")});
    EXPECT_EQ(completed.status(), TranscribeStatus::completed);
    EXPECT_EQ(completed.progressEventId(), QStringLiteral("p1"));  // kept when not given
    EXPECT_EQ(completed.nWords(), 80);
    EXPECT_EQ(completed.cacheHit(), false);
    // The start time and clip id come from the pending request and must survive both copies.
    EXPECT_EQ(completed.startTime(), pending.startTime());
    EXPECT_EQ(completed.clipId(), QStringLiteral("A - B"));
}
