/*
 * Covers the mix edit requests in two settings. FakeEngine takes the place of the link through
 * three callbacks and records frames and timeouts, which makes exact JSON, timeouts and the effect
 * on a RegenerateStore checkable without a connection. MixEditRequestsOverLink then runs one
 * request over the real link service to the simulated engine, including busy retries and a
 * disconnect. In both, a request answers with an EngineResult: refusals and timeouts arrive as
 * values, and the store is brought into step before the caller gets them.
 */
#include "services/mix/mix_edit_requests.h"

#include "services/engine_link/request_timeout_exception.h"
#include "services/engine_link/web_socket_service.h"
#include "state/regenerate_store.h"
#include "support/engine_frame_of.h"
#include "support/engine_link_fixture.h"
#include "support/sent_frame.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <memory>
#include <QCoroTask>
#include <nlohmann/json.hpp>

namespace {

using TestSupport::run;

using TestSupport::engineFrameOf;

// Takes the text by value, so the coroutine owns its copy and does not depend on nextReply staying
// unchanged while it runs.
QCoro::Task<EngineFrame> answer(std::string reply)
{
    // Thrown inside a coroutine, the exception is kept in the task and surfaces where the task is
    // awaited, as a failed request would.
    if (reply.empty())
        throw RequestTimeoutException();
    co_return engineFrameOf(reply);
}

// Awaits a request for its frame alone.
template <typename T>
QCoro::Task<> finished(QCoro::Task<T> request)
{
    (void)co_await std::move(request);
}

// Records each request and answers it with the next scripted reply ("" times the request out).
struct FakeEngine {
    // Also receives the frames sent without a reply, which add nothing to timeoutsMs. The two
    // lists therefore match by index only as long as awaited requests alone are made.
    std::vector<OrderedJson> frames;
    std::vector<qint64> timeoutsMs;
    // Stays in force until a test changes it; it is not used up by a request.
    std::string nextReply = R"({"status":"success"})";

