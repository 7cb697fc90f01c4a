/*
 * Checks the log line that goes with each action sent to the engine. The first test calls the
 * logging function directly and compares the printed text and the record. The second drives the
 * real senders against a simulated host and checks, per action, that the line says sent=true and
 * that the action arrived.
 */
#include "services/app_log/action_telemetry.h"

#include "platform/virtual_clock.h"
#include "services/engine_link/gesture_tracker.h"
#include "services/library/library_requests.h"
#include "services/mix/mix_build_requests.h"
#include "support/app_log_capture.h"
#include "support/engine_link_fixture.h"
#include "support/task_runner.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

TEST(ActionTelemetry, WritesTheRecordAndPrintsTheLineWithItsMilliseconds)
{
    AppLogCapture log;
    VirtualClock clock;
    // The time ends in 999 microseconds, which are cut off: t_ms stays at 1700000000123. The
    // record's summary carries no t_ms.
    clock.setWallUs(1700000000123999);

    testing::internal::CaptureStdout();
    logActionSend(QStringLiteral("transport_play"), false, clock);
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ(printed, "[action] send action=transport_play sent=false t_ms=1700000000123\n");
    const auto records = log.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["level"], "info");
    EXPECT_EQ(records[0]["tag"], "action");
    EXPECT_EQ(records[0]["summary"], "send action=transport_play sent=false");
    EXPECT_FALSE(records[0].contains("detail"));
}

class ActionSendLinesTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        // The link must be up before a test body runs, as the expected lines say sent=true.
        connectHost();
    }

    MixBuildRequests builds{service};
    LibraryRequests library{service};
};

TEST_F(ActionSendLinesTest, TransportMixBuildingAndPreviewSendsWriteTheActionLine)
{
    struct Case {
        const char* action;
        std::function<void()> send;
    };
    const Case cases[] = {
        {"transport_play", [this] { service.gestures().sendTransportPlay(); }},
        {"transport_pause", [this] { service.gestures().sendTransportPause(); }},
        {"start_mix", [this] { (void)TestSupport::run(builds.requestStartMix({}, {})); }},
        {"rebuild_mix", [this] { (void)TestSupport::run(builds.requestRebuildMix({}, {})); }},
        {"preview_clip", [this] { (void)TestSupport::run(library.requestPreviewClip(QStringLiteral("clip-1"))); }},
        {"stop_clip_preview", [this] { (void)TestSupport::run(library.requestStopClipPreview()); }},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.action);
        // The reply is scripted before the send, because the mix and preview requests run until
        // their task has finished.
        sim.reply(QString::fromLatin1(item.action), {{"status", "success"}});
        item.send();
        const QString line = QStringLiteral("[info] [action] send action=%1 sent=true").arg(QLatin1String(item.action));
        EXPECT_TRUE(log.lines().contains(line));
        // The line is there as soon as the send returns, but the action still has to cross the
        // link, so its arrival is waited for.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !sim.receivedActions(QString::fromLatin1(item.action)).empty(); }))
            << "logged and sent";
    }
}

}  // namespace
