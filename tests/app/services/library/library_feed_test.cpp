/*
 * Tests the library feed against a simulated engine: what it sends, and how replies and timeouts
 * end up in the stores and in the caller's result. A test usually prepares the sim's reply first,
 * connects, starts a request and then looks at both the stores and the frames the sim received.
 * Timeouts are reached by advancing the fixture's clock. A parameterized part sends single library
 * and playlist requests and compares their frames with the expected text.
 */
#include "services/library/library_feed.h"

#include "services/library/library_requests.h"
#include "services/playlists/playlist_requests.h"
#include "state/library/library_store.h"
#include "state/library/transcribe_store.h"
#include "state/readiness_store.h"
#include "state/scan_library_store.h"
#include "support/engine_link_fixture.h"
#include "support/task_runner.h"
#include "utils/argument_error.h"

#include <QSignalSpy>

#include <functional>
#include <QCoroTask>

namespace {

using Frame = EngineSim::Frame;
using TestSupport::run;

class LibraryFeedTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        mixStore.setNeedsLibraryOnboarding(false);
        answerHeartbeats();
    }

    // The store is given a callback, so it learns the connection state at the moment it asks and
    // not when it is built.
    LibraryStore library{[this] { return service.isConnected(); }};
    ReadinessStore readiness;
    TranscribeStore transcribe{clock};
    // Declared after the stores whose addresses it is given, so it is built after them and
    // destroyed before them.
    LibraryFeed feed{service, {&library, &readiness, &transcribe}};
};

TEST_F(LibraryFeedTest, TheResidentLibraryFillsBothStoresAndATextTotalCountsAsNone)
{
    // The clip list mixes a proper entry with the bare number 7, and the total is the text "500".
    // Only clip "a" is kept, and the total reads 1, matching that one clip instead of the 500.
    sim.reply(QStringLiteral("get_library_with_features"),
              {{"status", "success"},
               {"total_in_library", "500"},
               {"clips", Frame::array({{{"clip_id", "a"}, {"scalars", Frame::object()}, {"is_mix_ready", true}}, 7})}});
    connectToSim();
    (void)run(feed.sendGetLibraryWithFeatures());
    EXPECT_EQ(library.clips().size(), 1);
    EXPECT_EQ(library.totalInLibrary(), 1) << "a total given as text is no total";
    EXPECT_EQ(readiness.clipMixReady().value(QStringLiteral("a")), true);
    const Frame request = sim.receivedActions(QStringLiteral("get_library_with_features")).at(0);
    // The call passed no arguments, so the limit of 60 and the chunking flag are what the feed
    // sends by itself.
    EXPECT_EQ(request["limit"], 60);
    EXPECT_EQ(request["accept_chunked"], true);
}

TEST_F(LibraryFeedTest, ATranscriptionThatTimesOutIsRecordedAndStillFailsTheCaller)
{
    sim.withhold(QStringLiteral("transcribe_clip"));
    connectToSim();
    // Started and not run to its end, because the withheld reply means it cannot finish until the
    // clock has been moved.
    const auto outcome = TestSupport::start(feed.requestTranscribeClip(QStringLiteral("a")));
    ASSERT_TRUE(waitForReceived(1));
    EXPECT_EQ(transcribe.requestFor(QStringLiteral("a"))->status(), TranscribeStatus::pending);
    // One heartbeat interval on top of the request's timeout takes the clock past the deadline and
    // not merely up to it.
    ASSERT_TRUE(advanceAnsweringBeats(LibraryRequests::kTranscribeTimeout.count() + EngineHeartbeat::kIntervalMs));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return outcome->done; }));
    ASSERT_TRUE(outcome->result.has_value());
    EXPECT_EQ(outcome->result->error().code(), EngineFailure::Code::timedOut);
    // The entry is fetched again because its status was pending before the timeout. The failure
    // has to show in two places: as the timedOut code for the caller, and as an error text with
    // the "transport: " prefix in the store.
    const std::optional<TranscribeRequest> entry = transcribe.requestFor(QStringLiteral("a"));
    EXPECT_EQ(entry->status(), TranscribeStatus::error);
    EXPECT_TRUE(entry->errorMessage()->startsWith(QStringLiteral("transport: "))) << entry->errorMessage()->toStdString();
}

