/*
 * Pins down how a typed host address is parsed and which hosts count as reachable for a guest. Two
 * tables drive parseHostAddress: accepted rows compare the parsed host, port, IPv6 flag and
 * normalized text, and refused rows compare the complete error sentence. In both, the result holds
 * either an address or an error, and the tests check that the other side is empty. A last test
 * runs bare hosts, already free of scheme and port, through the two reachability predicates.
 */
#include "services/discovery/host_address.h"
#include "services/discovery/host_address_result.h"

#include <gtest/gtest.h>

namespace {

// One input with the expected parse. The name becomes the suffix of the generated test name, so it
// may hold only letters, digits and underscores and must be unique within the table.
struct Accepted {
    const char* name;
    const char* input;
    const char* host;
    int port;
    bool isIpv6;
    const char* normalized;
};

class HostAddressAccepts : public ::testing::TestWithParam<Accepted> {};

// Stops at the first assertion if parsing failed, because the lines after it dereference the
// address. The error text is streamed only when that assertion fails, so a successful result never
// has its empty error dereferenced.
TEST_P(HostAddressAccepts, GivesTheDialableAddress)
{
    const Accepted& row = GetParam();
    const HostAddressResult result = parseHostAddress(QString::fromUtf8(row.input));
    ASSERT_TRUE(result.ok()) << result.error()->toStdString();
    EXPECT_FALSE(result.error().has_value());
    const HostAddress address = *result.address();
    EXPECT_EQ(address.host, QString::fromUtf8(row.host));
    EXPECT_EQ(address.port, row.port);
    EXPECT_EQ(address.isIpv6, row.isIpv6);
    // The normalized text always carries a port, and it puts brackets round an IPv6 host although
    // the host field has none: "[FE80::1]" gives host "fe80::1" and text "[fe80::1]:6789".
    EXPECT_EQ(address.normalized(), QString::fromUtf8(row.normalized));
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, HostAddressAccepts,
    ::testing::Values(
        Accepted{"scheme_path_query_spaces", "  ws://192.168.1.5:6789/mix?x=1  ", "192.168.1.5", 6789, false,
                 "192.168.1.5:6789"},
        Accepted{"default_port", "192.168.1.5", "192.168.1.5", 6789, false, "192.168.1.5:6789"},
        Accepted{"leading_slashes", "//192.168.1.5:7000", "192.168.1.5", 7000, false, "192.168.1.5:7000"},
        Accepted{"upper_case_scheme_and_fragment", "WS://Studio:80#top", "studio", 80, false, "studio:80"},
        Accepted{"lower_cased_name", "HOST.Local:80", "host.local", 80, false, "host.local:80"},
        Accepted{"bracketed_ipv6", "[fe80::1]:7000", "fe80::1", 7000, true, "[fe80::1]:7000"},
        Accepted{"bracketed_ipv6_default_port", "[FE80::1]", "fe80::1", 6789, true, "[fe80::1]:6789"},
        Accepted{"ipv6_with_ipv4_tail", "[::ffff:192.168.1.5]:1", "::ffff:192.168.1.5", 1, true,
                 "[::ffff:192.168.1.5]:1"},
        Accepted{"unbracketed_ipv6_is_all_host", "::1:6789", "::1:6789", 6789, true, "[::1:6789]:6789"},
        Accepted{"highest_port", "host:65535", "host", 65535, false, "host:65535"},
        Accepted{"port_with_leading_zeros", "host:00080", "host", 80, false, "host:80"},
        Accepted{"octet_with_leading_zero", "01.2.3.4", "01.2.3.4", 6789, false, "01.2.3.4:6789"},
        Accepted{"underscore", "my_host", "my_host", 6789, false, "my_host:6789"},
        Accepted{"leading_hyphen", "-studio", "-studio", 6789, false, "-studio:6789"}),
    [](const auto& info) { return std::string(info.param.name); });

// One input with the exact sentence it must produce, including the quoted fragment of the input,
// so a change of wording in the parser has to be made here too.
struct Refused {
    const char* name;
    const char* input;
    const char* sentence;
};

class HostAddressRefuses : public ::testing::TestWithParam<Refused> {};

// The missing error is ruled out first, since the final comparison dereferences it. That
// comparison is by content, because one side is a std::string.
TEST_P(HostAddressRefuses, SaysExactlyWhatIsWrong)
{
    const HostAddressResult result = parseHostAddress(QString::fromUtf8(GetParam().input));
    ASSERT_FALSE(result.ok());
    EXPECT_FALSE(result.address().has_value());
    EXPECT_EQ(result.error()->toStdString(), GetParam().sentence);
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, HostAddressRefuses,
    ::testing::Values(
        Refused{"blank", "   ", "Enter the host's address, like 192.168.1.5:6789."},
        Refused{"scheme_only", "ws://", "That has no address in it. Enter the host's address, like 192.168.1.5:6789."},
        Refused{"scheme_and_path_only", "ws:///path",
                "That has no address in it. Enter the host's address, like 192.168.1.5:6789."},
        Refused{"inner_space", "ho st", "\"ho st\" has a space in it. Remove the space."},
        Refused{"unclosed_bracket", "[::1", "The address is missing a closing \"]\"."},
        Refused{"text_after_bracket", "[::1]x", "Remove \"x\" after the \"]\"."},
        Refused{"too_many_colons", "a:b:c", "\"a:b:c\" has too many \":\" in it. Use an address like 192.168.1.5:6789."},
        Refused{"ipv6_zone", "fe80::1%eth0",
                "\"fe80::1%eth0\" has too many \":\" in it. Use an address like 192.168.1.5:6789."},
        Refused{"bracketed_ipv6_zone", "[fe80::1%eth0]:80",
                "\"fe80::1%eth0\" isn't a valid address. Use one like 192.168.1.5:6789."},
        Refused{"empty_brackets", "[]:80", "The address needs something before the \":\". Use one like 192.168.1.5:6789."},
        Refused{"leading_colon", ":80", "The address needs something before the \":\". Use one like 192.168.1.5:6789."},
        Refused{"port_missing", "host:", "The port after \"host:\" is missing. Use 6789."},
        Refused{"port_not_a_number", "host:abc", "\"abc\" isn't a port number. Use 6789."},
        Refused{"port_hexadecimal", "host:0x50", "\"0x50\" isn't a port number. Use 6789."},
        Refused{"port_zero", "host:0", "Port 0 isn't valid. Use a number from 1 to 65535."},
        Refused{"port_above_range", "host:65536", "Port 65536 isn't valid. Use a number from 1 to 65535."},
        Refused{"port_negative", "host:-5", "Port -5 isn't valid. Use a number from 1 to 65535."},
        Refused{"port_huge", "host:123456789012345678901234",
                "Port 123456789012345678901234 isn't valid. Use a number from 1 to 65535."},
        Refused{"bracketed_name", "[example.com]",
                "\"example.com\" isn't a valid address. Use one like 192.168.1.5:6789."},
        Refused{"three_numbers", "1.2.3",
                "\"1.2.3\" isn't a valid address. It should be four numbers from 0 to 255 separated by dots."},
        Refused{"one_number", "123",
                "\"123\" isn't a valid address. It should be four numbers from 0 to 255 separated by dots."},
        Refused{"octet_above_255", "1.2.3.256",
                "\"1.2.3.256\" isn't a valid address. Each of the four numbers must be from 0 to 255."},
        Refused{"empty_octet", "1..2.3",
                "\"1..2.3\" isn't a valid address. Each of the four numbers must be from 0 to 255."},
        Refused{"four_digit_octet", "0001.2.3.4",
                "\"0001.2.3.4\" isn't a valid address. It should be four numbers from 0 to 255 separated by dots."},
        Refused{"bad_character", "host!", "\"!\" doesn't belong in an address. Check \"host!\" for a typo."},
        Refused{"leading_dot", ".host", "\".host\" has a misplaced \".\". Check it for a typo."},
        Refused{"trailing_dot", "host.", "\"host.\" has a misplaced \".\". Check it for a typo."},
        Refused{"double_dot", "a..b", "\"a..b\" has a misplaced \".\". Check it for a typo."}),
    [](const auto& info) { return std::string(info.param.name); });

// A host counts as unreachable only when its text alone shows it; names such as "studio-mac" and
// link-local IPv6 addresses get the benefit of the doubt.
TEST(HostReachability, JudgesOnlyWhatCannotBeDialledByAGuest)
{
    struct Row {
        const char* host;
        bool unreachable;
    };
    const Row rows[] = {
        {"", true},           {"LOCALHOST", true},       {"engine.localhost", true}, {"127.0.0.1", true},
        {"169.254.1.1", true}, {"0.0.0.0", true},         {"224.0.0.1", true},        {"255.255.255.255", true},
        {"100.64.0.1", true},  {"100.127.255.255", true}, {"100.128.0.1", false},     {"100.63.255.255", false},
        {"10.0.0.5", false},   {"192.168.1.5", false},    {"172.16.0.1", false},      {"fe80::1", false},
        {"studio-mac", false},
    };
    for (const Row& row : rows) {
        // Adds the host to any failure message in this pass, as the loop would otherwise not show
        // which row failed.
        SCOPED_TRACE(row.host);
        EXPECT_EQ(isObviouslyUnreachableHost(QString::fromUtf8(row.host)), row.unreachable);
    }
    // This predicate isn't the plain opposite of the one above: it also demands a complete IPv4
    // address. "studio-mac" is not obviously unreachable, yet it is refused here, as is the
    // three-part "1.2.3".
    EXPECT_TRUE(isGuestReachableIpv4(QStringLiteral("100.128.0.1")));
    EXPECT_FALSE(isGuestReachableIpv4(QStringLiteral("100.64.0.1")));
    EXPECT_FALSE(isGuestReachableIpv4(QStringLiteral("studio-mac")));
    EXPECT_FALSE(isGuestReachableIpv4(QStringLiteral("1.2.3")));
}

}  // namespace
