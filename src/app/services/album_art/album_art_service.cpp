#include "services/album_art/album_art_service.h"

#include "services/discovery/host_address.h"
#include "services/discovery/host_address_result.h"

#include <QUrl>

void AlbumArtService::configure(const QString& host, int port)
{
    const QString trimmed = host.trimmed();
    const std::optional<HostAddress> address = trimmed.isEmpty() ? std::nullopt : parseHostAddress(trimmed).address();
    // Only a host the address grammar accepts goes into an address; anything else turns art off.
    if (!address) {
        _baseUrl.clear();
        return;
    }
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(address->host);
    url.setPort(port);
    _baseUrl = url.toString(QUrl::FullyEncoded);
}

QString AlbumArtService::imageUrl(const QString& clipId) const
{
    if (_baseUrl.isEmpty())
        return {};
    // Encoded as a URI component: only letters, digits and - _ . ! ~ * ' ( ) stay as they are.
    return _baseUrl + QStringLiteral("/images/") + QString::fromLatin1(QUrl::toPercentEncoding(clipId, "!*'()"))
           + QStringLiteral(".png");
}