struct FrameCase {
    const char* name;
    std::function<void(LibraryRequests&, PlaylistRequests&)> send;
    Frame expected;  // the frame without its request id and sequence number
};

class LibraryRequestFrames : public LibraryFeedTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(LibraryRequestFrames, CarryOnlyTheirMembersInOrder)
{
    // Any action is answered with success, so the rows need no reply of their own.
    sim.setFallback([this](int client, const Frame& request) { sim.sendReply(client, request, {{"status", "success"}}); });
    connectToSim();
    PlaylistRequests playlists(service);
    GetParam().send(feed.requests(), playlists);
    // The action to wait for is taken from the expected frame, so a row cannot name one action and
    // check another.
    const QString action = QString::fromStdString(GetParam().expected["action"].get<std::string>());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sim.receivedActions(action).empty(); }));
    Frame sent = sim.receivedActions(action).front();
    // The rows leave these two members out, so they are removed before the comparison.
    sent.erase("request_id");
    sent.erase("client_seq");
    // Comparing the dumped text makes an extra or missing member fail, and the order of members
    // too as far as Frame keeps it.
    EXPECT_EQ(sent.dump(), GetParam().expected.dump());
}

// Holds the started tasks at namespace scope, because a row's send callback returns void and
// leaves its caller nothing to keep.
std::vector<QCoro::Task<>> g_running;

// Drops the result so that tasks with different result types become the one type that g_running
// can hold. The task is taken by value and so lives in this coroutine's own frame while it is
// awaited.
template <typename T>
QCoro::Task<> awaited(QCoro::Task<T> task)
{
    (void)co_await std::move(task);
}

// Turns a lambda that returns some request task into the callback type of FrameCase. Calling the
// result starts the request and stores its task in g_running.
template <typename Send>
std::function<void(LibraryRequests&, PlaylistRequests&)> keep(Send send)
{
    return [send](LibraryRequests& library, PlaylistRequests& playlists) {
        g_running.push_back(awaited(send(library, playlists)));
    };
}

