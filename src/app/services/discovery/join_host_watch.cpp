/*
 * Listens on the LAN for one install id and reports matching hosts through signals. listen starts
 * run detached; run initializes the browser, connects the handlers, starts browsing and sets the
 * time-out, while onEvent asks for found services to be resolved and emits hosts from the later
 * events. Time-out, failure, cancel and destruction end in shutDown, which _closed lets through
 * once. It can happen during either wait in run, so _closed is checked after both.
 */
#include "services/discovery/join_host_watch.h"

#include "services/discovery/advertised_engine.h"
#include "services/discovery/browser_disposal.h"
#include "services/discovery/discovery_log_tags.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"

#include <QCoroTask>
#include <QPointer>

JoinHostWatch::JoinHostWatch(std::unique_ptr<ServiceBrowser> browser, QString installId, qint64 timeoutMs, Clock& clock,
                             QObject* parent)
    : QObject(parent)
    , _browser(std::move(browser))
    , _installId(std::move(installId))
    , _timeoutMs(timeoutMs)
    , _clock(clock)
{
}

JoinHostWatch::~JoinHostWatch()
{
    // Quietly: nobody listens to a watch being destroyed.
    blockSignals(true);
    shutDown();
}

void JoinHostWatch::listen()
{
    if (_listening || _closed)
        return;
    _listening = true;
    startDetached(run(), kMdnsLogTag, QStringLiteral("the join browse"));
}

QCoro::Task<> JoinHostWatch::run()
{
    // Null once the watch is destroyed, so it is tested before members such as _closed after each
    // wait.
    QPointer<JoinHostWatch> self(this);
    ServiceBrowser* const browser = _browser.get();
    std::exception_ptr failure;
    try {
        co_await browser->initialize();
        if (!self || _closed)
            co_return;
        if (!browser->hasEventStream()) {
            AppLog::w(kMdnsLogTag, QStringLiteral("join browse produced no event stream"));
            shutDown();
            co_return;
        }
        // Connected before start, so that events raised while it is still pending are not missed.
        QObject::connect(browser, &ServiceBrowser::browseEvent, this, &JoinHostWatch::onEvent);
        QObject::connect(browser, &ServiceBrowser::streamError, this, [](const QString& error) {
            AppLog::w(kMdnsLogTag, QStringLiteral("join browse stream error"), error);
        });
        co_await browser->start();
        if (!self || _closed)
            co_return;
        // Set only after the closed check, because a shutDown that has already run would not
        // cancel it. Milliseconds become microseconds: 4000 gives 4000000.
        _timer = _clock.schedule(_timeoutMs * 1000, [self] {
            if (self)
                self->shutDown();
        });
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self && !_closed) {
        AppLog::w(kMdnsLogTag, QStringLiteral("join browse failed — falling back to manual host entry"), exceptionText(failure));
        shutDown();
    }
}

void JoinHostWatch::onEvent(const BrowseEvent& event)
{
    if (!event.service || _closed)
        return;
    const BrowsedService& service = *event.service;
    if (event.kind == BrowseEventKind::found) {
        startDetached(_browser->resolve(service), [](const std::exception_ptr& error) {
            AppLog::w(kMdnsLogTag, QStringLiteral("join resolve failed"), exceptionText(error));
        });
        return;
    }
    if (event.kind != BrowseEventKind::resolved && event.kind != BrowseEventKind::updated)
        return;
    const std::optional<DiscoveredJoinHost> host = AdvertisedEngine::joinHostOf(service, _installId);
    if (!host || _emitted.contains(host->instanceName))
        return;
    _emitted.insert(host->instanceName);
    emit hostFound(*host);
}

void JoinHostWatch::shutDown()
{
    if (_closed)
        return;
    // Set first, so that a nested cancel, for instance from a closed handler, returns at once.
    _closed = true;
    if (_timer != 0)
        _clock.cancel(_timer);
    if (_browser) {
        _browser->disconnect(this);
        // A browse that was started needs an awaited stop, and the task takes the browser over so
        // that it can outlive the watch.
        if (_listening)
            startDetached(stopAndDispose(std::move(_browser), QStringLiteral("join browse stop() failed")), kMdnsLogTag,
                          QStringLiteral("stopping the join browse"));
        else
            _browser.release()->deleteLater();
    }
    emit closed();
}
