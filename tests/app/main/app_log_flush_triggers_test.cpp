/*
 * Checks that putting the window out of sight makes AppLogFlushTriggers ship the log through
 * AppLogSync. The sync sends its batches to acknowledgeKept, which keeps each record's summary and
 * acknowledges the batch. The test never moves its VirtualClock, so the line has to leave without
 * time passing on it.
 */
#include "main/app_log_flush_triggers.h"

#include "platform/virtual_clock.h"
#include "services/app_log/app_log_sync.h"
#include "support/app_log_capture.h"
#include "support/task_runner.h"
#include "utils/app_log.h"

#include <QCoroTask>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <nlohmann/json.hpp>

namespace {

// The request is taken by value so that the coroutine owns it; the list behind the pointer must
// outlive the task.
QCoro::Task<OrderedJson> acknowledgeKept(std::vector<std::string>* summaries, OrderedJson request)
{
    for (const OrderedJson& record : request["records"])
        summaries->push_back(record["summary"].get<std::string>());
    OrderedJson reply = OrderedJson::object();
    reply["status"] = "ok";
    reply["acked_seq"] = request["seq"];
    co_return reply;
}

// The application never hears that it is hidden on this desktop: putting
// its window out of sight is what ships the log at once.
TEST(AppLogFlushTriggers, HidingOrMinimisingTheWindowShipsTheLogAtOnce)
{
    struct Case {
        const char* name;
        void (*putAway)(QWidget&);
    };
    const Case cases[] = {
        {"hidden", [](QWidget& window) { window.hide(); }},
        {"minimised", [](QWidget& window) { window.setWindowState(Qt::WindowMinimized); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppLogCapture log;
        VirtualClock clock;
        std::vector<std::string> shipped;
        AppLogSync sync([&](OrderedJson request) { return acknowledgeKept(&shipped, std::move(request)); }, clock);
        sync.start();
        QWidget window;
        AppLogFlushTriggers triggers(&window, sync);
        window.show();
        // The window must be on screen first, or putting it away would change nothing.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        AppLog::i(QStringLiteral("test"), QString::fromUtf8(c.name));
        c.putAway(window);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !shipped.empty(); }));
        // Looks at the last summary, so records shipped earlier do no harm.
        EXPECT_EQ(shipped.back(), c.name);
    }
}

}  // namespace
