/*
 * Exercises looking up a joinable host by its install id over a scripted service browser and a
 * virtual clock. A test first scripts what a service resolves to, then starts a lookup or a watch,
 * and only then announces the service, because the announcement goes to the browser which that
 * start created. Time moves only when the test advances the clock, so time-outs are checked to the
 * millisecond. The stop and timer counts show that each browse is wound up.
 */
#include "services/discovery/host_discovery_service.h"

#include "platform/virtual_clock.h"
#include "support/app_log_capture.h"
#include "support/fake_service_browsers.h"
#include "support/task_runner.h"

#include <QCoroTask>

#include <gtest/gtest.h>

namespace {

using Lookup = std::shared_ptr<TestSupport::Started<std::optional<DiscoveredJoinHost>>>;

constexpr qint64 kJoinTimeoutMs = 6'000;
const QString kStudioName = QStringLiteral("Studio");

class HostDiscoveryTest : public ::testing::Test {
protected:
    // Starts the lookup without waiting for it, so the test can announce services and move the
    // clock while it runs. The returned handle shows whether it is done and what it gave.
    Lookup find(const QString& installId) { return TestSupport::start(discovery.findByInstallId(installId, kJoinTimeoutMs)); }

    // Only scripts the answer to a later resolve; nothing is found until the test announces the
    // name. The service port 6789 and the TXT port 7000 differ on purpose, so a result shows which
    // one was used.
    void advertise(const QString& name, const QString& installId)
    {
        browsers.resolutions[name] = FakeServiceBrowsers::resolved(
            name, {QStringLiteral("192.168.1.9")}, 6789,
            {{"install_id", installId}, {"mix_mgr_port", "7000"}, {"event_name", "Friday"}});
    }

    // Members are destroyed in reverse order, so the discovery service goes first, while the clock
    // and browsers it was built with still exist.
    AppLogCapture log;
    VirtualClock clock;
    FakeServiceBrowsers browsers;
    HostDiscoveryService discovery{browsers.factory(), clock};
};

TEST_F(HostDiscoveryTest, ABlankInstallIdFindsNothingAtOnce)
{
    // Spaces alone count as blank. The lookup is done without any turn of the event loop or clock,
    // and no browser is even created.
    const Lookup lookup = find(QStringLiteral("  "));
    ASSERT_TRUE(lookup->done);
    ASSERT_TRUE(lookup->result);
    EXPECT_EQ(*lookup->result, std::nullopt);
    EXPECT_EQ(browsers.made(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("[warn] [mdns] join lookup asked for a blank install id")));
}

TEST_F(HostDiscoveryTest, TheFirstMatchAnswersAtOnceAndStopsTheBrowse)
{
    // The advertised id has spaces round it and still matches, and the result carries it trimmed.
    advertise(kStudioName, QStringLiteral(" abc-123 "));
    const Lookup lookup = find(QStringLiteral("abc-123"));
    clock.advanceMs(1'000);
    browsers.latest()->announce(kStudioName);

    ASSERT_TRUE(TestSupport::waitUntil([&] { return lookup->done; }));
    // There are two levels here: the outer optional is set once the task has finished, the inner
    // one only if a host was found.
    ASSERT_TRUE(lookup->result && *lookup->result);
    const DiscoveredJoinHost& host = **lookup->result;
    EXPECT_EQ(host, (DiscoveredJoinHost{QStringLiteral("abc-123"), QStringLiteral("192.168.1.9"), 7000,
                                        QStringLiteral("Studio._quorbel._tcp.local."), std::nullopt}));
    // Checked by itself because the expected value above doesn't contain the event name, so that
    // equality can't vouch for it.
    EXPECT_EQ(host.eventName, QStringLiteral("Friday"));
    EXPECT_EQ(browsers.stops(), 1);
    // The match came after 1,000 of the 6,000 ms, so a time-out left running would still be
    // pending here.
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(HostDiscoveryTest, NoExactMatchWithinTheTimeOutFindsNothing)
{
    // Case and hyphens count for a join.
    advertise(kStudioName, QStringLiteral("ABC-123"));
    advertise(QStringLiteral("Kitchen"), QStringLiteral("abc123"));
    const Lookup lookup = find(QStringLiteral("abc-123"));
    browsers.latest()->announce(kStudioName);
    browsers.latest()->announce(QStringLiteral("Kitchen"));
    // One millisecond short of the time-out, at 5,999 ms, two near misses have been seen and the
    // lookup must still be browsing. The next step of 1 ms ends it.
    clock.advanceMs(kJoinTimeoutMs - 1);
    EXPECT_FALSE(lookup->done);
    EXPECT_EQ(browsers.stops(), 0);

    clock.advanceMs(1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return lookup->done; }));
    ASSERT_TRUE(lookup->result);
    EXPECT_EQ(*lookup->result, std::nullopt);
    EXPECT_EQ(browsers.stops(), 1);
}

TEST_F(HostDiscoveryTest, ABrowseThatCannotStartFindsNothingAtOnce)
{
    // Must be set before the lookup, which creates and starts its browser straight away.
    browsers.script.startFailure = QStringLiteral("no daemon");
    const Lookup lookup = find(QStringLiteral("abc-123"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return lookup->done; }));
    ASSERT_TRUE(lookup->result);
    EXPECT_EQ(*lookup->result, std::nullopt);
    // The browser is stopped even though its start failed, so clean-up doesn't depend on a
    // successful start.
    EXPECT_EQ(browsers.stops(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("[warn] [mdns] join browse failed — falling back to manual host entry no daemon")));
}

TEST_F(HostDiscoveryTest, AWatchDeliversEachMatchingInstanceOnce)
{
    advertise(kStudioName, QStringLiteral("abc-123"));
    // Creating a watch doesn't start browsing. That leaves room to connect both signals first, so
    // no early host or closing is missed.
    const std::unique_ptr<JoinHostWatch> watch = discovery.watch(QStringLiteral("abc-123"), kJoinTimeoutMs);
    QStringList delivered;
    int closings = 0;
    QObject::connect(watch.get(), &JoinHostWatch::hostFound,
                     [&](const DiscoveredJoinHost& host) { delivered.append(host.addressAndPort()); });
    QObject::connect(watch.get(), &JoinHostWatch::closed, [&] { ++closings; });
    EXPECT_EQ(browsers.starts(), 0);
    watch->listen();
    browsers.latest()->announce(kStudioName);
    // The same instance is reported a second time with unchanged data; it must not be delivered
    // again.
    browsers.latest()->report(BrowseEventKind::updated, browsers.resolutions[kStudioName]);
    clock.advanceMs(kJoinTimeoutMs);
    // The time-out has already closed the watch, so this late cancel must neither emit closed nor
    // stop the browser a second time.
    watch->cancel();

    EXPECT_EQ(delivered, QStringList{QStringLiteral("192.168.1.9:7000")});
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(browsers.stops(), 1);
}

}  // namespace
