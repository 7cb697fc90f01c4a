/*
 * Checks that a critical Qt message and an event handler error each become one fatal line in the
 * app log, told apart by their kind.
 */
#include "main/app_error_hooks.h"

#include "support/app_log_capture.h"

#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

TEST(AppErrorHooks, CriticalAndFatalMessagesAreFatalLinesOfKindPlatformError)
{
    AppLogCapture log;
    AppErrorHooks::registerAppErrorHandlers();
    AppErrorHooks::registerAppErrorHandlers();  // a second call installs nothing twice

    // Sent first so that the exact list below also shows that a warning adds no line.
    qWarning("only a warning");
    qCritical("the display went away");

    EXPECT_EQ(log.lines(), QStringList{QStringLiteral(
                               "[error] [fatal] the display went away {\"kind\":\"platform_error\",\"stack\":\"\"}")});
}

TEST(AppErrorHooks, AnEventHandlerErrorIsOneFatalLineOfKindFlutterError)
{
    AppLogCapture log;
    AppErrorHooks::recordEventHandlerError(QStringLiteral("std::out_of_range: vector"));

    EXPECT_EQ(log.lines(), QStringList{QStringLiteral(
                               "[error] [fatal] std::out_of_range: vector {\"kind\":\"flutter_error\",\"stack\":\"\"}")});
}

}  // namespace