// Values that were not given are treated in two ways. The posture request leaves out its two empty
// arguments and sends only process_all_asap, but an empty rating is sent as null, because there
// the null is what clears it.
INSTANTIATE_TEST_SUITE_P(
    Requests, LibraryRequestFrames,
    ::testing::Values(
        FrameCase{"posture_sends_only_what_is_given",
                  keep([](LibraryRequests& r, PlaylistRequests&) { return r.setProcessingPosture({}, {}, true); }),
                  {{"action", "set_processing_posture"}, {"process_all_asap", true}}},
        FrameCase{"themed_add_without_an_empty_source",
                  keep([](LibraryRequests&, PlaylistRequests& p) {
                      // The last argument is an empty source, and the expected frame has no member
                      // for it; the count of 5 is its last member.
                      return p.addThemedClips(QStringLiteral("P"), QStringLiteral("sunny"), QStringLiteral("append"), 5,
                                                     QString());
                  }),
                  {{"action", "add_themed_clips_to_user_playlist"}, {"name", "P"}, {"theme", "sunny"}, {"mode", "append"},
                   {"count", 5}}},
        FrameCase{"rating_none_clears",
                  keep([](LibraryRequests& r, PlaylistRequests&) { return r.sendSetClipRating(QStringLiteral("a"), {}); }),
                  {{"action", "set_clip_rating"}, {"clip_id", "a"}, {"rating", nullptr}}},
        FrameCase{"lane_switch",
                  keep([](LibraryRequests&, PlaylistRequests& p) {
                      // The names go out as an array in the order given, and the second argument
                      // travels as "collection".
                      return p.setPlaylists({QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("vocals"));
                  }),
                  {{"action", "set_playlists"}, {"playlist_names", Frame::array({"A", "B"})}, {"collection", "vocals"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibraryFeedTest, AnEmptyReanalysisListIsRefusedBeforeAnythingIsSent)
{
    // The returned tasks are not awaited: the exception has to come out of the call itself and not
    // wait inside a task. The lists are empty in both calls.
    EXPECT_THROW((void)feed.requests().sendCloudFullReanalysisCheck({}), ArgumentError);
    EXPECT_THROW((void)feed.requests().sendCloudFullReanalysis({}, true), ArgumentError);
    EXPECT_TRUE(sim.received().empty());
}

TEST_F(LibraryFeedTest, AScanRequestIsFollowedByTheScanStoreFromBeforeItIsSent)
{
    ScanLibraryStore scan;
    // Leaves the store in an error state, so that the later check for scanning proves the new
    // request replaced it.
    scan.recordError(QStringLiteral("an earlier failure"));
    // Holding the reply gives the test time to look at the request and the store before the engine
    // has answered.
    sim.holdReplies(QStringLiteral("scan_and_match_library"));
    connectToSim();
    const auto outcome = TestSupport::start(feed.sendScanAndMatchLibrary(QStringLiteral("/music"), &scan));
    EXPECT_EQ(scan.stage(), ScanStage::scanning) << "a fresh scan shows before anything is sent";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sim.receivedActions(QStringLiteral("scan_and_match_library")).empty(); }));
    EXPECT_EQ(sim.receivedActions(QStringLiteral("scan_and_match_library")).front()["directory"], "/music");
    // Only this reply carries the progress id, so finding "p4" in the store shows that the answer
    // was passed on to it.
    sim.releaseHeld(QStringLiteral("scan_and_match_library"), {{"status", "started"}, {"progress_event_id", "p4"}});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return outcome->done; }));
    EXPECT_EQ(scan.progressEventId(), QStringLiteral("p4"));

    sim.withhold(QStringLiteral("scan_and_match_library"));
    const auto lost = TestSupport::start(feed.sendScanAndMatchLibrary(QStringLiteral("/music"), &scan));
    // The first request still counts, so the second one has arrived when the list reaches two.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sim.receivedActions(QStringLiteral("scan_and_match_library")).size() == 2; }));
    ASSERT_TRUE(advanceAnsweringBeats(LibraryRequests::kScanTimeout.count() + EngineHeartbeat::kIntervalMs));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return lost->done; }));
    ASSERT_TRUE(lost->result.has_value());
    EXPECT_FALSE(lost->result->ok());
    // A lost request may not leave the store scanning: the same timeout that fails the caller has
    // to move it to error.
    EXPECT_EQ(scan.stage(), ScanStage::error);
    EXPECT_TRUE(scan.state().errorMessage->startsWith(QStringLiteral("transport: ")));
}

TEST_F(LibraryFeedTest, AScanReplyThatDidNotTakeTheScanOnIsARefusal)
{
    struct Case {
        const char* status;
        bool accepted;
    };
    // "already_running" and "success" count as taken on just like "started". Other statuses are
    // refusals, even one such as "busy_elsewhere" that does not call itself an error.
    const Case cases[] = {{"started", true}, {"already_running", true}, {"success", true}, {"error", false}, {"busy_elsewhere", false}};
    connectToSim();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        sim.replyOnce(QStringLiteral("scan_and_match_library"), {{"status", c.status}});
        // No scan store is passed here, so the result has to come from the reply alone.
        const EngineResult<void> sent = TestSupport::run(feed.sendScanAndMatchLibrary(QStringLiteral("/music"), nullptr));
        // Asserted and not just expected, because the next step reads the error, which is there
        // only for a refused request.
        ASSERT_EQ(sent.ok(), c.accepted);
        if (!c.accepted) {
            EXPECT_TRUE(sent.error().isRefusal());
        }
    }
}

}  // namespace
