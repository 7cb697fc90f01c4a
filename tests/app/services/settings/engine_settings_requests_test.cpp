/*
 * Checks the requests that read and write engine settings and that control the workers. A test
 * scripts the engine's next reply, runs a request and looks at the result, and in places at the
 * frame the engine received. A value comes out only when the status is success and the member has
 * its type; otherwise the result is a refusal or a malformed failure, and without a connection it
 * is notConnected.
 */
#include "services/settings/engine_settings_requests.h"

#include "services/workers/worker_requests.h"
#include "support/engine_link_fixture.h"
#include "support/task_runner.h"
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace {

using Frame = EngineSim::Frame;

// The field a malformed reply was refused for, from its detail.
bool namesField(const EngineFailure& failure, const QString& field)
{
    // Both parts are needed: the code rules out a refusal whose text happens to mention the field.
    return failure.code() == EngineFailure::Code::malformed && failure.detail().contains(field);
}

class EngineSettingsRequestsTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        // The cold open has arrived: what the engine received after it is the tests' own.
        connectPastColdOpen();
    }

    EngineSettingsRequests settings{service};
    WorkerRequests workers{service};
};

TEST_F(EngineSettingsRequestsTest, ValuesComeOnlyFromSuccessWithTheRightType)
{
    sim.replyOnce(QStringLiteral("get_master_gain"), {{"status", "success"}, {"master_gain_db", -3}});
    const EngineResult<double> gain = TestSupport::run(settings.getMasterGain());
    ASSERT_TRUE(gain.ok());
    EXPECT_EQ(*gain, -3.0);

    struct Case {
        const char* name;
        Frame reply;
        QString field;
    };
    // A missing value fails in the same way as one of the wrong type; no default gain is put in
    // its place.
    const Case malformed[] = {
        {"wrong type", {{"status", "success"}, {"master_gain_db", "loud"}}, QStringLiteral("master_gain_db")},
        {"missing", {{"status", "success"}}, QStringLiteral("master_gain_db")},
    };
    for (const Case& row : malformed) {
        SCOPED_TRACE(row.name);
        sim.replyOnce(QStringLiteral("get_master_gain"), row.reply);
        const EngineResult<double> read = TestSupport::run(settings.getMasterGain());
        ASSERT_FALSE(read.ok());
        EXPECT_TRUE(namesField(read.error(), row.field)) << read.error().detail().toStdString();
    }

    // The status is judged before the value: `enabled` is there and well typed, yet the result is
    // a refusal.
    sim.replyOnce(QStringLiteral("set_prefer_english"), {{"status", "error"}, {"enabled", true}});
    const EngineResult<bool> refused = TestSupport::run(settings.setPreferEnglish(true));
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().isRefusal());
    sim.replyOnce(QStringLiteral("set_mix_quality"), {{"status", "success"}, {"mix_quality", "high"}});
    const EngineResult<QString> quality = TestSupport::run(settings.setMixQuality(QStringLiteral("high")));
    ASSERT_TRUE(quality.ok());
    EXPECT_EQ(*quality, QStringLiteral("high"));
    // The request sends the quality as `tier`, while the reply brings it back as `mix_quality`.
    EXPECT_EQ(sim.receivedActions(QStringLiteral("set_mix_quality")).back()["tier"], "high");
}

TEST_F(EngineSettingsRequestsTest, WhileDisconnectedReadersAndWritersFailAsNotConnected)
{
    service.disconnect();
    const EngineResult<QString> read = TestSupport::run(settings.getMixQuality());
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().code(), EngineFailure::Code::notConnected);
    const EngineResult<QString> written = TestSupport::run(settings.setMixQuality(QStringLiteral("low")));
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().code(), EngineFailure::Code::notConnected);
}

TEST_F(EngineSettingsRequestsTest, WorkerOperations)
{
    const std::size_t before = sim.received().size();
    // The exception must leave the call itself. One thrown inside a coroutine would stay in its
    // task, which nobody awaits here.
    EXPECT_THROW((void)workers.workerOp(QStringLiteral("mix_manager"), QStringLiteral("pause")), std::invalid_argument);
    settle();
    // Nothing was sent for the refused operation; settling first gives a stray frame time to
    // arrive.
    EXPECT_EQ(sim.received().size(), before);

    // The operation and the worker go to different places: "restart" makes the action
    // restart_worker, "indexer" goes in `worker`. The result is the inner `worker` object, not the
    // whole reply.
    sim.replyOnce(QStringLiteral("restart_worker"), {{"status", "success"}, {"worker", {{"state", "up"}}}});
    const EngineResult<OrderedJson> restarted =
        TestSupport::run(workers.workerOp(QStringLiteral("indexer"), QStringLiteral("restart")));
    ASSERT_TRUE(restarted.ok());
    EXPECT_EQ(*restarted, (OrderedJson{{"state", "up"}}));
    EXPECT_EQ(sim.receivedActions(QStringLiteral("restart_worker")).back()["worker"], "indexer");

    // A fleet without its `workers` is malformed, even beside other members; with them, the result
    // is that member alone.
    sim.replyOnce(QStringLiteral("get_fleet_status"), {{"status", "success"}, {"fleet", {{"healthy", true}}}});
    const EngineResult<OrderedJson> withoutWorkers = TestSupport::run(workers.getFleetStatus());
    ASSERT_FALSE(withoutWorkers.ok());
    EXPECT_TRUE(namesField(withoutWorkers.error(), QStringLiteral("fleet.workers"))) << withoutWorkers.error().detail().toStdString();
    sim.replyOnce(QStringLiteral("get_fleet_status"), {{"status", "success"}, {"fleet", {{"workers", {{"mix_manager", "up"}}}}}});
    const EngineResult<OrderedJson> fleet = TestSupport::run(workers.getFleetStatus());
    ASSERT_TRUE(fleet.ok());
    EXPECT_EQ(*fleet, (OrderedJson{{"mix_manager", "up"}}));
}

TEST_F(EngineSettingsRequestsTest, AStartedMixWorkerClearsItsReportedHealth)
{
    push({{"event", "worker_health_changed"}, {"worker", "mix_manager"}, {"worker_health", "crashed"}});
    // Makes sure the crash was recorded; otherwise the last check would pass without anything
    // having been cleared.
    ASSERT_TRUE(service.engineStartup().value().workerHealth.has_value());
    sim.replyOnce(QStringLiteral("start_worker"), {{"status", "success"}});
    (void)TestSupport::run(workers.requestStartMixWorker());
    EXPECT_EQ(sim.receivedActions(QStringLiteral("start_worker")).back()["worker"], "mix_manager");
    EXPECT_FALSE(service.engineStartup().value().workerHealth.has_value());
}

}  // namespace
