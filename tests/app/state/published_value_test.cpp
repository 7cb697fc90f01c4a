/*
 * Checks when PublishedValue signals a change, and the text forms of a few engine reports. A
 * publish equal to the held value is silent for types that can be compared, while a type without
 * equality signals even when nothing differs. A new PublishedValue starts with a default value,
 * which is what the first publish is measured against.
 */
#include "models/engine/acs_window_report.h"
#include "models/engine/connect_retry_status.h"
#include "models/engine/engine_capability_report.h"
#include "models/engine/engine_startup_status.h"
#include "models/engine/tap_refusal.h"
#include "state/published_value.h"
#include "utils/json_document.h"

#include <QSignalSpy>

#include <gtest/gtest.h>
#include <simdjson.h>

namespace {

TEST(PublishedValueTest, EqualReportsNotifyOnce)
{
    PublishedValue<EngineCapabilityReport> capabilities;
    QSignalSpy changed(&capabilities, &ChangeNotifier::changed);
    EngineCapabilityReport report;
    report.phase = QStringLiteral("complete");
    report.degraded.push_back({QStringLiteral("stem_separation"), QString(), QStringLiteral("e")});

    capabilities.publish(report);
    capabilities.publish(report);
    // Back to the default value, which counts as a change: signals come from the first and third
    // publish, not the repeat.
    capabilities.publish(EngineCapabilityReport());
    EXPECT_EQ(changed.count(), 2);

    PublishedValue<EngineStartupStatus> startup;
    QSignalSpy startupChanged(&startup, &ChangeNotifier::changed);
    // No worker health is already the starting state, so only "degraded" signals.
    startup.publish(startup.value().withWorkerHealth(std::nullopt));
    startup.publish(startup.value().withWorkerHealth(QStringLiteral("degraded")));
    EXPECT_EQ(startupChanged.count(), 1);
    EXPECT_TRUE(startup.value().restartBudgetExhausted());
}

TEST(PublishedValueTest, ReportsWithoutEqualityNotifyOnEveryPublish)
{
    PublishedValue<AcsWindowReport> windows;
    QSignalSpy changed(&windows, &ChangeNotifier::changed);
    AcsWindowState cleared;
    cleared.context = QStringLiteral("main");

    windows.publish(windows.value().applied(cleared));
    // The same clearing is applied twice to a report with no windows; both publishes signal though
    // the set stays empty.
    windows.publish(windows.value().applied(cleared));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(windows.value().windows().empty());
}

TEST(PublishedValueTest, ValuesHaveTheirTextForms)
{
    // An empty code and a number as message are both read as absent; only the lane_bed_reason text
    // survives.
    const JsonDocument reply = JsonDocument::parse(R"({"code":"","lane_bed_reason":"bed_busy","message":7})");
    const TapRefusal refusal = TapRefusal::fromReply(reply.root().get_object().value_unsafe());
    EXPECT_FALSE(refusal.code);
    EXPECT_FALSE(refusal.message);
    EXPECT_EQ(refusal.toString(), QStringLiteral("TapRefusal(code=null, lane_bed_reason=bed_busy)"));

    EXPECT_EQ((EngineStartupStatus{true, 1700, 2, QStringLiteral("warming"), std::nullopt}).toString(),
              QStringLiteral("EngineStartupStatus(workerStarting: true, sinceMs: 1700, observations: 2, message: warming, "
                             "workerHealth: null)"));
    EXPECT_EQ((ConnectRetryStatus{3, std::chrono::milliseconds(20'000)}).toString(),
              QStringLiteral("ConnectRetryStatus(attempts: 3, nextRetryIn: 0:00:20.000000)"));
}

}  // namespace
