#include "services/discovery/local_lan_address.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

struct LoopbackCase {
    const char* name;
    const char* address;
    bool loopback;
};

class AddressIsLoopbackHost : public ::testing::TestWithParam<LoopbackCase> {};

TEST_P(AddressIsLoopbackHost, TellsThisComputerFromOthers)
{
    EXPECT_EQ(LocalLanAddress::addressIsLoopbackHost(QString::fromUtf8(GetParam().address)), GetParam().loopback);
}

INSTANTIATE_TEST_SUITE_P(
    LocalLanAddress, AddressIsLoopbackHost,
    ::testing::Values(LoopbackCase{"empty", "", true},
                      LoopbackCase{"ipv6_loopback", "::1", true},
                      LoopbackCase{"bracketed_ipv6_loopback_with_port", "[::1]:6789", true},
                      LoopbackCase{"localhost", "localhost", true},
                      LoopbackCase{"localhost_upper_case_with_port", " LocalHost:6789 ", true},
                      LoopbackCase{"ipv4_loopback", "127.0.0.1", true},
                      LoopbackCase{"ipv4_loopback_with_port", "127.0.0.1:6789", true},
                      LoopbackCase{"ipv4_mapped_loopback", "::ffff:127.0.0.1", true},
                      LoopbackCase{"ipv4_mapped_lan_address", "::ffff:192.168.1.5", false},
                      LoopbackCase{"bracketed_ipv4_mapped_lan_address", "[::ffff:192.168.1.5]:6789", false},
                      LoopbackCase{"other_ipv4_loopback_number", "127.0.0.2:6789", false},
                      LoopbackCase{"lan_address", "192.168.1.5:6789", false},
                      LoopbackCase{"link_local_ipv6", "fe80::1", false},
                      LoopbackCase{"name_that_starts_like_localhost", "localhost.example:6789", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct OwnAddressCase {
    const char* name;
    const char* address;
    const char* dialled;
};

class PreferLoopbackForOwnAddress : public ::testing::TestWithParam<OwnAddressCase> {};

// This computer holds 192.168.1.20, a link-local address and an IPv6 one.
TEST_P(PreferLoopbackForOwnAddress, DialsThisComputersOwnIpv4AddressOnLoopback)
{
    const QSet<QString> own{QStringLiteral("192.168.1.20"), QStringLiteral("169.254.3.3"), QStringLiteral("fe80::1")};
    EXPECT_EQ(LocalLanAddress::preferLoopbackForOwnAddress(QString::fromUtf8(GetParam().address), own),
              QString::fromUtf8(GetParam().dialled));
}

INSTANTIATE_TEST_SUITE_P(
    LocalLanAddress, PreferLoopbackForOwnAddress,
    ::testing::Values(OwnAddressCase{"own_address_with_port", "192.168.1.20:7000", "127.0.0.1:7000"},
                      OwnAddressCase{"own_address_takes_the_default_port", "192.168.1.20", "127.0.0.1:6789"},
                      OwnAddressCase{"own_address_as_a_url", "ws://192.168.1.20:7000/", "127.0.0.1:7000"},
                      OwnAddressCase{"own_link_local_address", "169.254.3.3:6789", "127.0.0.1:6789"},
                      OwnAddressCase{"another_computer", "192.168.1.21:7000", "192.168.1.21:7000"},
                      OwnAddressCase{"a_host_name", "studio.local:6789", "studio.local:6789"},
                      OwnAddressCase{"own_ipv6_address", "[fe80::1]:6789", "[fe80::1]:6789"},
                      OwnAddressCase{"already_loopback", "localhost:6789", "localhost:6789"},
                      OwnAddressCase{"not_an_address", "192.168.1.20:99999", "192.168.1.20:99999"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
