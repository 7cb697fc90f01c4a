#include "services/settings/engine_settings_requests.h"

#include "services/engine_link/web_socket_not_connected_exception.h"
#include "services/workers/worker_requests.h"
#include "support/engine_link_fixture.h"
#include "support/task_runner.h"
#include "utils/failure_slot.h"
#include <nlohmann/json.hpp>

namespace {

using Frame = EngineSim::Frame;

bool holds(const FailureSlot& slot)
{
    if (!slot.error)
        return false;
    try {
        std::rethrow_exception(slot.error);
    } catch (const WebSocketNotConnectedException&) {
        return true;
    } catch (...) {
        return false;
    }
}

class EngineSettingsRequestsTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        mixStore.setNeedsLibraryOnboarding(false);
        connectToSim();
    }

    EngineSettingsRequests settings{service};
    WorkerRequests workers{service};
};

TEST_F(EngineSettingsRequestsTest, ValuesComeOnlyFromSuccessWithTheRightType)
{
    sim.replyOnce(QStringLiteral("get_master_gain"), {{"status", "success"}, {"master_gain_db", -3}});
    EXPECT_EQ(TestSupport::run(settings.getMasterGain()), -3.0);
    sim.replyOnce(QStringLiteral("get_master_gain"), {{"status", "success"}, {"master_gain_db", "loud"}});
    EXPECT_EQ(TestSupport::run(settings.getMasterGain()), std::nullopt);

    FailureSlot slot;
    sim.replyOnce(QStringLiteral("set_prefer_english"), {{"status", "error"}, {"enabled", true}});
    EXPECT_EQ(TestSupport::run(settings.setPreferEnglish(true, &slot)), std::nullopt);
    EXPECT_FALSE(slot.error);
    sim.replyOnce(QStringLiteral("set_mix_quality"), {{"status", "success"}, {"mix_quality", "high"}});
    EXPECT_EQ(TestSupport::run(settings.setMixQuality(QStringLiteral("high"), &slot)), QStringLiteral("high"));
    EXPECT_EQ(sim.receivedActions(QStringLiteral("set_mix_quality")).back()["tier"], "high");
}

TEST_F(EngineSettingsRequestsTest, WhileDisconnectedReadersGiveNoneAndWritersFillTheirSlot)
{
    service.disconnect();
    EXPECT_EQ(TestSupport::run(settings.getMixQuality()), std::nullopt);
    FailureSlot slot;
    EXPECT_EQ(TestSupport::run(settings.setMixQuality(QStringLiteral("low"), &slot)), std::nullopt);
    EXPECT_TRUE(holds(slot));
}

TEST_F(EngineSettingsRequestsTest, WorkerOperations)
{
    const std::size_t before = sim.received().size();
    FailureSlot slot;
    EXPECT_EQ(TestSupport::run(workers.workerOp(QStringLiteral("mix_manager"), QStringLiteral("pause"), &slot)), std::nullopt);
    settle();
    EXPECT_EQ(sim.received().size(), before);

    sim.replyOnce(QStringLiteral("restart_worker"), {{"status", "success"}, {"worker", {{"state", "up"}}}});
    EXPECT_EQ(TestSupport::run(workers.workerOp(QStringLiteral("indexer"), QStringLiteral("restart"), &slot)),
              (OrderedJson{{"state", "up"}}));
    EXPECT_EQ(sim.receivedActions(QStringLiteral("restart_worker")).back()["worker"], "indexer");

    sim.replyOnce(QStringLiteral("get_fleet_status"), {{"status", "success"}, {"fleet", {{"healthy", true}}}});
    EXPECT_EQ(TestSupport::run(workers.getFleetStatus()), std::nullopt);
    sim.replyOnce(QStringLiteral("get_fleet_status"), {{"status", "success"}, {"fleet", {{"workers", {{"mix_manager", "up"}}}}}});
    EXPECT_EQ(TestSupport::run(workers.getFleetStatus()), (OrderedJson{{"mix_manager", "up"}}));
}

TEST_F(EngineSettingsRequestsTest, AStartedMixWorkerClearsItsReportedHealth)
{
    push({{"event", "worker_health_changed"}, {"worker", "mix_manager"}, {"worker_health", "crashed"}});
    ASSERT_TRUE(service.engineStartup().value().workerHealth.has_value());
    sim.replyOnce(QStringLiteral("start_worker"), {{"status", "success"}});
    TestSupport::run(workers.requestStartMixWorker());
    EXPECT_EQ(sim.receivedActions(QStringLiteral("start_worker")).back()["worker"], "mix_manager");
    EXPECT_FALSE(service.engineStartup().value().workerHealth.has_value());
}

}  // namespace
