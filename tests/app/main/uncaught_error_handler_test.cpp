/*
 * Sends failures through the shared AppLog into a logger that writes to a temporary folder, then
 * reads the session file back as JSON lines. Both ways in, a direct uncaught error and a failed
 * identity boot, must end as the same kind of fatal record. The logger has to be initialized and
 * installed before anything is reported.
 */
#include "main/uncaught_error_handler.h"

#include "platform/virtual_clock.h"
#include "services/app_log.h"
#include "services/app_log_sink.h"
#include "services/app_logger.h"
#include "services/host_identity.h"
#include "services/install_identity.h"
#include "services/install_identity_boot.h"
#include "support/json_lines.h"
#include "support/task_runner.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class UncaughtErrorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        TestSupport::run(logger.initialize(QStringLiteral("unpersisted"), QStringLiteral("f1111111-1111-4111-8111-111111111111")));
        // Keeps the logger that was installed before, so TearDown can put it back before this
        // fixture's own logger is destroyed.
        _previous = AppLog::use(&logger);
    }
    void TearDown() override { AppLog::use(_previous); }

    [[nodiscard]] std::vector<nlohmann::ordered_json> rows()
    {
        // The file is read only after pending writes are done; otherwise the last rows could be
        // missing.
        logger.waitForWrites();
        return TestSupport::readJsonLines(*logger.sink()->liveSessionFile());
    }

    QTemporaryDir root;
    VirtualClock clock;
    HostIdentity hostIdentity{clock};
    InstallIdentity installIdentity;
    // Built from the members above, so it must stay declared after them.
    AppLogger logger{root.filePath(QStringLiteral("app_log")), clock, hostIdentity, installIdentity};

private:
    AppLogger* _previous = nullptr;
};

TEST_F(UncaughtErrorTest, IsAnErrorRecordUnderFatalWithItsKindAndStack)
{
    handleUncaughtZoneError(QStringLiteral("null dereference"), QStringLiteral("#0 main\n#1 start"));
    handleUncaughtZoneError(QStringLiteral("no trace"), QString(), true);

    const auto lines = rows();
    // One row that carries the identity fields comes first, then one for each of the two reports.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["account_id"], "unknown");
    EXPECT_EQ(lines[0]["host_id"], "host-id-indeterminate");
    EXPECT_EQ(lines[1]["level"], "error");
    EXPECT_EQ(lines[1]["tag"], "fatal");
    EXPECT_EQ(lines[1]["summary"], "null dereference");
    EXPECT_EQ(lines[1]["detail"], R"({"kind":"zone_error","stack":"#0 main\n#1 start"})");
    // A null stack is written as empty text, so the key is still there.
    EXPECT_EQ(lines[2]["detail"], R"({"kind":"zone_error","stack":""})");
}

TEST_F(UncaughtErrorTest, AFailedIdentityBootIsReportedAsAFatalLine)
{
    InstallIdentityBoot{QStringLiteral("a1111111-1111-4111-8111-111111111111"), QStringLiteral("real"), std::nullopt,
                        std::nullopt}
        .reportFailure(false);
    InstallIdentityBoot{QStringLiteral("f1111111-1111-4111-8111-111111111111"), QStringLiteral("unpersisted"),
                        QStringLiteral("disk full"), std::nullopt}
        .reportFailure(false);

    const auto lines = rows();
    // Two boots but one report: the first has no failure text and adds no row, so the second
    // boot's "disk full" lands at index 1.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["summary"], "disk full");
    EXPECT_EQ(lines[1]["detail"], R"({"kind":"zone_error","stack":""})");
}

}  // namespace
