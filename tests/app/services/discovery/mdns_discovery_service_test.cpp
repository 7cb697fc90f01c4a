/*
 * Exercises browsing for engines on the local network over scripted browsers and a virtual clock.
 * A test scripts what each service resolves to, starts a browse, feeds events to the newest
 * browser, and then lets the browse window pass to collect the outcome. That outcome lists hosts,
 * addresses passed over as unreachable, and at most one failure. Trouble with a single service
 * leaves the browse running, whereas a browser that can't start ends it at once. A table also
 * checks how the port is chosen from the advertised data.
 */
#include "services/discovery/mdns_discovery_service.h"

#include "platform/virtual_clock.h"
#include "services/discovery/advertised_engine.h"
#include "support/app_log_capture.h"
#include "support/fake_service_browsers.h"
#include "support/task_runner.h"

#include <QCoroTask>

#include <gtest/gtest.h>

namespace {

using Browse = std::shared_ptr<TestSupport::Started<DiscoveryOutcome>>;

const QString kStudio = QStringLiteral("Studio");
const QString kKitchen = QStringLiteral("Kitchen");

class MdnsDiscoveryTest : public ::testing::Test {
protected:
    // Starts discovery without waiting. This creates the browser, so it has to come before any use
    // of browsers.latest().
    Browse browse() { return TestSupport::start(discovery.discover()); }

    // Lets the browse window pass and waits for the outcome.
    DiscoveryOutcome finish(const Browse& running)
    {
        clock.advanceMs(MdnsDiscoveryService::kBrowseWindowMs);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return running->done; }));
        // A failed EXPECT doesn't stop the test, so an unfinished browse gives an empty outcome
        // here and no empty optional is dereferenced. ASSERT isn't possible in a helper that
        // returns a value.
        return running->result.value_or(DiscoveryOutcome{});
    }

    static QStringList instancesOf(const DiscoveryOutcome& outcome)
    {
        QStringList names;
        for (const DiscoveredHost& host : outcome.hosts)
            names.append(host.instanceName() + QLatin1Char('@') + host.wsAddress());
        return names;
    }

    // The discovery service is declared last and so destroyed first, before the clock and browsers
    // it was given.
    AppLogCapture log;
    VirtualClock clock;
    FakeServiceBrowsers browsers;
    MdnsDiscoveryService discovery{browsers.factory(), clock};
};

TEST_F(MdnsDiscoveryTest, ListsAResolvedServiceWithItsAdvertisedData)
{
    browsers.resolutions[kStudio] = FakeServiceBrowsers::resolved(
        kStudio, {QStringLiteral("192.168.1.9")}, 6789,
        {{"host_name", "Studio Mac"}, {"event_name", "Friday"}, {"install_id", "abc-123"}, {"mix_mgr_port", "7000"}});
    const Browse running = browse();
    browsers.latest()->announce(kStudio);
    const DiscoveryOutcome outcome = finish(running);

    EXPECT_EQ(browsers.types(), QStringList{AdvertisedEngine::kServiceType});
    // An ASSERT, because taking the front of an empty list would be undefined.
    ASSERT_EQ(outcome.hosts.size(), 1);
    const DiscoveredHost& host = outcome.hosts.front();
    EXPECT_EQ(host.instanceName(), QStringLiteral("Studio._quorbel._tcp.local."));
    EXPECT_EQ(host.wsAddress(), QStringLiteral("192.168.1.9:7000"));
    EXPECT_EQ(host.hostName(), QStringLiteral("Studio Mac"));
    EXPECT_EQ(host.eventName(), QStringLiteral("Friday"));
    EXPECT_EQ(host.installId(), QStringLiteral("abc-123"));
    EXPECT_TRUE(outcome.unreachable.isEmpty());
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(browsers.stops(), 1);
}

// A TXT port, a service port and the one that should be dialled, where 0 means that neither is
// usable.
struct PortCase {
    const char* name;
    const char* mixManagerPort;  // null: no TXT key
    int srvPort;
    int dialled;
};

class AdvertisedPort : public ::testing::TestWithParam<PortCase> {};

TEST_P(AdvertisedPort, PrefersADialableTxtPortOverTheSrvPort)
{
    BrowsedService service = FakeServiceBrowsers::found(kStudio);
    service.port = GetParam().srvPort;
    // A null pointer leaves the key out altogether, which is a different case from a key with an
    // unusable value.
    if (GetParam().mixManagerPort)
        service.txt.insert(QStringLiteral("mix_mgr_port"), QString::fromUtf8(GetParam().mixManagerPort));
    EXPECT_EQ(AdvertisedEngine::portOf(service), GetParam().dialled);
}

