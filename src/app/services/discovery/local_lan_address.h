#pragma once

#include "platform/network_interfaces.h"
#include "services/discovery/host_lan_address.h"

#include <QCoroFwd>
#include <QList>
#include <QSet>
#include <QString>

// Telling this computer's own addresses from the LAN's.
namespace LocalLanAddress {
// True when the host of `address` ("host", "host:port", "[ipv6]:port" or a
// bare IPv6 literal; trimmed, any letter case) is empty, "localhost",
// 127.0.0.1 (also IPv4-mapped) or ::1: no other device is reached there. Any other address,
// an IPv4-mapped LAN address included, is not loopback.
[[nodiscard]] bool addressIsLoopbackHost(const QString& address);
// False for an empty text; else whether the host of the URL (or of the
// text, when it is no URL with a host) is not a loopback host.
[[nodiscard]] bool engineIsOnAnotherMachine(const QString& url);
// "127.0.0.1:" + port when `address` is an engine address whose host is one
// of `own` (this computer's IPv4 addresses), with the default port when the
// text had none; any other address, loopback, a name or IPv6, is unchanged.
[[nodiscard]] QString preferLoopbackForOwnAddress(const QString& address, const QSet<QString>& own);

// Whether an interface name looks like a virtual adapter (VPN, virtual
// machine, container, tunnel, Bluetooth, loopback).
[[nodiscard]] bool isLikelyVirtualAdapter(const QString& interfaceName);
// The addresses another device could dial, each once (the first interface
// wins), those of real adapters first, each group in the given order.
[[nodiscard]] QList<HostLanAddress> rankLanAddresses(const QList<HostLanAddress>& addresses);
// This computer's IPv4 addresses without link-local and loopback ones,
// ranked; empty, with a warning, when the interfaces cannot be listed.
QCoro::Task<QList<HostLanAddress>> detectLocalLanAddresses(NetworkInterfaces::Enumerate enumerate);
}  // namespace LocalLanAddress
