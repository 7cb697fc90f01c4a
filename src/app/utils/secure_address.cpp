/*
 * Decides from the URL's scheme and host text alone, without looking up any name.
 */
#include "utils/secure_address.h"

#include <QHostAddress>
#include <QUrl>

bool isSecureAddress(const QUrl& url)
{
    if (url.scheme() == QStringLiteral("https"))
        return true;
    if (url.scheme() != QStringLiteral("http"))
        return false;
    const QString host = url.host();
    return host == QStringLiteral("localhost") || QHostAddress(host).isLoopback();
}
