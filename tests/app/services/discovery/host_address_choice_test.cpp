/*
 * Checks, from a table of cases, how one address is picked from a discovered host's list: the
 * first reachable IPv4 address wins, and the host name is used only if there is none.
 */
#include "services/discovery/host_address_choice.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct ChoiceCase {
    // Becomes the suffix of the generated test name, so it must be unique and consist of letters,
    // digits and underscores.
    const char* name;
    QStringList addresses;
    std::optional<QString> hostName;
    std::optional<QString> chosen;
    QStringList passedOver;
};

class ChooseHostAddress : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseHostAddress, PicksTheFirstReachableIpv4AddressElseTheHostName)
{
    const HostAddressChoice choice = HostAddressChoice::choose(GetParam().addresses, GetParam().hostName);
    EXPECT_EQ(choice.chosen, GetParam().chosen);
    EXPECT_EQ(choice.passedOver, GetParam().passedOver);
}

// Loopback, link-local and IPv6 addresses are passed over. A host name loses its trailing dots
// before it is judged, so "localhost." is refused as well and nothing is chosen.
INSTANTIATE_TEST_SUITE_P(
    HostAddressChoice, ChooseHostAddress,
    ::testing::Values(
        ChoiceCase{"first_reachable_ipv4_later_ones_unread",
                   {"fe80::1", " ", "127.0.0.1", "192.168.1.9", "10.0.0.2"}, QStringLiteral("studio.local."),
                   QStringLiteral("192.168.1.9"), {"fe80::1", "127.0.0.1"}},
        ChoiceCase{"host_name_without_its_trailing_dots", {"fe80::1"}, QStringLiteral("studio.local.."),
                   QStringLiteral("studio.local"), {"fe80::1"}},
        ChoiceCase{"unreachable_host_name", {"fe80::1", "169.254.1.1"}, QStringLiteral("localhost."), std::nullopt,
                   {"fe80::1", "169.254.1.1"}},
        ChoiceCase{"no_address_and_no_host_name", {}, std::nullopt, std::nullopt, {}},
        ChoiceCase{"trimmed_address", {" 192.168.1.9 "}, std::nullopt, QStringLiteral("192.168.1.9"), {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
