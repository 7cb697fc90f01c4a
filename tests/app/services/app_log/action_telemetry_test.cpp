#include "services/app_log/action_telemetry.h"

#include "platform/virtual_clock.h"
#include "support/app_log_capture.h"

#include <gtest/gtest.h>

namespace {

TEST(ActionTelemetry, WritesTheRecordAndPrintsTheLineWithItsMilliseconds)
{
    AppLogCapture log;
    VirtualClock clock;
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

}  // namespace
