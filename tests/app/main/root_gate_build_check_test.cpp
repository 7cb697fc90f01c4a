/*
 * Checks how the root gate holds back a new connection's handshake while it reads the engine's
 * build from the health endpoint. Checker, gate and link use the fixture's clock, so a test steps
 * through the probe's timeout by hand and then waits for the link to follow. The tests cover an
 * answer, a silent endpoint, a connection dropped during the probe and an application without a
 * release version. A generation number ties a verdict to its connection.
 */
#include "main/root_gate.h"
#include "services/engine_build/engine_build_checker.h"
#include "support/engine_link_fixture.h"
#include "support/memory_preference_store.h"

#include <nlohmann/json.hpp>

namespace {

using Status = EngineBuildVerdict::Status;

// The root gate over the fixture's link to `engine_sim` on 127.0.0.1, an
// engine on this computer, with this application at build 0.12.4 (direct).
class RootGateBuildCheckTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        // Attached before a test dials, so that the first connection is already checked.
        gate.setBuildChecker(&checker);
    }

    void TearDown() override { service.disconnect(); }

    // Kept out of SetUp because each test first decides how the health endpoint behaves.
    void dialSim() { service.connect(QStringLiteral("127.0.0.1"), sim.port()); }

    // Declared before the gate, which gets a pointer to it, so it is destroyed after the gate.
    EngineBuildChecker checker{clock, BuildIdentity(QStringLiteral("0.12.4"), BuildFlavor::direct, std::nullopt)};
    RootGate gate{service, mixStore, hostIdentity, std::make_shared<MemoryPreferenceStore>(),
                  HostSurfaceHydration(service, {}, {}), clock};
};

TEST_F(RootGateBuildCheckTest, TheHostHandshakeIsHeldUntilTheHealthProbeAnswersAndTheVerdictIsKept)
{
    // Counts as the same version: the leading "v" and the "+7" are ignored, and the different
    // flavour is only mentioned in the detail.
    sim.setHealth({{"role", "appserver"}, {"build", {{"version", "v0.12.4+7"}, {"flavor", "dev"}}}});
    dialSim();
    // Equal generations mean that the verdict belongs to the current connection and not to an
    // earlier one.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gate.buildCheckedGeneration() == service.handshakeGeneration(); }));
    EXPECT_FALSE(service.isHandshakeHeld());
    EXPECT_EQ(gate.engineBuild().status, Status::match);
    EXPECT_EQ(gate.engineBuild().detail, QStringLiteral("same version 0.12.4, flavours direct/dev"));
    EXPECT_TRUE(log.contains(QStringLiteral("[engine-build] engine at 127.0.0.1:") + QString::number(sim.port())
                             + QStringLiteral(" is the same build")));
    ASSERT_TRUE(waitForReceived(1));
    EXPECT_EQ(receivedActionNames().front(), "note_presence") << "the cold-open burst follows the release";
}

TEST_F(RootGateBuildCheckTest, ASilentHealthEndpointHoldsTheHandshakeForFourSecondsAndNeverStopsTheConnection)
{
    sim.setHealthSilent(true);
    dialSim();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return service.isHandshakeHeld(); }));
    // Gives a frame sent too early the time to arrive; without it the empty check could pass too
    // soon.
    settle();
    EXPECT_TRUE(sim.received().empty()) << "nothing is sent while the hand-shake is held";

    // Tests both sides of the limit: after 3999 ms the handshake is still held, and one more
    // millisecond releases it.
    clock.advanceMs(EngineBuildChecker::kProbeTimeoutMs - 1);
    settle();
    EXPECT_TRUE(service.isHandshakeHeld());
    clock.advanceMs(1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !service.isHandshakeHeld(); }));
    EXPECT_EQ(gate.engineBuild().status, Status::unverified);
    EXPECT_EQ(gate.engineBuild().detail,
              QStringLiteral("could not read the engine build: GET /healthz did not answer within 4000 ms"));
    EXPECT_EQ(gate.buildCheckedGeneration(), service.handshakeGeneration());
    EXPECT_TRUE(mixStore.isConnected());
    ASSERT_TRUE(waitForReceived(1));
}

TEST_F(RootGateBuildCheckTest, AVerdictForAConnectionThatDroppedIsIgnored)
{
    sim.setHealthSilent(true);
    dialSim();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return service.isHandshakeHeld(); }));
    service.disconnect();
    // Moves past the timeout after the drop, so that a late verdict would have had its chance to
    // be stored.
    clock.advanceMs(EngineBuildChecker::kProbeTimeoutMs);
    settle();
    EXPECT_EQ(gate.engineBuild().status, Status::notApplicable) << "the answer belongs to a connection that is gone";
    // Still -1, so no connection counts as checked.
    EXPECT_EQ(gate.buildCheckedGeneration(), -1);
}

TEST_F(RootGateBuildCheckTest, ABuildWithoutReleaseVersionHoldsNothingAndLogsTheSkipAfterConnecting)
{
    EngineBuildChecker development(clock, std::nullopt);
    gate.setBuildChecker(&development);
    sim.setHealthSilent(true);
    dialSim();
    // The endpoint is silent and the clock is not advanced, so a received frame shows that the
    // link did not wait for a probe.
    ASSERT_TRUE(waitForReceived(1));
    EXPECT_FALSE(service.isHandshakeHeld());
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return log.contains(
            QStringLiteral("engine build check skipped: this app build has no release version (a development build)"));
    }));
    EXPECT_EQ(gate.engineBuild().status, Status::notApplicable);
    EXPECT_EQ(gate.engineBuild().detail, QStringLiteral("not checked"));
}

}  // namespace
