#pragma once

#include <QString>

class HostAddressResult;

// A dialable engine address: a lower-cased host (an IPv6 literal without its
// brackets) and a port from 1 to 65535.
struct HostAddress {
    static constexpr int kDefaultPort = 6789;

    QString host;
    int port = kDefaultPort;
    bool isIpv6 = false;

    // What callers store and dial: "host:port", or "[host]:port" for IPv6.
    [[nodiscard]] QString normalized() const;

    friend bool operator==(const HostAddress&, const HostAddress&) = default;
};

// Reads a typed, discovered or learned engine address; every problem is one
// sentence for the user, shown unchanged under the text field. Never throws.
[[nodiscard]] HostAddressResult parseHostAddress(const QString& text);

// A dotted IPv4 address that a guest on the local network could dial: not
// loopback, link-local, 0.0.0.0, multicast, reserved, broadcast or shared
// carrier-grade NAT space.
[[nodiscard]] bool isGuestReachableIpv4(const QString& text);

// A host that no other device could reach: empty, localhost and its
// sub-names, or an IPv4 address that `isGuestReachableIpv4` refuses. Other
// names and IPv6 literals are never judged here.
[[nodiscard]] bool isObviouslyUnreachableHost(const QString& host);
