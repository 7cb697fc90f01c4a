/*
 * Runs service discovery against a real mDNS daemon and compares the result with the service
 * published for the test. The published values come from the environment, and two routes must
 * agree on them: listing the hosts, and finding one by its install id. A separate test covers a
 * machine without a daemon, where start-up has to fail.
 */
#include "platform/clock.h"
#include "platform/dns_sd_service_browser.h"
#include "platform/service_browser_error.h"
#include "services/discovery/host_discovery_service.h"
#include "services/discovery/mdns_discovery_service.h"
#include "support/task_runner.h"

#include <QCoroTask>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Real time: the daemon answers in its own time.
constexpr int kRunLimitMs = 20'000;
// Shorter than the 20 s run limit, so the search can give up by itself before the outer wait does.
constexpr qint64 kJoinTimeoutMs = 6'000;

// What scripts/with-private-avahi.sh published.
struct Published {
    // These initialisers run whenever a `Published` is built. An unset variable gives an empty
    // string, or 0 for the port.
    QString address = qEnvironmentVariable("DNS_SD_TEST_ADDRESS");
    QString service = qEnvironmentVariable("DNS_SD_TEST_SERVICE");
    int port = qEnvironmentVariableIntValue("DNS_SD_TEST_PORT");
    QString installId = qEnvironmentVariable("DNS_SD_TEST_INSTALL_ID");
};

class PrivateAvahiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in `SetUp` keeps the test body from running with empty values.
        ASSERT_FALSE(published.address.isEmpty()) << "run through scripts/with-private-avahi.sh";
    }

    Published published;
};

TEST_F(PrivateAvahiTest, APublishedEngineIsListedAtItsAddressAndFoundByItsInstallId)
{
    const MdnsDiscoveryService discovery(DnsSdServiceBrowser::factory(), Clock::system());
    const DiscoveryOutcome outcome = TestSupport::run(discovery.discover(), kRunLimitMs);
    // The streamed message is evaluated only when the assertion fails, which is when `failure`
    // holds a value to read.
    ASSERT_FALSE(outcome.failure) << outcome.failure->toString().toStdString();
    const QString instance = published.service + QStringLiteral("._quorbel._tcp.local.");
    // The full instance name is matched because the list may hold other hosts too.
    const auto listed = std::find_if(outcome.hosts.cbegin(), outcome.hosts.cend(),
                                     [&](const DiscoveredHost& host) { return host.instanceName() == instance; });
    // Must come before the lines below, which dereference the iterator.
    ASSERT_NE(listed, outcome.hosts.cend());
    EXPECT_EQ(listed->address(), published.address);
    EXPECT_EQ(listed->port(), published.port);
    EXPECT_EQ(listed->hostName(), published.service);
    EXPECT_EQ(listed->installId(), published.installId);

    const HostDiscoveryService hosts(DnsSdServiceBrowser::factory(), Clock::system());
    const std::optional<DiscoveredJoinHost> found =
        TestSupport::run(hosts.findByInstallId(published.installId, kJoinTimeoutMs), kRunLimitMs);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->addressAndPort(), published.address + QLatin1Char(':') + QString::number(published.port));
    EXPECT_EQ(found->instanceName, instance);
}

// Run with a system bus address where nothing listens.
TEST(DnsSdWithoutDaemon, InitializeFailsAtOnceAndOffersNoEvents)
{
    DnsSdServiceBrowser browser(QStringLiteral("_quorbel._tcp"));
    // `run` passes on the exception thrown inside the coroutine, so the error type can be checked
    // here.
    EXPECT_THROW(TestSupport::run(browser.initialize()), ServiceBrowserError);
    EXPECT_FALSE(browser.hasEventStream());
}

}  // namespace
