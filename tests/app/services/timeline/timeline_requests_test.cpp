/*
 * Checks the timeline requests: first the exact frames that a table of them sends, then what
 * replies turn into. For the frames, `sentBy()` answers any action with one fixed reply and hands
 * back the single frame received, with its ids removed; `finished()` drops the results, so
 * requests with different result types fit in one table. For the replies, each is queued by
 * action, and the result is a value, a refusal or a malformed failure.
 */
#include "services/timeline/timeline_requests.h"

#include "support/engine_link_fixture.h"
#include "support/sent_frame.h"
#include "support/task_runner.h"

#include <functional>
#include <QCoroTask>

namespace {

using Frame = EngineSim::Frame;

using TestSupport::withoutIds;

// Awaits a request for its frame alone.
template <typename T>
QCoro::Task<> finished(QCoro::Task<T> request)
{
    (void)co_await std::move(request);
}

class TimelineRequestsTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        connectPastColdOpen();
        sim.clearReceived();
    }

    // Runs `request` against an engine that answers every action with `reply`;
    // answers the one frame it sent.
    Frame sentBy(const std::function<QCoro::Task<>()>& request, const Frame& reply = {{"status", "success"}})
    {
        // Leftovers of an earlier request would break the count of one below.
        sim.clearReceived();
        sim.setFallback([this, reply](int client, const Frame& sent) { sim.sendReply(client, sent, reply); });
        // The request is made only here, after the list is cleared and the handler set, because a
        // QCoro task starts to run as soon as it is created.
        TestSupport::run(request());
        EXPECT_EQ(sim.received().size(), 1U);
        return sim.received().empty() ? Frame() : withoutIds(sim.received().back().frame);
    }

    TimelineRequests timeline{service};
};

