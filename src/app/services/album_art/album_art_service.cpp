/*
 * Builds the web addresses of album art from a host and a port. Configuring stores one base
 * address, and imageUrl() appends the song's path to it. An empty base is the single sign that art
 * is off.
 */
#include "services/album_art/album_art_service.h"

#include "services/discovery/host_address.h"
#include "services/discovery/host_address_result.h"

#include <QUrl>

void AlbumArtService::configure(const QString& host, int port)
{
    // Cleared first, so each early return below leaves art off instead of keeping the previous
    // host.
    _baseUrl.clear();
    QString trimmed = host.trimmed();
    if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')))
        trimmed = trimmed.mid(1, trimmed.size() - 2);
    if (trimmed.isEmpty())
        return;
    // QUrl writes an IPv6 literal in brackets and refuses a host that is none.
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(trimmed, QUrl::StrictMode);
    url.setPort(port);
    if (!url.isValid() || url.host().isEmpty())
        return;
    _baseUrl = url.toString(QUrl::FullyEncoded);
}

void AlbumArtService::configureFromEngineAddress(const QString& address)
{
    const std::optional<HostAddress> parsed = parseHostAddress(address).address();
    // The engine's own port is dropped; the default art port is used.
    configure(parsed ? parsed->host : QString());
}

QString AlbumArtService::imageUrl(const QString& clipId) const
{
    if (_baseUrl.isEmpty())
        return {};
    // Percent-encoding keeps the id one path segment: "a/b" becomes "a%2Fb".
    return _baseUrl + QStringLiteral("/images/") + QString::fromLatin1(QUrl::toPercentEncoding(clipId))
           + QStringLiteral(".png");
}
