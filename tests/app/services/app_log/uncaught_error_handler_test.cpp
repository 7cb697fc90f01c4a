/*
 * Captures the app log and checks that three routes to a fatal error end in the same shape of
 * record: level error, tag fatal and a JSON detail with a kind and a stack. The routes are a
 * direct handler call, a failed identity boot and an exception leaving a guarded coroutine.
 */
#include "services/app_log/uncaught_error_handler.h"

#include "main/start_guarded.h"

#include "services/identity/install_identity_boot.h"
#include "support/app_log_capture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <QCoroTask>

namespace {

TEST(UncaughtError, IsAnErrorRecordUnderFatalWithItsKindAndStack)
{
    AppLogCapture log;
    handleUncaughtZoneError(QStringLiteral("null dereference"), QStringLiteral("#0 main\n#1 start"));
    // A null stack is written as an empty string, so the detail keeps both of its keys.
    handleUncaughtZoneError(QStringLiteral("no trace"), QString(), true);

    const auto records = log.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["level"], "error");
    EXPECT_EQ(records[0]["tag"], "fatal");
    EXPECT_EQ(records[0]["summary"], "null dereference");
    EXPECT_EQ(records[0]["detail"], R"({"kind":"zone_error","stack":"#0 main\n#1 start"})");
    EXPECT_EQ(records[1]["detail"], R"({"kind":"zone_error","stack":""})");
}

TEST(UncaughtError, AFailedIdentityBootIsReportedAsAFatalLine)
{
    AppLogCapture log;
    // This boot carries no error text and logs nothing, so the single expected line comes from the
    // second one.
    InstallIdentityBoot{QStringLiteral("a1111111-1111-4111-8111-111111111111"), QStringLiteral("real"), std::nullopt,
                        std::nullopt}
        .reportFailure(false);
    InstallIdentityBoot{QStringLiteral("f1111111-1111-4111-8111-111111111111"), QStringLiteral("unpersisted"),
                        QStringLiteral("disk full"), std::nullopt}
        .reportFailure(false);

    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("[error] [fatal] disk full {\"kind\":\"zone_error\",\"stack\":\"\"}")});
}

TEST(UncaughtError, AnErrorEscapingAGuardedRunIsAZoneErrorAndNothingElse)
{
    AppLogCapture log;
    auto failing = []() -> QCoro::Task<> {
        throw std::runtime_error("settings unreadable");
        // Never reached, but it makes the lambda a coroutine, so the exception travels through the
        // task and not out of the call to failing().
        co_return;
    };
    auto finishing = []() -> QCoro::Task<> { co_return; };
    startGuarded(failing());
    startGuarded(finishing());

    EXPECT_EQ(log.lines(),
              QStringList{QStringLiteral("[error] [fatal] settings unreadable {\"kind\":\"zone_error\",\"stack\":\"\"}")});
}

}  // namespace
