#include "services/discovery/host_discovery_service.h"

#include "services/discovery/advertised_engine.h"
#include "services/discovery/discovery_log_tags.h"
#include "utils/app_log.h"
#include "utils/settle_once.h"

#include <QCoroTask>

HostDiscoveryService::HostDiscoveryService(ServiceBrowserFactory factory, Clock& clock)
    : _factory(std::move(factory))
    , _clock(clock)
{
}

std::unique_ptr<JoinHostWatch> HostDiscoveryService::watch(const QString& installId, qint64 timeoutMs) const
{
    return std::make_unique<JoinHostWatch>(_factory(AdvertisedEngine::kServiceType), installId, timeoutMs, _clock);
}

QCoro::Task<std::optional<DiscoveredJoinHost>> HostDiscoveryService::findByInstallId(QString installId, qint64 timeoutMs) const
{
    const QString wanted = installId.trimmed();
    if (wanted.isEmpty()) {
        AppLog::w(kMdnsLogTag, QStringLiteral("join lookup asked for a blank install id"));
        co_return std::nullopt;
    }
    const std::unique_ptr<JoinHostWatch> hostWatch = watch(wanted, timeoutMs);
    JoinHostWatch* const watching = hostWatch.get();
    auto answer = std::make_shared<SettleOnce<std::optional<DiscoveredJoinHost>>>();
    QObject::connect(watching, &JoinHostWatch::hostFound, watching, [answer, watching](const DiscoveredJoinHost& host) {
        answer->settle(host);
        // The first host is the answer: the browse stops at once.
        watching->cancel();
    });
    QObject::connect(watching, &JoinHostWatch::closed, watching, [answer] { answer->settle(std::nullopt); });
    watching->listen();
    co_return co_await answer->wait();
}
