#include "support/engine_link_fixture.h"
#include "support/task_runner.h"

namespace {

using Frame = EngineSim::Frame;

const QString kMixLimitWarning = QStringLiteral("the host sent a mix_limit block this build cannot read");

class MixStoreFeedTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        connectToSim();
    }
};

TEST_F(MixStoreFeedTest, CapabilityRepliesSetTheLibraryPreparationAndTheEngineFlags)
{
    push({{"supports_transport", true}, {"is_loopback", false}, {"needs_library_onboarding", true},
          {"library_resume_pending", 12}, {"library_paused", true}, {"library_paused_code", "disk_full"},
          {"library_paused_reason", "no space left"}, {"library_prepared", 28}, {"library_total", 40},
          {"event_name", "Friday"}, {"can_process_now", false}});

    LibraryResume expected;
    expected.pending = 12;
    expected.paused = true;
    expected.pausedCode = QStringLiteral("disk_full");
    expected.prepared = 28;
    expected.total = 40;
    EXPECT_EQ(mixStore.libraryResume(), expected);
    EXPECT_EQ(mixStore.isLoopback(), false);
    EXPECT_EQ(mixStore.needsLibraryOnboarding(), true);
    EXPECT_EQ(mixStore.eventName(), QStringLiteral("Friday"));
    EXPECT_EQ(mixStore.canProcessNow(), false);
    EXPECT_TRUE(log.contains(QStringLiteral("[info] [library] library preparation paused code=disk_full reason=no space left")));
    EXPECT_EQ(service.droppedMessageCount(), 0);
}

TEST_F(MixStoreFeedTest, AudioHealthRepliesSetTheFlagsAndTheGpuDefectOrClearThem)
{
    push({{"health", {{"audio_output_degraded", true}, {"stream_dead", true}}}, {"gpu_install_defect", {{"kind", "cpu_only_torch"}}}});
    EXPECT_TRUE(mixStore.audioOutputDegraded());
    EXPECT_TRUE(mixStore.audioStreamDead());
    ASSERT_TRUE(mixStore.gpuInstallDefect().has_value());
    EXPECT_EQ(mixStore.gpuInstallDefect()->kind(), QStringLiteral("cpu_only_torch"));

    push({{"health", {{"audio_output_degraded", false}}}});
    EXPECT_FALSE(mixStore.audioOutputDegraded());
    EXPECT_FALSE(mixStore.audioStreamDead());
    EXPECT_FALSE(mixStore.gpuInstallDefect().has_value());

    push({{"health", {{"stream_dead", true}}}});
    EXPECT_FALSE(mixStore.audioStreamDead()) << "a health map without audio_output_degraded is no audio-health reply";
}

TEST_F(MixStoreFeedTest, AnUnreadableMixLimitIsReportedOncePerConnection)
{
    const Frame state = {{"state", {{"audio_state", "waking"}, {"is_playing", false}, {"mix_limit", "soon"}}}};
    push(state);
    push(state);
    EXPECT_EQ(mixStore.audioState(), QStringLiteral("waking"));
    EXPECT_EQ(log.lines().filter(kMixLimitWarning).size(), 1);

    service.connect(QStringLiteral("127.0.0.1"), sim.port());
    ASSERT_TRUE(TestSupport::waitUntil([this] { return mixStore.isConnected() && sim.connectionCount() == 2; }));
    push(state);
    EXPECT_EQ(log.lines().filter(kMixLimitWarning).size(), 2) << "a new connection reports it again";
}

}  // namespace
