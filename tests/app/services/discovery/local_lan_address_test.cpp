/*
 * Checks how this computer's own network addresses are recognized, ranked and dialled. Tables
 * cover the pure text functions: whether an address is loopback, whether an own address should be
 * dialled on loopback, whether the engine is on another machine, and whether an adapter name looks
 * virtual. The remaining tests rank raw addresses and then run the asynchronous detection, which
 * takes its interfaces from a function passed in, so the results don't depend on the machine
 * running the tests.
 */
#include "services/discovery/local_lan_address.h"

#include "support/app_log_capture.h"
#include "support/task_runner.h"

#include <QCoroTask>
#include <QSet>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// An address as it may be typed or stored, with or without a port, and whether it means this
// computer. The name becomes part of the generated test name.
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

// An address and what should be dialled in its place; the two are equal when it must be left
// alone.
struct OwnAddressCase {
    const char* name;
    const char* address;
    const char* dialled;
};

class PreferLoopbackForOwnAddress : public ::testing::TestWithParam<OwnAddressCase> {};

// This computer holds 192.168.1.20, a link-local address and an IPv6 one.
TEST_P(PreferLoopbackForOwnAddress, DialsThisComputersOwnIpv4AddressOnLoopback)
{
    // The set holds bare hosts without ports, so the address has to be split before it can be
    // compared. The IPv6 entry is there to show that being in the set isn't enough.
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

// An engine address and whether it belongs to another computer.
struct MachineCase {
    const char* name;
    const char* engineAddress;
    bool anotherMachine;
};

class EngineIsOnAnotherMachine : public ::testing::TestWithParam<MachineCase> {};

TEST_P(EngineIsOnAnotherMachine, ReadsTheHostOfAnAddressOrUrl)
{
    EXPECT_EQ(LocalLanAddress::engineIsOnAnotherMachine(QString::fromUtf8(GetParam().engineAddress)), GetParam().anotherMachine);
}

INSTANTIATE_TEST_SUITE_P(
    LocalLanAddress, EngineIsOnAnotherMachine,
    ::testing::Values(MachineCase{"empty", "", false},
                      MachineCase{"blank", "   ", false},
                      MachineCase{"localhost_with_port", "localhost:6789", false},
                      MachineCase{"loopback_url", "ws://127.0.0.1:6789", false},
                      MachineCase{"localhost_url", "ws://localhost:6789", false},
                      MachineCase{"lan_address", "10.0.0.7:6789", true},
                      MachineCase{"lan_url", "ws://192.168.1.20:6789", true}),
    [](const auto& info) { return std::string(info.param.name); });

// An interface name as the system reports it and whether it should be treated as virtual.
struct AdapterCase {
    const char* name;
    const char* interfaceName;
    bool isVirtual;
};

class IsLikelyVirtualAdapter : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(IsLikelyVirtualAdapter, TellsVirtualAdaptersByTheirNames)
{
    EXPECT_EQ(LocalLanAddress::isLikelyVirtualAdapter(QString::fromUtf8(GetParam().interfaceName)), GetParam().isVirtual);
}

// "lo" has to match as a whole name, so "lo0" isn't virtual by this test, while "tap" is
// recognized in the middle of "bridge-tap0".
INSTANTIATE_TEST_SUITE_P(
    LocalLanAddress, IsLikelyVirtualAdapter,
    ::testing::Values(AdapterCase{"loopback_lo", "lo", true},
                      AdapterCase{"lo0_is_only_a_prefix", "lo0", false},
                      AdapterCase{"hyper_v_switch", "vEthernet (WSL)", true},
                      AdapterCase{"tunnel", "utun3", true},
                      AdapterCase{"tap_inside_a_name", "bridge-tap0", true},
                      AdapterCase{"docker_bridge", "docker0", true},
                      AdapterCase{"ethernet", "en0", false},
                      AdapterCase{"wifi", "wlp2s0", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Ranking filters, removes duplicates and orders in one call.
TEST(LocalLanAddress, RanksReachableAddressesOncePuttingVirtualAdaptersLast)
{
    const QList<HostLanAddress> ranked = LocalLanAddress::rankLanAddresses({
        {QStringLiteral("10.0.0.5"), QStringLiteral("utun2")},
        {QStringLiteral("192.168.1.4"), QStringLiteral("en0")},
        {QStringLiteral("192.168.1.4"), QStringLiteral("en1")},
        {QStringLiteral("169.254.3.3"), QStringLiteral("en5")},
        {QStringLiteral("100.72.0.1"), QStringLiteral("en6")},
        {QStringLiteral("224.0.0.251"), QStringLiteral("en0")},
        {QStringLiteral("fe80::1"), QStringLiteral("en0")},
        {QStringLiteral("127.0.0.1"), QStringLiteral("lo")},
        {QStringLiteral("0.0.0.0"), QStringLiteral("en0")},
        {QStringLiteral("192.168.1.0256"), QStringLiteral("en0")},
        {QStringLiteral("10.0.0.300"), QStringLiteral("en0")},
    });
    // The first adapter reporting an address keeps it, so en0 wins over en1. The tunnel's address
    // came first in the input but moves to the end; it isn't dropped, since it may be the only
    // one.
    EXPECT_EQ(ranked, (QList<HostLanAddress>{{QStringLiteral("192.168.1.4"), QStringLiteral("en0")},
                                             {QStringLiteral("10.0.0.5"), QStringLiteral("utun2")}}));
    EXPECT_EQ(ranked.front().withPort(6789), QStringLiteral("192.168.1.4:6789"));
}

TEST(LocalLanAddress, DetectsThisComputersRankedLanAddresses)
{
    // Stands in for the system's interface list. The docker entry comes before the usable en0
    // address, so the expected order can only come from ranking.
    const NetworkInterfaces::Enumerate interfaces = [] {
        return QList<InterfaceAddress>{
            {QStringLiteral("lo"), QHostAddress(QStringLiteral("127.0.0.1"))},
            {QStringLiteral("docker0"), QHostAddress(QStringLiteral("172.17.0.1"))},
            {QStringLiteral("en0"), QHostAddress(QStringLiteral("169.254.7.7"))},
            {QStringLiteral("en0"), QHostAddress(QStringLiteral("fe80::1"))},
            {QStringLiteral("en0"), QHostAddress(QStringLiteral("192.168.1.20"))},
        };
    };
    // Detection is asynchronous, so it is run to completion here. Loopback, link-local and IPv6
    // entries are gone, and the virtual adapter comes last.
    EXPECT_EQ(TestSupport::run(LocalLanAddress::detectLocalLanAddresses(interfaces)),
              (QList<HostLanAddress>{{QStringLiteral("192.168.1.20"), QStringLiteral("en0")},
                                     {QStringLiteral("172.17.0.1"), QStringLiteral("docker0")}}));
}

TEST(LocalLanAddress, AFailedEnumerationDetectsNoAddressAndWarns)
{
    // Capturing has to begin before the detection runs, or its warning would be missed.
    AppLogCapture log;
    // The return type is spelled out because the body only throws, and the lambda would otherwise
    // be deduced to return void.
    const NetworkInterfaces::Enumerate failing = []() -> QList<InterfaceAddress> {
        throw std::runtime_error("netlink refused");
    };
    // The exception must not reach the caller: it turns into an empty list and a warning that
    // includes the exception's text.
    EXPECT_TRUE(TestSupport::run(LocalLanAddress::detectLocalLanAddresses(failing)).isEmpty());
    EXPECT_TRUE(log.contains(
        QStringLiteral("[warn] [lan] detectLocalLanAddresses: interface enumeration failed netlink refused")));
}

}  // namespace
