#include "services/album_art/album_art_service.h"

#include <QUrl>

void AlbumArtService::configure(const QString& host, int port)
{
    const QString trimmed = host.trimmed();
    if (trimmed.isEmpty()) {
        _baseUrl.clear();
        return;
    }
    // An IPv6 literal is written in brackets inside an address.
    const bool ipv6 = trimmed.contains(QLatin1Char(':')) && !trimmed.startsWith(QLatin1Char('['));
    const QString hostPart = ipv6 ? QLatin1Char('[') + trimmed + QLatin1Char(']') : trimmed;
    _baseUrl = QStringLiteral("http://%1:%2").arg(hostPart).arg(port);
}

QString AlbumArtService::imageUrl(const QString& clipId) const
{
    if (_baseUrl.isEmpty())
        return {};
    return _baseUrl + QStringLiteral("/images/") + QString::fromLatin1(QUrl::toPercentEncoding(clipId))
           + QStringLiteral(".png");
}
