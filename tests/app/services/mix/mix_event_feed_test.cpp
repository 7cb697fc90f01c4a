#include "services/mix/mix_event_feed.h"

#include "support/push_feeds_fixture.h"

#include <functional>

namespace {

using Frame = EngineSim::Frame;

class MixEventLandingTest;

struct MixEventCase {
    const char* name;
    Frame push;
    std::function<bool(MixEventLandingTest&)> landed;
};

class MixEventLandingTest : public PushFeedsFixture, public ::testing::WithParamInterface<MixEventCase> {
public:
    MixStore& mix() { return mixStore; }
    bool sent(const std::string& action) { return waitForSent(action); }
};

TEST_P(MixEventLandingTest, ReachesTheMixStore)
{
    push(GetParam().push);
    EXPECT_TRUE(GetParam().landed(*this));
    EXPECT_EQ(service.droppedMessageCount(), 0);
    EXPECT_EQ(service.unhandledPushCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Events, MixEventLandingTest,
    ::testing::Values(
        MixEventCase{"target_bpm", {{"event", "target_bpm_changed"}, {"target_bpm", 124.5}},
                     [](MixEventLandingTest& t) { return t.mix().targetBpm() == 124.5; }},
        MixEventCase{"engine_health", {{"event", "engine_health_changed"}, {"engine_health", "degraded"}},
                     [](MixEventLandingTest& t) { return t.mix().engineHealth() == QStringLiteral("degraded") && t.sent("get_audio_health"); }},
        MixEventCase{"engine_health_not_text_still_asks_audio_health", {{"event", "engine_health_changed"}, {"engine_health", 3}},
                     [](MixEventLandingTest& t) { return t.sent("get_audio_health"); }},
        MixEventCase{"stem_decode_failure", {{"event", "stem_decode_failure"}, {"total", 3}, {"clip", "c1"}},
                     [](MixEventLandingTest& t) { return t.mix().stemDecodeFailureTotal() == 3; }},
        MixEventCase{"stem_decode_failure_real_total_ignored", {{"event", "stem_decode_failure"}, {"total", 2.0}},
                     [](MixEventLandingTest& t) { return t.mix().stemDecodeFailureTotal() == 0; }},
        MixEventCase{"audio_dropout", {{"event", "audio_dropout"}, {"kind", "start"}, {"wall_seconds", 1.5}},
                     [](MixEventLandingTest& t) { return t.mix().audioDropoutCount() == 1; }},
        MixEventCase{"backpressure_first_largest_stall_reason",
                     {{"event", "generation_backpressure"},
                      {"state", "distress"},
                      {"trigger", "famine"},
                      {"backbone_stall", {{"active", true}, {"reasons", {{"a", 2}, {"b", 5}, {"c", 5}}}}}},
                     [](MixEventLandingTest& t) { return t.mix().backpressure().state() == QStringLiteral("distress")
                           && t.mix().backpressure().backboneStallReason() == QStringLiteral("b")
                           && t.mix().backpressure().trigger() == QStringLiteral("famine"); }},
        MixEventCase{"backpressure_no_positive_stall_reason",
                     {{"event", "generation_backpressure"},
                      {"state", "ok"},
                      {"backbone_stall", {{"active", false}, {"reasons", {{"a", 0}}}}}},
                     [](MixEventLandingTest& t) { return t.mix().backpressure().state() == QStringLiteral("ok")
                           && !t.mix().backpressure().backboneStallReason(); }}),
    [](const auto& info) { return std::string(info.param.name); });

class MixEventFeedTest : public PushFeedsFixture {};

TEST_F(MixEventFeedTest, TransitionTheStoreRefusesIsCountedAsUnhandled)
{
    push({{"event", "transition_event"}, {"event_type", "transition_started"}});
    EXPECT_EQ(service.unhandledPushCount(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "transition_event this build cannot apply (event_type=transition_started, transition_id=null) (unhandledPushCount=1)")));
}

TEST_F(MixEventFeedTest, OverlayLossIsKeptWhenTheRestOfTheBackpressureIsDropped)
{
    push({{"event", "generation_backpressure"}, {"overlay_loss", {{"new", 2.7}, {"total", 9}}}, {"state", Frame()}});
    EXPECT_EQ(mixStore.overlayLossTotal(), 9);
    EXPECT_EQ(service.droppedMessageCount(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("generation_backpressure carried a non-string state=null")));
}

struct MalformedMixEventCase {
    const char* name;
    Frame push;
    const char* logged;
};

class MalformedMixEventTest : public PushFeedsFixture, public ::testing::WithParamInterface<MalformedMixEventCase> {};

TEST_P(MalformedMixEventTest, IsDroppedLoggedAndCountedLeavingTheStores)
{
    expectDroppedLeavingTheStores(GetParam().push, GetParam().logged);
}

INSTANTIATE_TEST_SUITE_P(
    Events, MalformedMixEventTest,
    ::testing::Values(
        MalformedMixEventCase{"backpressure_state_not_text",
                              {{"event", "generation_backpressure"}, {"state", 5}},
                              "generation_backpressure carried a non-string state=5 — dropped (droppedMessageCount=1)"},
        MalformedMixEventCase{"audio_dropout_kind_not_text",
                              {{"event", "audio_dropout"}, {"kind", false}},
                              "audio_dropout carried a non-string kind=false — dropped (droppedMessageCount=1)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
