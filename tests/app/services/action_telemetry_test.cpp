/*
 * Checks that one action send leaves both a printed line and a record in the session file. The
 * test makes its own logger the current one for the length of the call, then waits for the writes
 * before it reads the file.
 */
#include "services/action_telemetry.h"

#include "platform/virtual_clock.h"
#include "services/app_log.h"
#include "services/app_log_sink.h"
#include "services/app_logger.h"
#include "services/host_identity.h"
#include "services/install_identity.h"
#include "support/json_lines.h"
#include "support/task_runner.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ActionTelemetry, WritesTheRecordAndPrintsTheLineWithItsMilliseconds)
{
    QTemporaryDir root;
    VirtualClock clock;
    // The trailing 999 microseconds show that t_ms is cut to 1700000000123 and not rounded up to
    // 1700000000124.
    clock.setWallUs(1700000000123999);
    HostIdentity hostIdentity(clock);
    InstallIdentity installIdentity;
    AppLogger logger(root.filePath(QStringLiteral("app_log")), clock, hostIdentity, installIdentity);
    TestSupport::run(logger.initialize(QStringLiteral("real"), QStringLiteral("a1111111-1111-4111-8111-111111111111")));
    AppLogger* previous = AppLog::use(&logger);

    testing::internal::CaptureStdout();
    logActionSend(QStringLiteral("transport_play"), false, clock);
    const std::string printed = testing::internal::GetCapturedStdout();
    // The logger is a local of this test, so the earlier one must be back in place before it is
    // destroyed.
    AppLog::use(previous);

    EXPECT_EQ(printed, "[action] send action=transport_play sent=false t_ms=1700000000123\n");
    logger.waitForWrites();
    const auto rows = TestSupport::readJsonLines(*logger.sink()->liveSessionFile());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["level"], "info");
    EXPECT_EQ(rows[1]["tag"], "action");
    EXPECT_EQ(rows[1]["summary"], "send action=transport_play sent=false");
    EXPECT_FALSE(rows[1].contains("detail"));
}

}  // namespace
