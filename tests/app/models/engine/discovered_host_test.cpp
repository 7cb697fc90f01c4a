/*
 * Builds discovered hosts directly and checks the labels derived from their fields. It also checks
 * that the instance name alone decides whether two hosts are the same, whatever address they were
 * last seen at.
 */
#include "models/engine/discovered_host.h"

#include <gtest/gtest.h>

namespace {

const QString kInstance = QStringLiteral("Studio._quorbel._tcp.local.");

TEST(DiscoveredHostTest, EventNameEqualToTheHostNameIsNoEventName)
{
    // The arguments are instance name, address, port, host name, event name and install id. The
    // event name repeats the host name and the install id is empty, so both read as absent.
    const DiscoveredHost host(kInstance, QStringLiteral("192.168.1.20"), 6789, QStringLiteral("studio"),
                              QStringLiteral("studio"), QString());
    EXPECT_FALSE(host.eventName());
    EXPECT_FALSE(host.installId());
    EXPECT_EQ(host.wsAddress(), QStringLiteral("192.168.1.20:6789"));
    // Without an event name the secondary label falls back to the address and port.
    EXPECT_EQ(host.secondaryLabel(), QStringLiteral("192.168.1.20:6789"));
}

TEST(DiscoveredHostTest, AnEventNameMovesTheHostNameToTheSecondaryLabel)
{
    const DiscoveredHost host(kInstance, QStringLiteral("studio.local"), 7000, QStringLiteral("studio"),
                              QStringLiteral("Friday Party"), QStringLiteral("h-123"));
    EXPECT_EQ(host.eventName(), QStringLiteral("Friday Party"));
    EXPECT_EQ(host.installId(), QStringLiteral("h-123"));
    EXPECT_EQ(host.secondaryLabel(), QStringLiteral("studio"));
    // An empty event name counts as none, so the label is "a:1" and not the host name "h".
    EXPECT_EQ(DiscoveredHost(kInstance, QStringLiteral("a"), 1, QStringLiteral("h"), QString(), std::nullopt).secondaryLabel(),
              QStringLiteral("a:1"));
}

TEST(DiscoveredHostTest, HostsAreTheSameByInstanceName)
{
    const DiscoveredHost first(kInstance, QStringLiteral("10.0.0.2"), 6789, QStringLiteral("a"), std::nullopt, std::nullopt);
    // Address, port and host name all differ from the first host, yet the two must be equal and
    // hash alike.
    const DiscoveredHost moved(kInstance, QStringLiteral("10.0.0.9"), 6790, QStringLiteral("b"), std::nullopt, std::nullopt);
    // The reverse case: same address, port and host name, but another instance name makes it
    // another host.
    const DiscoveredHost other(QStringLiteral("Den._quorbel._tcp.local."), QStringLiteral("10.0.0.2"), 6789,
                               QStringLiteral("a"), std::nullopt, std::nullopt);
    EXPECT_EQ(first, moved);
    EXPECT_EQ(qHash(first), qHash(moved));
    EXPECT_NE(first, other);
}

}  // namespace
