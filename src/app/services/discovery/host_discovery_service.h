#pragma once

#include "platform/service_browser.h"
#include "services/discovery/discovered_join_host.h"
#include "services/discovery/join_host_lookup.h"
#include "services/discovery/join_host_watch.h"

#include <QCoroFwd>

#include <functional>
#include <memory>
#include <optional>

class Clock;

// Finds the engine with a given install id on the LAN, for a join and for
// the device approval page's presence check.
class HostDiscoveryService final {
public:
    // Whether the host's address already answered with the install id it now advertises.
    using AnsweredBefore = std::function<bool(const DiscoveredJoinHost&)>;
    // How long a newcomer waits for another address claiming the same id.
    static constexpr qint64 kRivalWindowMs = 1'500;

    HostDiscoveryService(ServiceBrowserFactory factory, Clock& clock);

    // A watch for `installId` that browses once listened to, until
    // `timeoutMs` passed.
    [[nodiscard]] std::unique_ptr<JoinHostWatch> watch(const QString& installId, qint64 timeoutMs) const;
    // The first matching host, as soon as it is found (the browse then
    // stops); none when nothing matched in time, the browse could not start,
    // or the id is blank (warned, at once).
    QCoro::Task<std::optional<DiscoveredJoinHost>> findByInstallId(QString installId, qint64 timeoutMs) const;
    // The host a join dials. Anyone on the LAN can advertise any id, so the
    // first answer is not trusted blindly: a host whose address already
    // answered with the id wins at once; a newcomer wins only when no other
    // address claims the id within `kRivalWindowMs` of the first claim (or
    // before the time-out), else every claimant is a rival. A blank id, or
    // nothing found in time, gives neither (a blank id warned, at once).
    QCoro::Task<JoinHostLookup> findJoinHost(QString installId, qint64 timeoutMs, AnsweredBefore answeredBefore) const;

private:
    ServiceBrowserFactory _factory;
    Clock& _clock;
};
