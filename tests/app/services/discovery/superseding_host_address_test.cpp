/*
 * Checks the search of the local network for the one host that now carries a known install id. The
 * browse runs against fake browsers and a virtual clock: it is started, names are announced to it,
 * and the clock is moved past the browse window. A single match yields an address, while several
 * matches or a failed browse yield nullopt and a log line with the reason.
 */
#include "services/discovery/superseding_host_address.h"

#include "platform/virtual_clock.h"
#include "services/discovery/mdns_discovery_service.h"
#include "support/app_log_capture.h"
#include "support/fake_service_browsers.h"
#include "support/task_runner.h"

#include <QCoroTask>

#include <gtest/gtest.h>

namespace {

class SupersedingHostAddressTest : public ::testing::Test {
protected:
    // Browses for `installId` while `names` advertise "abcd".
    std::optional<QString> discoverAmong(const QStringList& names, const QString& installId)
    {
        for (int index = 0; index < names.size(); ++index)
            browsers.resolutions[names[index]] = FakeServiceBrowsers::resolved(
                names[index], {QStringLiteral("192.168.1.%1").arg(10 + index)}, 7000, {{"install_id", "abcd"}});
        // The browse has to start before the announcements, because latest() must find the browser
        // it created.
        const auto running = TestSupport::start(discoverSupersedingHostAddress(installId, browsers.factory(), clock));
        for (const QString& name : names)
            browsers.latest()->announce(name);
        clock.advanceMs(MdnsDiscoveryService::kBrowseWindowMs);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return running->done; }));
        return running->result.value_or(std::nullopt);
    }

    AppLogCapture log;
    VirtualClock clock;
    FakeServiceBrowsers browsers;
};

TEST_F(SupersedingHostAddressTest, TheOneHostWithTheIdInAnyCaseAndHyphenationIsTheAnswer)
{
    // Outer blanks, the hyphen and letter case are ignored, so this id equals the advertised
    // "abcd".
    EXPECT_EQ(discoverAmong({QStringLiteral("Studio")}, QStringLiteral(" AB-CD ")), QStringLiteral("192.168.1.10:7000"));
}

TEST_F(SupersedingHostAddressTest, TwoHostsWithTheIdAreNoAnswer)
{
    EXPECT_EQ(discoverAmong({QStringLiteral("Studio"), QStringLiteral("Attic")}, QStringLiteral("AB-CD")), std::nullopt);
    EXPECT_TRUE(log.contains(
        QStringLiteral("[info] [join] LAN re-browse is not an answer: 2 of 2 host(s) carry the paired install id AB-CD")));
}

TEST_F(SupersedingHostAddressTest, AFailedBrowseSaysSo)
{
    browsers.script.initializeFailure = QStringLiteral("no daemon");
    const auto running = TestSupport::start(discoverSupersedingHostAddress(QStringLiteral("AB-CD"), browsers.factory(), clock));
    // The clock is not moved here: a browse that fails to start must end without waiting for its
    // window.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return running->done; }));
    ASSERT_TRUE(running->result);
    EXPECT_EQ(*running->result, std::nullopt);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "[info] [join] LAN re-browse is not an answer: 0 of 0 host(s) carry the paired install id AB-CD (the browse could not run)")));
}

}  // namespace