TEST_F(TimelineRequestsTest, EachRequestSendsItsMembersInOrder)
{
    struct Case {
        const char* name;
        // A function, not a task, so that nothing is sent while the table is built.
        std::function<QCoro::Task<>()> request;
        Frame expected;
    };
    // For the alternatives, ids the caller leaves out are not sent, while `top_n` goes out as 10.
    // Reject and restore take the clip id first: c1, 2, 5 become `clip_id` c1, `compseg_index` 2
    // and `segment_index` 5, so the two numbers must not be mixed up.
    const Case cases[] = {
        {"extend", [&] { return finished(timeline.sendExtendMixForward(2)); }, {{"action", "extend_mix_forward"}, {"n_segments", 2}}},
        {"selected vocals", [&] { return finished(timeline.sendSetCompsegSelectedVocals(3, {1, 4})); },
         {{"action", "set_compseg_selected_vocals"}, {"compseg_index", 3}, {"mash_indices", {1, 4}}}},
        {"alternatives with defaults", [&] { return finished(timeline.sendGetSegmentrefAlternatives({1, QStringLiteral("vocal")})); },
         {{"action", "get_segmentref_alternatives"}, {"compseg_index", 1}, {"segmentref_kind", "vocal"}, {"top_n", 10}}},
        {"alternatives with both ids",
         [&] {
             return finished(timeline.sendGetSegmentrefAlternatives({1, QStringLiteral("vocal"), 2, QStringLiteral("r9"), 20}));
         },
         {{"action", "get_segmentref_alternatives"}, {"compseg_index", 1}, {"segmentref_kind", "vocal"}, {"top_n", 20},
          {"segref_id", "r9"}, {"segmentref_index", 2}}},
        {"swap",
         [&] {
             TimelineRequests::Swap swap{4, QStringLiteral("main"), QStringLiteral("c2")};
             swap.newAlignment = QStringLiteral("bar");
             swap.newSegmentIndex = 6;
             return finished(timeline.sendSwapSegmentref(swap));
         },
         {{"action", "swap_segmentref"}, {"compseg_index", 4}, {"segmentref_kind", "main"}, {"new_clip_id", "c2"},
          {"new_alignment", "bar"}, {"new_segment_index", 6}}},
        {"reject", [&] { return finished(timeline.sendRejectVocalSegment(QStringLiteral("c1"), 2, 5)); },
         {{"action", "reject_vocal_segment"}, {"compseg_index", 2}, {"clip_id", "c1"}, {"segment_index", 5}}},
        {"restore", [&] { return finished(timeline.sendRestoreVocalSegment(QStringLiteral("c1"), 2, 5)); },
         {{"action", "restore_vocal_segment"}, {"compseg_index", 2}, {"clip_id", "c1"}, {"segment_index", 5}}},
        {"undo", [&] { return finished(timeline.requestUndoLastEdit()); }, {{"action", "undo_last_edit"}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Only the frame counts here. To the swap a plain success is a refusal, as a later test
        // shows, and `finished()` discards it.
        EXPECT_EQ(sentBy(row.request), row.expected);
    }
}

TEST_F(TimelineRequestsTest, FrameReadsWithoutASocketAreNotConnected)
{
    service.disconnect();
    // These two give their result at once and not as a task, so they are called without a task
    // runner.
    for (const EngineResult<void>& sent : {timeline.sendGetMixContent(), timeline.sendGetEngineState()}) {
        ASSERT_FALSE(sent.ok());
        EXPECT_EQ(sent.error().code(), EngineFailure::Code::notConnected);
    }
}

TEST_F(TimelineRequestsTest, EditsAnswerTheirValueOrTheRefusalWithItsCode)
{
    // This request takes "completed" as its good status and builds one alternative from each
    // element of the list.
    sim.replyOnce(QStringLiteral("get_segmentref_alternatives"),
                  {{"status", "completed"}, {"alternatives", {{{"clip_id", "c1"}, {"segment_index", 2}, {"rank", 0}}}}});
    const auto loaded = TestSupport::run(timeline.sendGetSegmentrefAlternatives({1, QStringLiteral("vocal")}));
    ASSERT_TRUE(loaded.ok());
    ASSERT_EQ(loaded->size(), 1);
    EXPECT_EQ(loaded->front().clipId, QStringLiteral("c1"));
    EXPECT_EQ(loaded->front().segmentIndex, 2);

    sim.replyOnce(QStringLiteral("get_segmentref_alternatives"),
                  {{"status", "completed"}, {"alternatives", {{{"clip_id", 7}}}}});
    // The clip id 7 is a number, so the whole reply fails, and the detail leads to the element and
    // its member: alternatives[0].clip_id.
    const auto unreadable = TestSupport::run(timeline.sendGetSegmentrefAlternatives({1, QStringLiteral("vocal")}));
    ASSERT_FALSE(unreadable.ok());
    EXPECT_EQ(unreadable.error().code(), EngineFailure::Code::malformed);
    EXPECT_TRUE(unreadable.error().detail().contains(QStringLiteral("alternatives[0].clip_id")));

    // "success" is no answer to an edit that completes: it is refused like any other status.
    for (const Frame& reply : {Frame{{"status", "error"}, {"error", "segref_not_found"}}, Frame{{"status", "success"}}}) {
        SCOPED_TRACE(reply.dump());
        sim.replyOnce(QStringLiteral("swap_segmentref"), reply);
        const EngineResult<void> swapped =
            TestSupport::run(timeline.sendSwapSegmentref({4, QStringLiteral("vocal"), QStringLiteral("c2")}));
        ASSERT_FALSE(swapped.ok());
        EXPECT_TRUE(swapped.error().isRefusal());
        // The refusal code comes from the `error` member; the second reply has none, so its code
        // is absent, although it is still a refusal.
        EXPECT_EQ(swapped.error().refusalCode(),
                  reply.contains("error") ? std::optional(QStringLiteral("segref_not_found")) : std::nullopt);
    }

    sim.replyOnce(QStringLiteral("undo_last_edit"), {{"status", "completed"}, {"undone", {{"kind", "extend"}}}});
    const auto undone = TestSupport::run(timeline.requestUndoLastEdit());
    ASSERT_TRUE(undone.ok());
    EXPECT_EQ(*undone, (UndoLastEditResult{false, QStringLiteral("extend")}));

    // The refusal keeps the status it was given, so a caller can tell "ignored" from "error".
    sim.replyOnce(QStringLiteral("undo_last_edit"), {{"status", "ignored"}});
    const auto ignored = TestSupport::run(timeline.requestUndoLastEdit());
    ASSERT_FALSE(ignored.ok());
    EXPECT_EQ(ignored.error().refusal()->status(), QStringLiteral("ignored"));

    // Left to the end, because the scripted replies above need the link.
    service.disconnect();
    const EngineResult<void> rejected = TestSupport::run(timeline.sendRejectVocalSegment(QStringLiteral("c1"), 2, 5));
    ASSERT_FALSE(rejected.ok());
    EXPECT_EQ(rejected.error().code(), EngineFailure::Code::notConnected);
}

}  // namespace
