/*
 * Plays a service browser from a script: the factory makes browsers that read their failures and
 * answers from the shared owner and write their counts and requests back to it. Events are emitted
 * from within the call that causes them, so a listener must be connected before start or resolve
 * runs.
 */
#include "support/fake_service_browsers.h"

#include "platform/service_browser_error.h"

#include <QCoroTask>

ServiceBrowserFactory FakeServiceBrowsers::factory()
{
    // The factory and its browsers refer to this object, which has to outlive them.
    return [this](const QString& type) -> std::unique_ptr<ServiceBrowser> {
        _types.append(type);
        auto browser = std::make_unique<FakeServiceBrowser>(*this);
        // The guarded pointer makes latest turn null once the browser is destroyed, while made
        // still counts it.
        _made.emplace_back(browser.get());
        return browser;
    };
}

BrowsedService FakeServiceBrowsers::found(const QString& name)
{
    BrowsedService service;
    service.name = name;
    service.type = QStringLiteral("_quorbel._tcp");
    return service;
}

BrowsedService FakeServiceBrowsers::resolved(const QString& name, const QStringList& addresses, int port,
                                             const QMap<QString, QString>& txt)
{
    BrowsedService service = found(name);
    service.hostAddresses = addresses;
    service.port = port;
    service.txt = txt;
    // A service named "Desk" gets the host name "desk.local.".
    service.hostName = name.toLower() + QStringLiteral(".local.");
    return service;
}

FakeServiceBrowser::FakeServiceBrowser(FakeServiceBrowsers& owner)
    : _owner(owner)
{
}

QCoro::Task<> FakeServiceBrowser::initialize()
{
    // Thrown inside a coroutine, the error is held in the task and reaches whoever awaits it.
    if (_owner.script.initializeFailure)
        throw ServiceBrowserError(*_owner.script.initializeFailure);
    _initialized = true;
    co_return;
}

QCoro::Task<> FakeServiceBrowser::start()
{
    if (_owner.script.startFailure)
        throw ServiceBrowserError(*_owner.script.startFailure);
    ++_owner._starts;
    emit browseEvent(BrowseEvent{BrowseEventKind::started, std::nullopt});
    co_return;
}

QCoro::Task<> FakeServiceBrowser::stop()
{
    // Counted before the failure check, unlike in start, so a failed stop shows in the count too.
    ++_owner._stops;
    if (_owner.script.stopFailure)
        throw ServiceBrowserError(*_owner.script.stopFailure);
    co_return;
}

QCoro::Task<> FakeServiceBrowser::resolve(BrowsedService service)
{
    _owner._resolveRequests.append(service.name);
    if (_owner.script.resolveFailure)
        throw ServiceBrowserError(*_owner.script.resolveFailure);
    const auto answer = _owner.resolutions.constFind(service.name);
    if (answer != _owner.resolutions.cend()) {
        // Remembered per browser: the first answer for a name is resolved and later ones are
        // updated, and a new browser begins again with resolved.
        const bool again = _answered.contains(service.name);
        _answered.append(service.name);
        report(again ? BrowseEventKind::updated : BrowseEventKind::resolved, *answer);
    }
    co_return;
}

void FakeServiceBrowser::announce(const QString& name)
{
    report(BrowseEventKind::found, FakeServiceBrowsers::found(name));
}

void FakeServiceBrowser::withdraw(const QString& name)
{
    report(BrowseEventKind::lost, FakeServiceBrowsers::found(name));
}

void FakeServiceBrowser::report(BrowseEventKind kind, const BrowsedService& service)
{
    emit browseEvent(BrowseEvent{kind, service});
}

void FakeServiceBrowser::failStream(const QString& error)
{
    emit streamError(error);
}
