#pragma once

#include "platform/service_browser.h"
#include "services/discovery/discovered_join_host.h"
#include "services/discovery/join_host_watch.h"

#include <QCoroFwd>

#include <memory>
#include <optional>

class Clock;

// Finds the engine with a given install id on the LAN, for a join and for
// the device approval page's presence check.
class HostDiscoveryService final {
public:
    HostDiscoveryService(ServiceBrowserFactory factory, Clock& clock);

    // A watch for `installId` that browses once listened to, until
    // `timeoutMs` passed.
    [[nodiscard]] std::unique_ptr<JoinHostWatch> watch(const QString& installId, qint64 timeoutMs) const;
    // The first matching host, as soon as it is found (the browse then
    // stops); none when nothing matched in time, the browse could not start,
    // or the id is blank (warned, at once).
    QCoro::Task<std::optional<DiscoveredJoinHost>> findByInstallId(QString installId, qint64 timeoutMs) const;

private:
    ServiceBrowserFactory _factory;
    Clock& _clock;
};
