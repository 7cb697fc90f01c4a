/*
 * Checks how typed address text becomes a dial target, and what connecting with such text does to
 * the link's URL and to the host identity's mark for this device. The first test is a table over
 * the parsing alone; the second makes two connects in a row on one link.
 */
#include "main/connect_with_settings.h"
#include "platform/virtual_clock.h"
#include "services/discovery/host_identity.h"
#include "services/engine_link/web_socket_service.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectWithSettings, DialTargets)
{
    struct Case {
        const char* name;
        const char* address;
        const char* host;
        int port;
        bool isIpv6;
    };
    // A missing or unreadable port gives 6789: "studio box:abc" keeps the host "studio box" and
    // drops "abc". Brackets are taken off the host and set isIpv6.
    const Case cases[] = {
        {"lan_with_port", "192.168.1.20:7000", "192.168.1.20", 7000, false},
        {"name_without_port", "localhost", "localhost", 6789, false},
        {"bracketed_ipv6", "[::1]:6789", "::1", 6789, true},
        {"bracketed_ipv6_other_port", "[fe80::1]:7001", "fe80::1", 7001, true},
        {"port_not_a_number_falls_back", "studio box:abc", "studio box", 6789, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HostAddress target = dialTargetOf(QString::fromUtf8(c.address));
        EXPECT_EQ(target.host, QString::fromUtf8(c.host));
        EXPECT_EQ(target.port, c.port);
        EXPECT_EQ(target.isIpv6, c.isIpv6);
    }
}

TEST(ConnectWithSettings, DialsABracketedIpv6AddressAsIpv6AndMarksThisDevice)
{
    VirtualClock clock;
    HostIdentity hostIdentity{clock};
    WebSocketService link{clock, hostIdentity};

    connectWithSettings(link, hostIdentity, QStringLiteral("[::1]:6789"));
    EXPECT_EQ(link.url(), QStringLiteral("ws://[::1]:6789"));
    EXPECT_TRUE(hostIdentity.targetIsThisDevice());

    // Reusing the same link and identity shows that a later target clears the mark the loopback
    // address set.
    connectWithSettings(link, hostIdentity, QStringLiteral("192.168.1.20:6789"));
    EXPECT_EQ(link.url(), QStringLiteral("ws://192.168.1.20:6789"));
    EXPECT_FALSE(hostIdentity.targetIsThisDevice());
    link.disconnect();
}

}  // namespace
