#include "services/discovery/local_lan_address.h"

#include "services/discovery/host_address_result.h"

#include <QHostAddress>
#include <QUrl>

namespace {

// The host part: inside the brackets, before a single ":", or the whole text
// when it holds several (an IPv6 literal without a port).
QString hostOf(const QString& address)
{
    if (address.startsWith(u'[')) {
        const qsizetype close = address.indexOf(u']');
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
