#include "services/support/engine_location.h"

#include <QHostAddress>
#include <QUrl>

bool engineRunsOnThisComputer(std::optional<bool> isLoopback, const QString& engineUrl)
{
    if (isLoopback)
        return *isLoopback;
    const QString host = QUrl(engineUrl).host();
    return host == QStringLiteral("localhost") || QHostAddress(host).isLoopback();
}
