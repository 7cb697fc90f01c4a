/*
 * Runs one timed browse and sums it up as an outcome. discover makes a browser, connects its
 * signals to a shared BrowseRun, starts it and sleeps through the window; meanwhile handle turns
 * events into hosts and unreachable addresses. Afterwards the browser is stopped and the gathered
 * hosts are partitioned. An error during the browse does not discard what was found before it, but
 * a browser without an event stream gives an empty outcome with its own failure kind.
 */
#include "services/discovery/mdns_discovery_service.h"

#include "platform/clock.h"
#include "services/discovery/advertised_engine.h"
#include "services/discovery/browser_disposal.h"
#include "services/discovery/discovery_log_tags.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"

#include <QCoroTask>

#include <memory>

namespace {

const QString kNoEventStream = QStringLiteral("browser produced no event stream");

// What one browse has gathered so far; its event handlers share it.
struct BrowseRun {
    QList<DiscoveredHost> hosts;  // in the order their instances were first built
    QStringList unreachable;
    std::optional<DiscoveryFailure> failure;

    // The first message wins: when a stream error is followed by an exception from the browse, the
    // outcome reports the stream error.
    void recordFailure(const QString& message)
    {
        if (!failure)
            failure = DiscoveryFailure{DiscoveryFailure::Kind::browseFailed, message};
    }

    void store(const DiscoveredHost& host)
    {
        // A later event for a host equal to a listed one replaces its data in place, so updates do
        // not change the list order.
        const qsizetype index = hosts.indexOf(host);
        if (index < 0)
            hosts.append(host);
        else
            hosts[index] = host;
    }

    void handle(ServiceBrowser& browser, const BrowseEvent& event)
    {
        if (!event.service)
            return;
        const BrowsedService& service = *event.service;
        switch (event.kind) {
        case BrowseEventKind::found:
            // Asked without waiting; its data arrives as another event.
            startDetached(browser.resolve(service), [](const std::exception_ptr& error) {
                AppLog::w(kMdnsLogTag, QStringLiteral("resolve failed"), exceptionText(error));
            });
            break;
        case BrowseEventKind::resolved:
        case BrowseEventKind::updated:
            if (const std::optional<DiscoveredHost> host = AdvertisedEngine::listedHostOf(service, unreachable))
                store(*host);
            break;
        case BrowseEventKind::lost:
            // Removes hosts only; unreachable addresses already noted for that instance stay in
            // the outcome.
            hosts.removeIf([&](const DiscoveredHost& host) { return host.instanceName() == service.instanceName(); });
            break;
        default:
            break;
        }
    }
};

// Keeps the first of each address, in order. Repeats can arise when one instance is resolved and
// later updated, as both events go through the same collecting step.
QStringList withoutRepeats(const QStringList& addresses)
{
    QStringList kept;
    for (const QString& address : addresses) {
        if (!kept.contains(address))
            kept.append(address);
    }
    return kept;
}

}  // namespace

MdnsDiscoveryService::MdnsDiscoveryService(ServiceBrowserFactory factory, Clock& clock)
    : _factory(std::move(factory))
    , _clock(clock)
{
}

QCoro::Task<DiscoveryOutcome> MdnsDiscoveryService::discover() const
{
    // Nothing of `this` is used once the browse suspends.
    Clock& clock = _clock;
    std::unique_ptr<ServiceBrowser> browser = _factory(AdvertisedEngine::kServiceType);
    ServiceBrowser* const browsing = browser.get();
    // Shared with the signal handlers, so it stays alive as long as either they or this coroutine
    // still hold it.
    const auto run = std::make_shared<BrowseRun>();
    std::exception_ptr failure;
    bool noStream = false;
    try {
        co_await browsing->initialize();
        if (!browsing->hasEventStream()) {
            noStream = true;
        } else {
            // The browser is also the context object, so the connections end with it; they are
            // made before start so that early events count.
            QObject::connect(browsing, &ServiceBrowser::browseEvent, browsing,
                             [run, browsing](const BrowseEvent& event) { run->handle(*browsing, event); });
            QObject::connect(browsing, &ServiceBrowser::streamError, browsing, [run](const QString& error) {
                AppLog::w(kMdnsLogTag, QStringLiteral("browse stream error"), error);
                run->recordFailure(error);
            });
            co_await browsing->start();
            co_await clock.sleep(kBrowseWindowMs);
        }
    } catch (...) {
        // Kept for later because co_await is not allowed inside a catch block, and stopping the
        // browser must be awaited.
        failure = std::current_exception();
    }
    if (noStream) {
        AppLog::w(kMdnsLogTag, kNoEventStream);
        co_await stopAndDispose(std::move(browser), QStringLiteral("browser.stop() failed"));
        co_return DiscoveryOutcome{{}, {}, DiscoveryFailure{DiscoveryFailure::Kind::noEventStream, kNoEventStream}};
    }
    if (failure) {
        const QString text = exceptionText(failure);
        AppLog::w(kMdnsLogTag, QStringLiteral("browse failed — reporting a browse FAILURE to the picker (manual entry is the path)"),
                  text);
        run->recordFailure(text);
    }
    co_await stopAndDispose(std::move(browser), QStringLiteral("browser.stop() failed"));

    DiscoveryOutcome outcome = DiscoveryOutcome::partition(run->hosts);
    outcome.unreachable = withoutRepeats(run->unreachable + outcome.unreachable);
    outcome.failure = run->failure;
    if (!outcome.unreachable.isEmpty())
        AppLog::i(kMdnsLogTag, QStringLiteral("ignoring advertised addresses this device cannot reach"),
                  outcome.unreachable.join(QStringLiteral(", ")));
    co_return outcome;
}
