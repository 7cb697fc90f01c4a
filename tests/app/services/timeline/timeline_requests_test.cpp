#include "services/timeline/timeline_requests.h"

#include "support/engine_link_fixture.h"
#include "support/sent_frame.h"
#include "support/task_runner.h"

#include <functional>
#include <QCoroTask>

namespace {

using Frame = EngineSim::Frame;

using TestSupport::withoutIds;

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
    Frame sentBy(const std::function<QCoro::Task<EngineFrame>()>& request, const Frame& reply = {{"status", "success"}})
    {
        sim.clearReceived();
        sim.setFallback([this, reply](int client, const Frame& sent) { sim.sendReply(client, sent, reply); });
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
        std::function<QCoro::Task<EngineFrame>()> request;
        Frame expected;
    };
    const Case cases[] = {
        {"overview", [&] { return timeline.sendGetMixOverview(); },
         {{"action", "get_mix_overview"}, {"accept_chunked", true}}},
        {"extend", [&] { return timeline.sendExtendMixForward(2); }, {{"action", "extend_mix_forward"}, {"n_segments", 2}}},
        {"selected vocals", [&] { return timeline.sendSetCompsegSelectedVocals(3, {1, 4}); },
         {{"action", "set_compseg_selected_vocals"}, {"compseg_index", 3}, {"mash_indices", {1, 4}}}},
        {"alternatives with defaults", [&] { return timeline.sendGetSegmentrefAlternatives({1, QStringLiteral("vocal")}); },
         {{"action", "get_segmentref_alternatives"}, {"compseg_index", 1}, {"segmentref_kind", "vocal"}, {"top_n", 10}}},
        {"alternatives with both ids",
         [&] {
             return timeline.sendGetSegmentrefAlternatives({1, QStringLiteral("vocal"), 2, QStringLiteral("r9"), 20});
         },
         {{"action", "get_segmentref_alternatives"}, {"compseg_index", 1}, {"segmentref_kind", "vocal"}, {"top_n", 20},
          {"segref_id", "r9"}, {"segmentref_index", 2}}},
        {"swap",
         [&] {
             TimelineRequests::Swap swap{4, QStringLiteral("main"), QStringLiteral("c2")};
             swap.newAlignment = QStringLiteral("bar");
             swap.newSegmentIndex = 6;
             return timeline.sendSwapSegmentref(swap);
         },
         {{"action", "swap_segmentref"}, {"compseg_index", 4}, {"segmentref_kind", "main"}, {"new_clip_id", "c2"},
          {"new_alignment", "bar"}, {"new_segment_index", 6}}},
        {"reject", [&] { return timeline.sendRejectVocalSegment(QStringLiteral("c1"), 2, 5); },
         {{"action", "reject_vocal_segment"}, {"compseg_index", 2}, {"clip_id", "c1"}, {"segment_index", 5}}},
        {"undo", [&] { return timeline.requestUndoLastEdit(); }, {{"action", "undo_last_edit"}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sentBy(row.request), row.expected);
    }
}

TEST_F(TimelineRequestsTest, FrameReadsWithoutASocketAnswerFalse)
{
    service.disconnect();
    EXPECT_FALSE(timeline.sendGetMixContent());
    EXPECT_FALSE(timeline.sendGetEngineState());
}

}  // namespace
