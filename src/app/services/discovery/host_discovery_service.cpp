/*
 * Looks up an engine by install id, turning the signals of a JoinHostWatch into one awaited
 * answer. Both lookups connect hostFound and closed before calling listen(), then wait on a shared
 * SettleOnce that either signal can settle. findByInstallId takes the first host, while
 * findJoinHost gathers claimants until a known host appears, the rival window ends or the watch
 * closes.
 */
#include "services/discovery/host_discovery_service.h"

#include "services/discovery/advertised_engine.h"
#include "services/discovery/discovery_log_tags.h"
#include "utils/app_log.h"
#include "utils/settle_once.h"

#include <QCoroTask>
#include <QStringList>

#include <algorithm>

namespace {

// Expects claimants with distinct addresses, as findJoinHost gathers them. One wins, none gives an
// empty lookup, and two or more give no winner but the whole list as rivals.
JoinHostLookup lookupOf(const std::vector<DiscoveredJoinHost>& claimants)
{
    if (claimants.size() == 1)
        return JoinHostLookup{claimants.front(), {}};
    if (claimants.empty())
        return {};
    QStringList addresses;
    for (const DiscoveredJoinHost& claimant : claimants)
        addresses.append(claimant.addressAndPort());
    AppLog::w(kMdnsLogTag,
              QStringLiteral("join: ") + QString::number(claimants.size())
                  + QStringLiteral(" addresses advertise install id ") + claimants.front().installId
                  + QStringLiteral(" and none answered with it before — dialling none of them"),
              addresses.join(QStringLiteral(", ")));
    return JoinHostLookup{std::nullopt, claimants};
}

}  // namespace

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
    // The coroutine frame owns the watch through the wait; the handlers hold only the raw pointer
    // and use the watch as their connection context.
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

QCoro::Task<JoinHostLookup> HostDiscoveryService::findJoinHost(QString installId, qint64 timeoutMs,
                                                               AnsweredBefore answeredBefore) const
{
    const QString wanted = installId.trimmed();
    if (wanted.isEmpty()) {
        AppLog::w(kMdnsLogTag, QStringLiteral("join lookup asked for a blank install id"));
        co_return JoinHostLookup{};
    }
    const std::unique_ptr<JoinHostWatch> hostWatch = watch(wanted, timeoutMs);
    JoinHostWatch* const watching = hostWatch.get();
    auto answer = std::make_shared<SettleOnce<JoinHostLookup>>();
    auto claimants = std::make_shared<std::vector<DiscoveredJoinHost>>();
    // Settles once with what was claimed so far; the browse then stops.
    const auto decide = [answer, claimants, watching] {
        // The test keeps lookupOf from logging its rival warning again when the watch closes after
        // a decision.
        if (!answer->isSettled())
            answer->settle(lookupOf(*claimants));
        watching->cancel();
    };
    Clock& clock = _clock;
    // Zero means that no window is open yet.
    Clock::TimerId rivalWindow = 0;
    QObject::connect(watching, &JoinHostWatch::hostFound, watching,
                     [&answeredBefore, &clock, &rivalWindow, answer, claimants, watching, decide](const DiscoveredJoinHost& host) {
                         // A known host wins even after rivals were gathered. With an empty
                         // answeredBefore, every host goes through the rival window.
                         if (answeredBefore && answeredBefore(host)) {
                             answer->settle(JoinHostLookup{host, {}});
                             watching->cancel();
                             return;
                         }
                         // Compared by address and port, not by operator==, which includes the
                         // instance name: one engine advertised under two names is not its own
                         // rival.
                         const bool sameAddress = std::any_of(claimants->begin(), claimants->end(), [&host](const auto& seen) {
                             return seen.addressAndPort() == host.addressAndPort();
                         });
                         if (sameAddress)
                             return;
                         claimants->push_back(host);
                         // Only the first claimant opens the window and later ones do not extend
                         // it: claims at 0 and 1,000 ms are decided together at 1,500 ms.
                         if (rivalWindow == 0)
                             rivalWindow = clock.schedule(kRivalWindowMs * 1000, decide);
                     });
    QObject::connect(watching, &JoinHostWatch::closed, watching, decide);
    watching->listen();
    JoinHostLookup found = co_await answer->wait();
    // After an early answer the timer may still be pending, and its callback would use a watch
    // that is destroyed when this coroutine ends.
    clock.cancel(rivalWindow);
    co_return found;
}
