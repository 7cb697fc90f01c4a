/*
 * Decides which addresses mean this computer and which ones another device could dial. The
 * loopback test reduces its text to a bare host and is the base for engineIsOnAnotherMachine and
 * preferLoopbackForOwnAddress. detectLocalLanAddresses lists the interfaces off the calling
 * thread, filters the entries and hands them to rankLanAddresses, which puts adapters with
 * virtual-looking names last. Nothing here keeps changing state between calls.
 */
#include "services/discovery/local_lan_address.h"

#include "services/discovery/host_address.h"
#include "services/discovery/host_address_result.h"
#include "services/discovery/interface_enumeration.h"
#include "services/discovery/discovery_log_tags.h"
#include "utils/app_log.h"

#include <QCoroTask>
#include <QHostAddress>
#include <QUrl>

#include <array>

namespace {

// The host part: inside the brackets, before a single ":", or the whole text
// when it holds several (an IPv6 literal without a port).
QString hostOf(const QString& address)
{
    if (address.startsWith(u'[')) {
        const qsizetype close = address.indexOf(u']');
        // For "[::1]:8080" the bracket closes at index 4, so three characters from index 1 give
        // "::1". Without a closing bracket the rest of the text is taken.
        return close < 0 ? address.mid(1) : address.mid(1, close - 1);
    }
    if (address.count(u':') == 1)
        return address.left(address.indexOf(u':'));
    return address;
}

}  // namespace

bool LocalLanAddress::addressIsLoopbackHost(const QString& address)
{
    const QString host = hostOf(address.trimmed()).trimmed().toLower();
    if (host.isEmpty() || host == QStringLiteral("localhost"))
        return true;
    // A name other than localhost does not parse as an IP address and is not looked up, so it
    // counts as another host.
    const QHostAddress parsed(host);
    if (parsed.isNull())
        return false;
    // Tolerant: ::1 and 127.0.0.1 in its IPv4-mapped form are the same address.
    return parsed.isEqual(QHostAddress(QHostAddress::LocalHost), QHostAddress::TolerantConversion);
}

bool LocalLanAddress::engineIsOnAnotherMachine(const QString& url)
{
    if (url.trimmed().isEmpty())
        return false;
    const QString host = QUrl(url.trimmed()).host();
    // Text such as "localhost:8080" is read by QUrl as a scheme and a path, with no host, so the
    // whole text is tested instead.
    return !addressIsLoopbackHost(host.isEmpty() ? url : host);
}

QString LocalLanAddress::preferLoopbackForOwnAddress(const QString& address, const QSet<QString>& own)
{
    if (addressIsLoopbackHost(address))
        return address;
    const std::optional<HostAddress> parsed = parseHostAddress(address).address();
    if (!parsed || parsed->isIpv6 || !own.contains(parsed->host))
        return address;
    return QStringLiteral("127.0.0.1:") + QString::number(parsed->port);
}

bool LocalLanAddress::isLikelyVirtualAdapter(const QString& interfaceName)
{
    static const std::array<QLatin1StringView, 18> kVirtualParts{
        QLatin1StringView("vethernet"), QLatin1StringView("hyper-v"),   QLatin1StringView("wsl"),
        QLatin1StringView("virtualbox"), QLatin1StringView("host-only"), QLatin1StringView("vmware"),
        QLatin1StringView("vmnet"),     QLatin1StringView("virbr"),     QLatin1StringView("docker"),
        QLatin1StringView("tailscale"), QLatin1StringView("zerotier"),  QLatin1StringView("wireguard"),
        QLatin1StringView("openvpn"),   QLatin1StringView("bluetooth"), QLatin1StringView("loopback"),
        QLatin1StringView("utun"),      QLatin1StringView("tun"),       QLatin1StringView("tap")};
    const QString name = interfaceName.toLower();
    // Compared whole, because as a part "lo" would also match a wireless name such as wlo1.
    if (name == QLatin1StringView("lo"))
        return true;
    for (const QLatin1StringView part : kVirtualParts) {
        if (name.contains(part))
            return true;
    }
    return false;
}

QList<HostLanAddress> LocalLanAddress::rankLanAddresses(const QList<HostLanAddress>& addresses)
{
    QList<HostLanAddress> real;
    QList<HostLanAddress> virtualAdapters;
    QSet<QString> kept;
    for (const HostLanAddress& entry : addresses) {
        if (!isGuestReachableIpv4(entry.address) || kept.contains(entry.address))
            continue;
        // Recorded for both groups, so an address seen first on a virtual adapter stays in that
        // group even if a real one repeats it.
        kept.insert(entry.address);
        (isLikelyVirtualAdapter(entry.interfaceName) ? virtualAdapters : real).append(entry);
    }
    return real + virtualAdapters;
}

QCoro::Task<QList<HostLanAddress>> LocalLanAddress::detectLocalLanAddresses(NetworkInterfaces::Enumerate enumerate)
{
    const InterfaceEnumeration listing = co_await InterfaceEnumeration::offThread(std::move(enumerate));
    if (listing.error) {
        AppLog::w(kLanLogTag, QStringLiteral("detectLocalLanAddresses: interface enumeration failed"), *listing.error);
        co_return QList<HostLanAddress>{};
    }
    QList<HostLanAddress> found;
    for (const InterfaceAddress& entry : listing.addresses) {
        if (entry.address.protocol() != QAbstractSocket::IPv4Protocol || entry.address.isLoopback()
            || entry.address.isLinkLocal())
            continue;
        found.append(HostLanAddress{entry.address.toString(), entry.interfaceName});
    }
    co_return rankLanAddresses(found);
}
