#include "services/discovery/local_lan_address.h"

bool LocalLanAddress::addressIsLoopbackHost(const QString& address)
{
    const QString host = address.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
    return host.isEmpty() || host == QStringLiteral("localhost") || host == QStringLiteral("127.0.0.1");
}
