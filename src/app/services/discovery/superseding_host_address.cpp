/*
 * Browses the local network once and returns the address of the single host whose install id
 * matches the wanted one. Both ids go through the same normalisation, and matches are gathered
 * before deciding, so two hosts with one id count as no answer.
 */
#include "services/discovery/superseding_host_address.h"

#include "services/discovery/mdns_discovery_service.h"
#include "services/engine_link/link_log_tag.h"
#include "utils/app_log.h"

#include <QCoroTask>

namespace {

// Trims first, then drops the case and the hyphens, so " AB-12 " and "ab12" compare equal.
QString comparableInstallId(const QString& installId)
{
    return installId.trimmed().toLower().remove(u'-');
}

}  // namespace

QCoro::Task<std::optional<QString>> discoverSupersedingHostAddress(QString installId, ServiceBrowserFactory factory,
                                                                   Clock& clock)
{
    const MdnsDiscoveryService discovery(std::move(factory), clock);
    const DiscoveryOutcome outcome = co_await discovery.discover();
    const QString wanted = comparableInstallId(installId);
    QList<DiscoveredHost> matches;
    // A host without an install id also compares as empty text, so an empty wanted id would match
    // it.
    if (!wanted.isEmpty()) {
        for (const DiscoveredHost& host : outcome.hosts) {
            if (comparableInstallId(host.installId().value_or(QString())) == wanted)
                matches.append(host);
        }
    }
    if (matches.size() == 1)
        co_return matches.front().wsAddress();
    AppLog::i(kJoinLogTag, QStringLiteral("LAN re-browse is not an answer: %1 of %2 host(s) carry the paired install id %3")
                               .arg(matches.size())
                               .arg(outcome.hosts.size())
                               .arg(installId)
                               + (outcome.failure ? QStringLiteral(" (the browse could not run)") : QString()));
    co_return std::nullopt;
}
