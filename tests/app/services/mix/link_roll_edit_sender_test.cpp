/*
 * Sends roll edit requests through LinkRollEditSender to the simulated engine and inspects the
 * frames that arrive. RollEditRequests builds a request, and the sender passes it on either with
 * request(), which yields the reply, or with send(), which reports just whether it went out.
 * Gesture frames gain a gesture_seq on the way, and one counter serves different gestures.
 */
#include "services/mix/link_roll_edit_sender.h"

#include "support/engine_link_fixture.h"
#include "support/sent_frame.h"
#include "support/task_runner.h"

namespace {

using Frame = EngineSim::Frame;

using TestSupport::withoutIds;

class LinkRollEditSenderTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        connectToSim();
        // Drops the frames of the connection itself, so that the lists read later hold what a test
        // sent.
        sim.clearReceived();
    }

    LinkRollEditSender sender{service};
};

TEST_F(LinkRollEditSenderTest, AnExtendReachesTheEngineWithItsFieldsAndTheNextGestureSeq)
{
    sim.reply(QStringLiteral("extend_vocal_rect"), {{"status", "completed"}});
    const VocalRectArgs args{QStringLiteral("voc-a"), QStringLiteral("section"), 2, 6, std::nullopt, std::nullopt};
    // The request is started without blocking; outcome is filled in while waitUntil lets the event
    // loop run.
    const auto outcome = TestSupport::startRequest(sender.request(RollEditRequests::extendVocalRect(args)));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return outcome->done; }));
    ASSERT_TRUE(outcome->reply);
    EXPECT_EQ(outcome->reply->text("status"), QStringLiteral("completed"));

    const auto sent = sim.receivedActions(QStringLiteral("extend_vocal_rect"));
    ASSERT_EQ(sent.size(), 1u);
    std::vector<std::string> keys;
    for (const auto& [key, value] : sent.front().items())
        keys.push_back(key);
    // The first six keys are compared in the order sent. What follows them belongs to the link,
    // such as its ids, and is left out of the comparison.
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 6),
              (std::vector<std::string>{"action", "lane", "rect_start_downbeat", "rect_end_downbeat", "clip_id",
                                        "gesture_seq"}));
    EXPECT_EQ(sent.front()["rect_start_downbeat"], 2.0);
    EXPECT_EQ(sent.front()["rect_end_downbeat"], 6.0);
    EXPECT_TRUE(sent.front()["gesture_seq"].is_number_integer());

    // A request sent without awaiting a reply: the result is a plain bool, and arrival has to be
    // waited for separately. The sender's frame carries accept_chunked = true.
    EXPECT_TRUE(sender.send(RollEditRequests::getMixContent()));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sim.receivedActions(QStringLiteral("get_mix_content")).empty(); }));
    EXPECT_EQ(sim.receivedActions(QStringLiteral("get_mix_content")).front()["accept_chunked"], true);
}

TEST_F(LinkRollEditSenderTest, VocalRectGesturesSendTheirMembersInOrderWithTheNextGestureSeq)
{
    // The scripted replies let the awaited requests below finish one after another, which fixes
    // the order in which they take their numbers.
    sim.reply(QStringLiteral("extend_vocal_rect"), {{"status", "success"}});
    sim.reply(QStringLiteral("dismiss_vocal_rect"), {{"status", "success"}});
    const VocalRectArgs extend{QStringLiteral("c1"), QStringLiteral("line"), 4, 12, std::nullopt, std::nullopt};
    TestSupport::run(sender.request(RollEditRequests::extendVocalRect(extend)));
    // A segment reference without a line index is not sent.
    const VocalRectArgs refOnly{QStringLiteral("c1"), QStringLiteral("line"), 4, 12, QStringLiteral("r1"), std::nullopt};
    TestSupport::run(sender.request(RollEditRequests::dismissVocalRect(refOnly)));
    const VocalRectArgs withLine{QStringLiteral("c1"), QStringLiteral("line"), 4, 12, QStringLiteral("r1"), 2};
    TestSupport::run(sender.request(RollEditRequests::dismissVocalRect(withLine)));

    const Frame extended = withoutIds(sim.receivedActions(QStringLiteral("extend_vocal_rect")).front());
    // The starting number is read from the first frame instead of being assumed. The next two
    // gestures must then carry firstSeq + 1 and firstSeq + 2, although they are dismissals and the
    // first was an extend.
    const int firstSeq = extended["gesture_seq"].get<int>();
    EXPECT_EQ(extended, (Frame{{"action", "extend_vocal_rect"}, {"lane", "line"}, {"rect_start_downbeat", 4.0},
                               {"rect_end_downbeat", 12.0}, {"clip_id", "c1"}, {"gesture_seq", firstSeq}}));
    const auto dismissals = sim.receivedActions(QStringLiteral("dismiss_vocal_rect"));
    ASSERT_EQ(dismissals.size(), 2U);
    // The reference r1 was given without a line index, so both members are absent from this frame.
    // With line index 2 the next frame carries the pair, placed before gesture_seq.
    EXPECT_EQ(withoutIds(dismissals[0]),
              (Frame{{"action", "dismiss_vocal_rect"}, {"lane", "line"}, {"rect_start_downbeat", 4.0},
                     {"rect_end_downbeat", 12.0}, {"clip_id", "c1"}, {"gesture_seq", firstSeq + 1}}));
    EXPECT_EQ(withoutIds(dismissals[1]),
              (Frame{{"action", "dismiss_vocal_rect"}, {"lane", "line"}, {"rect_start_downbeat", 4.0},
                     {"rect_end_downbeat", 12.0}, {"clip_id", "c1"}, {"segref_id", "r1"}, {"line_index", 2},
                     {"gesture_seq", firstSeq + 2}}));
    // The comparisons above cannot show this, since JSON numbers compare equal as 4 and 4.0. The
    // position given as 4 has to travel as a floating-point number.
    EXPECT_TRUE(dismissals[0]["rect_start_downbeat"].is_number_float());
}

}  // namespace
