/*
 * Runs the batch lyrics retry with a scripted request function, a real transcribe store and a
 * virtual clock. The controller asks for one song after another, at most fifty in a batch. A reply
 * of success or error settles a song at once, while a computing reply makes the controller wait
 * until the store reports an end for that song or the time limit passes. Failures are counted and
 * do not stop the batch; cancelling does, once the song under way has ended.
 */
#include "state/library/batch_lyrics_retry_controller.h"

#include "platform/virtual_clock.h"
#include "services/library/library_replies.h"
#include "services/library/transcribe_outcome_of.h"
#include "state/library/transcribe_store.h"
#include "support/engine_frame_of.h"
#include "support/parsed_json.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <QCoroTask>

namespace {

using TestSupport::ParsedJson;

using TestSupport::engineFrameOf;

// The reply read as the lyric rebuild request reads it.
QCoro::Task<EngineResult<TranscribeReply>> answer(std::string reply)
{
    // Finishes without suspending, so a song's outcome depends only on the reply text and not on
    // timing.
    co_return LibraryReplies::transcribeReply(engineFrameOf(reply));
}

QStringList songs(int count)
{
    QStringList ids;
    for (int index = 0; index < count; ++index)
        ids.append(QStringLiteral("song-%1").arg(index));
    return ids;
}

class BatchLyricsRetryControllerTest : public ::testing::Test {
protected:
    VirtualClock clock;
    TranscribeStore store{clock};
};

TEST_F(BatchLyricsRetryControllerTest, RunsTheFirstFiftyAndSumsUpTheFailures)
{
    // All three lie within the first fifty songs, so 50 asked less 3 refused gives the 47 in the
    // summary.
    const std::set<QString> refused{QStringLiteral("song-4"), QStringLiteral("song-9"), QStringLiteral("song-13")};
    QStringList asked;
    BatchLyricsRetryController controller(
        [&](QString clipId) {
            asked.append(clipId);
            return answer(refused.count(clipId) > 0 ? R"({"status":"error","message":"no audio"})" : R"({"status":"success"})");
        },
        store, clock);
    TestSupport::run(controller.start(songs(120)));
    EXPECT_EQ(controller.batch().size(), 50);
    // Compares the whole list, so it also checks the order and that no song, not even a refused
    // one, is asked for twice.
    EXPECT_EQ(asked, songs(50));
    EXPECT_EQ(controller.failedClipIds().size(), 3);
    EXPECT_EQ(controller.lastFailureReason(), QStringLiteral("no audio"));
    EXPECT_EQ(controller.summary(), QStringLiteral("Updated lyrics for 47 songs. 3 failed."));
}

TEST_F(BatchLyricsRetryControllerTest, ASongWaitedForEndsByItsOutcome)
{
    struct Case {
        const char* name;
        std::function<void(TranscribeStore&, VirtualClock&)> then;
        std::optional<QString> failure;
    };
    // Keeps only the pointer to the JSON text, which is enough because each caller passes a string
    // literal.
    const auto push = [](const char* json) {
        return [json](TranscribeStore& store, VirtualClock&) {
            const ParsedJson event(json);
            store.handleProgressEvent(sttProgressEventOf(event.object()));
        };
    };
    // Each row ends the wait in another way. Only the well-formed completion counts as an update.
    // A completion with a number for `transcript_path` becomes a failure, a store reset ends the
    // wait instead of leaving it open, and moving the clock by exactly the limit is enough to time
    // out.
    for (const Case& row :
         {Case{"completed", push(R"({"clip_id":"song-0","progress_event_id":"p1","stage":"completed","n_lines":4})"),
               std::nullopt},
          Case{"error_without_message", push(R"({"clip_id":"song-0","progress_event_id":"p1","stage":"error"})"),
               QStringLiteral("transcribe failed (no message)")},
          Case{"mistyped_completion_ends_in_error",
               push(R"({"clip_id":"song-0","progress_event_id":"p1","stage":"completed","transcript_path":5})"),
               QStringLiteral("unreadable transcription result: transcript_path is not text (got integer)")},
          Case{"store_reset", [](TranscribeStore& store, VirtualClock&) { store.reset(); },
               QStringLiteral("the rebuild stopped being reported")},
          Case{"nothing_for_twenty_minutes",
               [](TranscribeStore&, VirtualClock& clock) { clock.advanceMs(BatchLyricsRetryController::kPerSongTimeoutMs); },
               QStringLiteral("no completion was reported within 20 min")}}) {
        SCOPED_TRACE(row.name);
        // The rows share one store and one song id; without the reset, the wait below could find
        // the entry of the row before.
        store.reset();
        BatchLyricsRetryController controller(
            [](QString) { return answer(R"({"status":"computing","progress_event_id":"p1"})"); }, store, clock);
        // Started, not run to its end: the reply is only "computing", so the batch cannot finish
        // before `row.then` is called.
        const auto outcome = TestSupport::start(controller.start({QStringLiteral("song-0")}));
        // The pushes below must find an entry already bound to p1, so the test waits until the
        // store has taken in the reply.
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            const std::optional<TranscribeRequest> entry = store.requestFor(QStringLiteral("song-0"));
            return entry && entry->status() == TranscribeStatus::computing;
        }));
        // Same song but event id p0, while the entry waits for p1; the ids must match for a push
        // to count.
        const ParsedJson older(R"({"clip_id":"song-0","progress_event_id":"p0","stage":"completed"})");
        store.handleProgressEvent(sttProgressEventOf(older.object()));
        EXPECT_EQ(store.requestFor(QStringLiteral("song-0"))->status(), TranscribeStatus::computing)
            << "a push of an older rebuild changes nothing";
        row.then(store, clock);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return outcome->done; }));
        EXPECT_EQ(controller.lastFailureReason(), row.failure);
        EXPECT_EQ(controller.updatedCount(), row.failure ? 0 : 1);
    }
}

TEST_F(BatchLyricsRetryControllerTest, StopLetsTheSongUnderWayFinish)
{
    // The request function needs the controller, which does not exist yet when the lambda is made.
    // The pointer is set before `start`, and so before the first call.
    BatchLyricsRetryController* stopping = nullptr;
    int asked = 0;
    BatchLyricsRetryController controller(
        [&](QString) {
            // Cancels from inside the fourth request. Its reply still counts, which gives 4
            // updated, and the fifth song is not asked for.
            if (++asked == 4)
                stopping->cancel();
            return answer(R"({"status":"success"})");
        },
        store, clock);
    stopping = &controller;
    TestSupport::run(controller.start(songs(10)));
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(controller.summary(), QStringLiteral("Stopped after 4 of 10. 4 updated, 0 failed."));
}

}  // namespace