    // The callbacks hold a pointer to this object, so the engine has to outlive the returned
    // requests and must stay where it is.
    MixEditRequests requests()
    {
        // The callbacks are, in order, a request that awaits a reply, a send that reports only
        // success, and the source of the gesture number. The last one returns a constant 7, which
        // is why gesture_seq is 7 in the expected frames.
        return MixEditRequests(
            [this](OrderedJson frame, std::chrono::milliseconds timeout) {
                frames.push_back(frame);
                timeoutsMs.push_back(timeout.count());
                return answer(nextReply);
            },
            [this](const OrderedJson& frame) {
                frames.push_back(frame);
                return true;
            },
            [] { return 7; });
    }
};

struct RequestCase {
    const char* name;
    // The requests have different result types; wrapping them in finished() lets them share this
    // one signature.
    std::function<QCoro::Task<>(MixEditRequests&)> send;
    const char* frame;
    qint64 timeoutMs;
};

class EditRequestFrames : public ::testing::TestWithParam<RequestCase> {};

TEST_P(EditRequestFrames, SendsTheFieldsInOrderWithTheTimeOut)
{
    FakeEngine engine;
    MixEditRequests requests = engine.requests();
    run(GetParam().send(requests));
    ASSERT_EQ(engine.frames.size(), 1u);
    // The expected text is parsed and dumped again, so its spacing does not matter. OrderedJson
    // keeps the order of the members, which makes the comparison cover that order, and 8.0 does
    // not dump like 8.
    EXPECT_EQ(engine.frames[0].dump(), OrderedJson::parse(GetParam().frame).dump());
    // Safe to index once frames has one entry, because the cases in the table use awaited
    // requests, which record a timeout with the frame.
    EXPECT_EQ(engine.timeoutsMs[0], GetParam().timeoutMs);
}

// Shared by the dismiss and extend cases, whose frames differ in the action name alone; their
// timeouts are 10 and 120 seconds.
const MixEditRequests::VocalRect kRect{QStringLiteral("section"), 8.0, 12.5, QStringLiteral("clip-a")};

// An optional argument that is not given leaves its key out: advancing without a part has no
// compseg_index, and without a reference no segref_id. segmentref_index is 0 in the advance frames
// regardless. The regenerate, apply and keep cases pass no store, so a null store has to be
// accepted. Regenerating, applying and extending get 120 seconds, fetching alternatives 30, the
// rest 10.
INSTANTIATE_TEST_SUITE_P(
    Inspector, EditRequestFrames,
    ::testing::Values(
        RequestCase{"regenerate",
                    [](MixEditRequests& r) { return finished(r.requestRegenerateCompseg(nullptr, 4)); },
                    R"({"action":"regenerate_compseg","compseg_index":4})", 120'000},
        RequestCase{"apply",
                    [](MixEditRequests& r) { return finished(r.requestApplyCompsegAlternative(nullptr, QStringLiteral("p-1"), 99)); },
                    R"({"action":"apply_compseg_alternative","progress_event_id":"p-1","rng_seed":99})", 120'000},
        RequestCase{"keep_original",
                    [](MixEditRequests& r) { return finished(r.requestKeepOriginalCompseg(nullptr, QStringLiteral("p-1"))); },
                    R"({"action":"keep_original_compseg","progress_event_id":"p-1"})", 10'000},
        RequestCase{"advance_names_no_part",
                    [](MixEditRequests& r) { return finished(r.sendAdvanceMashupVocal(QStringLiteral("line"), QStringLiteral("s-9"))); },
                    R"({"action":"advance_mashup_vocal","segmentref_index":0,"segref_id":"s-9","lane":"line"})", 10'000},
        RequestCase{"advance_without_reference",
                    [](MixEditRequests& r) { return finished(r.sendAdvanceMashupVocal(QStringLiteral("section"), std::nullopt)); },
                    R"({"action":"advance_mashup_vocal","segmentref_index":0,"lane":"section"})", 10'000},
        RequestCase{"advance_names_the_part",
                    [](MixEditRequests& r) { return finished(r.sendAdvanceMashupVocal(QStringLiteral("line"), QStringLiteral("s-9"), 7)); },
                    R"({"action":"advance_mashup_vocal","compseg_index":7,"segmentref_index":0,"segref_id":"s-9","lane":"line"})",
                    10'000},
        RequestCase{"dismiss_names_no_reference",
                    [](MixEditRequests& r) { return finished(r.requestDismissVocalRect(kRect)); },
                    R"({"action":"dismiss_vocal_rect","lane":"section","rect_start_downbeat":8.0,"rect_end_downbeat":12.5,"clip_id":"clip-a","gesture_seq":7})",
                    10'000},
        RequestCase{"extend",
                    [](MixEditRequests& r) { return finished(r.requestExtendVocalRect(kRect)); },
                    R"({"action":"extend_vocal_rect","lane":"section","rect_start_downbeat":8.0,"rect_end_downbeat":12.5,"clip_id":"clip-a","gesture_seq":7})",
                    120'000},
        RequestCase{"alternatives",
                    [](MixEditRequests& r) { return finished(r.sendGetSegmentrefAlternatives(3, QStringLiteral("s-9"))); },
                    R"({"action":"get_segmentref_alternatives","compseg_index":3,"segmentref_kind":"vocal","top_n":20,"segref_id":"s-9","segmentref_index":0})",
                    30'000},
        RequestCase{"swap_with_every_field",
                    [](MixEditRequests& r) {
                        // With every optional member set, they are spread through the frame:
                        // current_segmentref_index sits between new_alignment and
                        // new_segment_index.
                        return finished(r.sendSwapSegmentref({3, QStringLiteral("clip-b"), QStringLiteral("s-9"), true,
                                                              QStringLiteral("late"), 2}));
                    },
                    R"({"action":"swap_segmentref","compseg_index":3,"segmentref_kind":"vocal","new_clip_id":"clip-b","segref_id":"s-9","new_use_alternate":true,"new_alignment":"late","current_segmentref_index":0,"new_segment_index":2})",
                    10'000},
        RequestCase{"swap_with_only_the_clip",
                    [](MixEditRequests& r) {
                        // The four empty members vanish from the frame, but
                        // current_segmentref_index is still sent as 0.
                        return finished(r.sendSwapSegmentref({3, QStringLiteral("clip-b"), {}, {}, {}, {}}));
                    },
                    R"({"action":"swap_segmentref","compseg_index":3,"segmentref_kind":"vocal","new_clip_id":"clip-b","current_segmentref_index":0})",
                    10'000},
        RequestCase{"restore",
                    [](MixEditRequests& r) { return finished(r.sendRestoreVocalSegment(3, QStringLiteral("clip-b"), 1)); },
                    R"({"action":"restore_vocal_segment","compseg_index":3,"clip_id":"clip-b","segment_index":1})", 10'000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MixEditRequests, SwitchSendsItsGestureAndReadsTheOutcome)
{
    FakeEngine engine;
    MixEditRequests requests = engine.requests();
    // A suggestion is an outcome of its own and counts as success, so callers must look at the
    // value and not just at ok().
    engine.nextReply = R"({"status":"suggestion"})";
    const EngineResult<AffordanceStatus> suggested = run(requests.requestSwitchToSecondaryMain(2, 1));
    ASSERT_TRUE(suggested.ok());
    EXPECT_EQ(*suggested, AffordanceStatus::suggestion);
    EXPECT_EQ(engine.frames[0].dump(),
              R"({"action":"switch_to_secondary_main","compseg_index":2,"secondary_index":1,"gesture_seq":7})");
    EXPECT_EQ(engine.timeoutsMs[0], 10'000);

    // The ignored status is a refusal even without an error status. Both the code and the original
    // status stay readable, so a caller can tell ignored from error.
    engine.nextReply = R"({"status":"ignored","code":"guest_forbidden"})";
    const EngineResult<AffordanceStatus> ignored = run(requests.requestSwitchToSecondaryMain(2, 1));
    ASSERT_FALSE(ignored.ok());
    EXPECT_TRUE(ignored.error().isRefusal());
    EXPECT_EQ(ignored.error().refusalCode(), QStringLiteral("guest_forbidden"));
    EXPECT_EQ(ignored.error().refusal()->status(), QStringLiteral("ignored"));

    // The timeout exception thrown by the fake must not escape from run(); it has to come back as
    // a timedOut failure.
    engine.nextReply.clear();
    const EngineResult<AffordanceStatus> failed = run(requests.requestSwitchToSecondaryMain(2, 1));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().code(), EngineFailure::Code::timedOut);
}

TEST(MixEditRequests, RegenerationKeepsTheStoreInStep)
{
    FakeEngine engine;
    MixEditRequests requests = engine.requests();
    // One store passes through all the steps below, so each step starts from the state the one
    // before it left.
    RegenerateStore store;

    // A computing reply with an id is what makes a regeneration count as running; the part index 4
    // comes from the request, the id from the reply.
    engine.nextReply = R"({"status":"computing","progress_event_id":"p-7"})";
    (void)run(requests.requestRegenerateCompseg(&store, 4));
    EXPECT_TRUE(store.regenerating());
    EXPECT_EQ(store.compsegIndex(), 4);
    EXPECT_EQ(store.progressEventId(), QStringLiteral("p-7"));

    // The apply is refused, yet it ends the regeneration that was running and clears its id.
    engine.nextReply = R"({"status":"error","code":"nope"})";
    (void)run(requests.requestApplyCompsegAlternative(&store, QStringLiteral("p-7"), 5));
    EXPECT_FALSE(store.regenerating());
    EXPECT_EQ(store.progressEventId(), std::nullopt);

    engine.nextReply = R"({"status":"error"})";
    (void)run(requests.requestRegenerateCompseg(&store, 4));
    EXPECT_FALSE(store.regenerating()) << "a refused regeneration leaves nothing running";

    engine.nextReply = R"({"status":"success"})";
    (void)run(requests.requestRegenerateCompseg(&store, 4));
    EXPECT_FALSE(store.regenerating()) << "no progress id: no event could ever end the run";

    // An empty reply text makes the request time out. The failure is returned to the caller and
    // the store is idle again by then.
    engine.nextReply.clear();
    const EngineResult<void> failed = run(requests.requestRegenerateCompseg(&store, 4));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().code(), EngineFailure::Code::timedOut);
    EXPECT_FALSE(store.regenerating()) << "a failed send leaves nothing running";
}

class MixEditRequestsOverLink : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        // Connects after the base set-up, since requests below works on the same service.
        connectHost();
    }

    // Runs `task` to its end, moving the virtual clock to each timer it waits for.
    std::optional<EngineResult<AffordanceStatus>> driven(QCoro::Task<EngineResult<AffordanceStatus>> task)
    {
        // Shared with the callback, because a task that has not finished when driveUntil gives up
        // may still write its result after this function has returned.
        auto answer = std::make_shared<std::optional<EngineResult<AffordanceStatus>>>();
        QCoro::connect(std::move(task), &service,
                       [answer](EngineResult<AffordanceStatus> value) { *answer = std::move(value); });
        // A task that does not finish in time fails this check and yields std::nullopt, so callers
        // have to test the optional before they use it.
        EXPECT_TRUE(driveUntil([&] { return answer->has_value(); }, 1'000));
        return *answer;
    }

    // Built from the fixture's service, which exists by now because base class members are
    // initialised first. Gesture numbers come from here and not from a fixed callback.
    MixEditRequests requests = MixEditRequests::overLink(service);
};

TEST_F(MixEditRequestsOverLink, ASwitchToASecondaryMainAnswersItsOutcomeOrItsFailure)
{
    using Frame = EngineSim::Frame;
    sim.replyOnce(QStringLiteral("switch_to_secondary_main"), {{"status", "success"}, {"role", "main"}});
    const EngineResult<AffordanceStatus> done = run(requests.requestSwitchToSecondaryMain(2, 1));
    ASSERT_TRUE(done.ok());
    // A plain success status is read as binding, in contrast to the suggestion outcome.
    EXPECT_EQ(*done, AffordanceStatus::binding);
    // This is the first gesture of the fixture, so its number is 1. withoutIds removes what the
    // link adds before the comparison.
    EXPECT_EQ(TestSupport::withoutIds(sim.receivedActions(QStringLiteral("switch_to_secondary_main")).front()),
              (Frame{{"action", "switch_to_secondary_main"}, {"compseg_index", 2}, {"secondary_index", 1}, {"gesture_seq", 1}}));

    // Busy through every retry: one request id throughout, answered as busy.
    sim.reply(QStringLiteral("switch_to_secondary_main"), EngineSim::busy(0, QStringLiteral("render")));
    // Waiting for the retries in real time would be slow, so driven() moves the virtual clock from
    // timer to timer. The scripted busy reply stays in place, and the retries end in failure.
    const std::optional<EngineResult<AffordanceStatus>> busy = driven(requests.requestSwitchToSecondaryMain(2, 1));
    ASSERT_TRUE(busy && !busy->ok());
    EXPECT_EQ(busy->error().code(), EngineFailure::Code::busy);
    EXPECT_TRUE(busy->error().detail().contains(QStringLiteral("held by render")));
    const auto sent = sim.receivedActions(QStringLiteral("switch_to_secondary_main"));
    // The list still holds the earlier successful switch at index 0. More than two entries
    // therefore means at least one retry, and index 1 is the first attempt of the busy request, to
    // be compared with the last.
    ASSERT_GT(sent.size(), 2U);
    EXPECT_EQ(sent[1]["request_id"], sent.back()["request_id"]);

    service.disconnect();
    // Counted after the disconnect and compared after settle(), so a frame that slipped out late
    // would show up as a higher number.
    const std::size_t before = sim.received().size();
    const EngineResult<AffordanceStatus> gone = run(requests.requestSwitchToSecondaryMain(2, 1));
    ASSERT_FALSE(gone.ok());
    EXPECT_EQ(gone.error().code(), EngineFailure::Code::notConnected);
    settle();
    EXPECT_EQ(sim.received().size(), before);
}

TEST(MixEditRequests, RegenerationRepliesDriveTheStore)
{
    struct Case {
        const char* name;
        std::optional<QString> runningAs;  // a regeneration of part 1 already runs under this id
        std::string reply;
        bool regenerating;
        std::optional<QString> progressId;
        std::optional<qint64> compsegIndex;
    };
    // The request below is for part 3, so an index of 3 means a new run took over and 1 means the
    // old one was kept. A success without an id leaves a running regeneration alone, with p0 and
    // part 1, whereas a refusal ends it. An empty id counts as no id.
    const Case cases[] = {
        {"computing with id", std::nullopt, R"({"status":"computing","progress_event_id":"p1"})", true, QStringLiteral("p1"), 3},
        {"computing without id", std::nullopt, R"({"status":"computing"})", false, std::nullopt, std::nullopt},
        {"computing with empty id", std::nullopt, R"({"status":"computing","progress_event_id":""})", false, std::nullopt,
         std::nullopt},
        // No progress id: no event could ever end the run, so it does not start.
        {"success without id", std::nullopt, R"({"status":"success"})", false, std::nullopt, std::nullopt},
        {"success while one runs", QStringLiteral("p0"), R"({"status":"success"})", true, QStringLiteral("p0"), 1},
        {"refused", std::nullopt, R"({"status":"error"})", false, std::nullopt, std::nullopt},
        {"refused while one runs", QStringLiteral("p0"), R"({"status":"error"})", false, std::nullopt, std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        FakeEngine engine;
        MixEditRequests requests = engine.requests();
        RegenerateStore store;
        // Brings the store into the running state in two steps, as a request would: the start
        // records the part, the computing reply records the id.
        if (row.runningAs) {
            store.startRegenerate(1);
            store.recordComputingReply(*row.runningAs);
        }
        engine.nextReply = row.reply;
        (void)run(requests.requestRegenerateCompseg(&store, 3));
        EXPECT_EQ(store.regenerating(), row.regenerating);
        EXPECT_EQ(store.progressEventId(), row.progressId);
        EXPECT_EQ(store.compsegIndex(), row.compsegIndex);
    }
}

TEST(MixEditRequests, KeepingOrApplyingEndsTheRegeneration)
{
    FakeEngine engine;
    MixEditRequests requests = engine.requests();
    RegenerateStore store;
    // Puts the store back into a known running state, so that each idle check below proves the
    // effect of the call just before it. Without the reset, the state of the previous step could
    // carry over.
    const auto regenerating = [&] {
        store.resetToIdle();
        store.startRegenerate(1);
        store.recordComputingReply(QStringLiteral("p1"));
    };

    // Uses the fake's default success reply: applying ends the run when it succeeds.
    regenerating();
    (void)run(requests.requestApplyCompsegAlternative(&store, QStringLiteral("p1"), 42));
    EXPECT_FALSE(store.regenerating());

    // A refused keep ends the run as well and clears the id, so a refusal does not leave the store
    // waiting for an event.
    regenerating();
    engine.nextReply = R"({"status":"error"})";
    (void)run(requests.requestKeepOriginalCompseg(&store, QStringLiteral("p1")));
    EXPECT_FALSE(store.regenerating());
    EXPECT_FALSE(store.progressEventId());

    // A keep that fails resets the store and still reaches the caller.
    regenerating();
    engine.nextReply.clear();
    const EngineResult<void> failed = run(requests.requestKeepOriginalCompseg(&store, QStringLiteral("p1")));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().code(), EngineFailure::Code::timedOut);
    EXPECT_FALSE(store.regenerating());
    EXPECT_FALSE(store.progressEventId());
}

TEST(MixEditRequests, EngineStateAskIsAPlainFrame)
{
    FakeEngine engine;
    MixEditRequests requests = engine.requests();
    // Goes through the callback that awaits no reply; its true becomes ok(). The frame is the bare
    // action, without gesture_seq, and no timeout is recorded.
    EXPECT_TRUE(requests.sendGetEngineState().ok());
    EXPECT_EQ(engine.frames[0].dump(), R"({"action":"get_engine_state"})");
}

}  // namespace
