#include "services/discovery/local_lan_address.h"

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

}  // namespace
