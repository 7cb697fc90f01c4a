/*
 * Runs DjControlRequests against the simulated engine of EngineLinkFixture. Tempo requests wait
 * for a scripted reply and turn it into a reading or a failure, while seeks report success as soon
 * as the frame is sent. Both tests end by disconnecting the service, after which a call must
 * answer notConnected.
 */
#include "services/mix/dj_control_requests.h"

#include "services/timeline/timeline_requests.h"
#include "support/engine_link_fixture.h"
#include "support/task_runner.h"

#include <QCoroTask>

namespace {

using Frame = EngineSim::Frame;

class DjControlRequestsTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, then the connection; clearing last removes the frames
        // of the opening from what the tests look at.
        EngineLinkFixture::SetUp();
        connectPastColdOpen();
        sim.clearReceived();
    }

    // Declared before requests, which is built from it: members are initialised in the order of
    // declaration.
    TimelineRequests timeline{service};
    DjControlRequests requests{service, timeline};
};

TEST_F(DjControlRequestsTest, TheTargetTempoIsReadFromASuccessOnly)
{
    // One of reading and failure is set in a case, and the loop relies on that when it
    // dereferences them.
    struct Case {
        const char* name;
        Frame reply;
        std::optional<TargetBpmReading> reading;
        std::optional<EngineFailure::Code> failure;
    };
    // Without a mode in the reply, the tempo decides it: 120 reads as fixed, null as auto with no
    // tempo. A refused reply gives no reading although it carries a tempo.
    const Case cases[] = {
        {"refused", {{"status", "error"}, {"target_bpm", 120}}, std::nullopt, EngineFailure::Code::refused},
        {"number without mode", {{"status", "success"}, {"target_bpm", 120}}, TargetBpmReading{QStringLiteral("fixed"), 120.0},
         std::nullopt},
        {"null without mode", {{"status", "success"}, {"target_bpm", nullptr}},
         TargetBpmReading{QStringLiteral("auto"), std::nullopt}, std::nullopt},
        {"tempo of the wrong type", {{"status", "success"}, {"target_bpm", "fast"}}, std::nullopt,
         EngineFailure::Code::malformed},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        sim.replyOnce(QStringLiteral("get_target_bpm"), row.reply);
        const EngineResult<TargetBpmReading> read = TestSupport::run(requests.getTargetBpm());
        // Must stop the test on a mismatch, because the branches below dereference the expectation
        // that matches the outcome.
        ASSERT_EQ(read.ok(), row.reading.has_value());
        if (read.ok())
            EXPECT_EQ(*read, *row.reading);
        else
            EXPECT_EQ(read.error().code(), *row.failure);
    }

    sim.reply(QStringLiteral("set_target_bpm"), {{"status", "success"}, {"target_bpm", nullptr}, {"mode", "auto"}});
    const EngineResult<TargetBpmReading> set = TestSupport::run(requests.setTargetBpm(std::nullopt));
    ASSERT_TRUE(set.ok());
    EXPECT_EQ(*set, (TargetBpmReading{QStringLiteral("auto"), std::nullopt}));
    // Clearing the tempo is sent as an explicit null, not by leaving the member out.
    EXPECT_TRUE(sim.receivedActions(QStringLiteral("set_target_bpm")).back()["target_bpm"].is_null());

    service.disconnect();
    const EngineResult<TargetBpmReading> gone = TestSupport::run(requests.getTargetBpm());
    ASSERT_FALSE(gone.ok());
    EXPECT_EQ(gone.error().code(), EngineFailure::Code::notConnected);
}

TEST_F(DjControlRequestsTest, SeeksAreDoneWhenTheyWentOut)
{
    // No reply is scripted for either seek, so ok() here says that the frame went out and nothing
    // about the engine having acted on it.
    EXPECT_TRUE(requests.seekRelative(8).ok());
    EXPECT_TRUE(requests.seekDownbeat(12.5).ok());
    // Sending does not wait for arrival, so the frame has to be awaited before back() may be
    // called on the list.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return !sim.receivedActions(QStringLiteral("transport_seek_downbeat")).empty();
    }));
    EXPECT_EQ(sim.receivedActions(QStringLiteral("transport_seek_downbeat")).back()["downbeat"], 12.5);

    service.disconnect();
    const EngineResult<void> offline = requests.seekRelative(8);
    ASSERT_FALSE(offline.ok());
    EXPECT_EQ(offline.error().code(), EngineFailure::Code::notConnected);
}

}  // namespace
