/*
 * Checks isSecureAddress over a table of named addresses, run as one parameterised test per row.
 */
#include "utils/secure_address.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <string>

namespace {

struct AddressCase {
    // Becomes part of the test's name, where GoogleTest accepts just letters, digits and
    // underscores, so an address itself would not do.
    const char* name;
    const char* url;
    bool secure;
};

class SecureAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(SecureAddresses, AllowOnlyHttpsOrThisComputer)
{
    EXPECT_EQ(isSecureAddress(QUrl(QString::fromLatin1(GetParam().url))), GetParam().secure);
}

// Plain http passes for a loopback host, whatever its port or path. A LAN address counts as
// remote, and a loopback host does not make up for another scheme.
INSTANTIATE_TEST_SUITE_P(
    Addresses, SecureAddresses,
    ::testing::Values(AddressCase{"https", "https://api.example.com", true},
                      AddressCase{"http_localhost", "http://localhost:8080", true},
                      AddressCase{"http_ipv4_loopback", "http://127.0.0.1:5000/x", true},
                      AddressCase{"http_ipv6_loopback", "http://[::1]:5000", true},
                      AddressCase{"http_remote_host", "http://api.example.com", false},
                      AddressCase{"http_lan_address", "http://192.168.1.20", false},
                      AddressCase{"other_scheme", "ftp://127.0.0.1", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