// The TXT port wins if it is a number in range once trimmed, so " 7000 " gives 7000. "abc" and
// "70000" fall back to the service port. With "70000" and a service port of 0, the result is 0.
INSTANTIATE_TEST_SUITE_P(MdnsDiscovery, AdvertisedPort,
                         ::testing::Values(PortCase{"txt_port", "7000", 6789, 7000},
                                           PortCase{"txt_port_with_spaces", " 7000 ", 6789, 7000},
                                           PortCase{"txt_port_not_a_number", "abc", 6789, 6789},
                                           PortCase{"txt_port_out_of_range", "70000", 6789, 6789},
                                           PortCase{"no_txt_port", nullptr, 6789, 6789},
                                           PortCase{"both_undialable", "70000", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MdnsDiscoveryTest, DropsAServiceWithoutADialablePort)
{
    // Both ports are unusable. The address itself is fine, so the port is the only reason for the
    // service to be dropped.
    browsers.resolutions[kStudio] =
        FakeServiceBrowsers::resolved(kStudio, {QStringLiteral("192.168.1.9")}, 0, {{"mix_mgr_port", "70000"}});
    const Browse running = browse();
    browsers.latest()->announce(kStudio);
    EXPECT_TRUE(finish(running).hosts.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("[warn] [mdns] dropping Studio._quorbel._tcp.local. — undialable port 0")));
}

TEST_F(MdnsDiscoveryTest, AServiceLostWithinTheWindowIsNotListed)
{
    browsers.resolutions[kStudio] = FakeServiceBrowsers::resolved(kStudio, {QStringLiteral("192.168.1.9")}, 6789, {});
    const Browse running = browse();
    browsers.latest()->announce(kStudio);
    browsers.latest()->withdraw(kStudio);
    const DiscoveryOutcome outcome = finish(running);
    // Shows that the service was really resolved before it was lost, so the empty list comes from
    // the withdrawal and not from an announcement that was never followed up.
    EXPECT_EQ(browsers.resolveRequests(), QStringList{kStudio});
    EXPECT_TRUE(outcome.hosts.isEmpty());
}

// Entries are keyed by instance. An update replaces the data but keeps the position, so Studio
// stays ahead of Kitchen although its last report came after Kitchen's.
TEST_F(MdnsDiscoveryTest, AServiceResolvedTwiceIsListedOnceWithItsLaterDataInItsFirstPlace)
{
    browsers.resolutions[kStudio] = FakeServiceBrowsers::resolved(kStudio, {QStringLiteral("192.168.1.9")}, 6789, {});
    browsers.resolutions[kKitchen] = FakeServiceBrowsers::resolved(kKitchen, {QStringLiteral("192.168.1.30")}, 6789, {});
    const Browse running = browse();
    browsers.latest()->announce(kStudio);
    browsers.latest()->announce(kKitchen);
    browsers.latest()->report(BrowseEventKind::updated,
                              FakeServiceBrowsers::resolved(kStudio, {QStringLiteral("192.168.1.10")}, 7000, {}));
    EXPECT_EQ(instancesOf(finish(running)), QStringList({QStringLiteral("Studio._quorbel._tcp.local.@192.168.1.10:7000"),
                                                         QStringLiteral("Kitchen._quorbel._tcp.local.@192.168.1.30:6789")}));
}

TEST_F(MdnsDiscoveryTest, AStreamErrorIsTheFailureBesideTheHostsFoundAfterIt)
{
    browsers.resolutions[kStudio] = FakeServiceBrowsers::resolved(kStudio, {QStringLiteral("192.168.1.9")}, 6789, {});
    const Browse running = browse();
    browsers.latest()->failStream(QStringLiteral("daemon went away"));
    // Only the first stream error becomes the failure; this one must not overwrite it.
    browsers.latest()->failStream(QStringLiteral("second error"));
    // An error on the stream doesn't end the browse, so a service announced afterwards is still
    // listed beside the failure.
    browsers.latest()->announce(kStudio);
    const DiscoveryOutcome outcome = finish(running);

    EXPECT_EQ(instancesOf(outcome), QStringList{QStringLiteral("Studio._quorbel._tcp.local.@192.168.1.9:6789")});
    EXPECT_EQ(outcome.failure, (DiscoveryFailure{DiscoveryFailure::Kind::browseFailed, QStringLiteral("daemon went away")}));
    EXPECT_TRUE(log.contains(QStringLiteral("[warn] [mdns] browse stream error daemon went away")));
}

TEST_F(MdnsDiscoveryTest, AFailedResolveIsLoggedAndLeavesTheServiceOut)
{
    // Makes resolving fail while the browse itself works.
    browsers.script.resolveFailure = QStringLiteral("resolver refused");
    const Browse running = browse();
    browsers.latest()->announce(kStudio);
    const DiscoveryOutcome outcome = finish(running);
    EXPECT_TRUE(outcome.hosts.isEmpty());
    // A failed resolve concerns one service only, so it is logged but not reported as a failure of
    // the browse.
    EXPECT_FALSE(outcome.failure);
    EXPECT_TRUE(log.contains(QStringLiteral("[warn] [mdns] resolve failed resolver refused")));
}

TEST_F(MdnsDiscoveryTest, AddressesPassedOverAreReportedOnceAsUnreachable)
{
    // Studio has a usable address behind an unreachable one, so the first address in the list
    // isn't simply taken.
    browsers.resolutions[kStudio] = FakeServiceBrowsers::resolved(
        kStudio, {QStringLiteral("fe80::1"), QStringLiteral("192.168.1.9")}, 6789, {});
    // Neither of Kitchen's addresses can be used, which forces the fallback to its host name.
    browsers.resolutions[kKitchen] = FakeServiceBrowsers::resolved(
        kKitchen, {QStringLiteral("127.0.0.1"), QStringLiteral("fe80::1")}, 6789, {});
    const Browse running = browse();
    browsers.latest()->announce(kStudio);
    browsers.latest()->announce(kKitchen);
    const DiscoveryOutcome outcome = finish(running);

    // The kitchen is dialled by its host name.
    EXPECT_EQ(instancesOf(outcome), QStringList({QStringLiteral("Studio._quorbel._tcp.local.@192.168.1.9:6789"),
                                                 QStringLiteral("Kitchen._quorbel._tcp.local.@kitchen.local:6789")}));
    // fe80::1 was passed over for both services but appears once, in the order first seen.
    EXPECT_EQ(outcome.unreachable, QStringList({QStringLiteral("fe80::1"), QStringLiteral("127.0.0.1")}));
    EXPECT_TRUE(log.contains(
        QStringLiteral("[info] [mdns] ignoring advertised addresses this device cannot reach fe80::1, 127.0.0.1")));
}

// A scripted browser fault with the failure and log line it must lead to.
struct BrowserFailureCase {
    const char* name;
    FakeServiceBrowsers::Script script;
    DiscoveryFailure failure;
    const char* logLine;
};

// Takes only the parameter interface besides the existing fixture. TestWithParam would bring in a
// second testing::Test base.
class MdnsBrowserFailure : public MdnsDiscoveryTest, public ::testing::WithParamInterface<BrowserFailureCase> {};

TEST_P(MdnsBrowserFailure, EndsTheBrowseAtOnceWithItsFailureAndStopsTheBrowser)
{
    browsers.script = GetParam().script;
    const Browse running = browse();
    // The clock is never advanced in this test, so finishing at all proves that the browse doesn't
    // sit out its window.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return running->done; }));
    ASSERT_TRUE(running->result);
    EXPECT_TRUE(running->result->hosts.isEmpty());
    EXPECT_EQ(running->result->failure, GetParam().failure);
    // The browser is stopped exactly once in each case, including those where it never got as far
    // as browsing.
    EXPECT_EQ(browsers.stops(), 1);
    EXPECT_TRUE(log.contains(QString::fromUtf8(GetParam().logLine)));
}

// Builds a script with at most the named faults. A null text leaves that step without a failure,
// while any other text, even an empty one, makes it fail with that reason.
FakeServiceBrowsers::Script scriptWith(bool noEventStream, const char* initializeFailure, const char* startFailure)
{
    FakeServiceBrowsers::Script script;
    script.noEventStream = noEventStream;
    if (initializeFailure)
        script.initializeFailure = QString::fromUtf8(initializeFailure);
    if (startFailure)
        script.startFailure = QString::fromUtf8(startFailure);
    return script;
}

// A missing event stream has its own failure kind and a fixed text. Failures to initialize and to
// start share one kind and one log wording, and differ only in the reason carried through from the
// browser.
INSTANTIATE_TEST_SUITE_P(
    MdnsDiscovery, MdnsBrowserFailure,
    ::testing::Values(
        BrowserFailureCase{"no_event_stream", scriptWith(true, nullptr, nullptr),
                           {DiscoveryFailure::Kind::noEventStream, QStringLiteral("browser produced no event stream")},
                           "[warn] [mdns] browser produced no event stream"},
        BrowserFailureCase{"initialize_fails", scriptWith(false, "no daemon", nullptr),
                           {DiscoveryFailure::Kind::browseFailed, QStringLiteral("no daemon")},
                           "[warn] [mdns] browse failed — reporting a browse FAILURE to the picker (manual entry is the path) no daemon"},
        BrowserFailureCase{"start_fails", scriptWith(false, nullptr, "browse refused"),
                           {DiscoveryFailure::Kind::browseFailed, QStringLiteral("browse refused")},
                           "[warn] [mdns] browse failed — reporting a browse FAILURE to the picker (manual entry is the path) browse refused"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
