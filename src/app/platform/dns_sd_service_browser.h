#pragma once

#include "platform/service_browser.h"

#include <memory>

class AvahiBrowsing;

// The DNS-SD browser of this platform, on the Avahi daemon's client library,
// running on the event loop of the thread that made it.
//
// A missing daemon fails `initialize` at once. Browsing covers every
// interface and both IPv4 and IPv6; the copies of one instance that arrive
// that way are one service: found with its first copy, lost with its last,
// its resolved addresses merged over its copies in the order they came. The
// first resolved data of an instance is "resolved", later data "updated".
// A browse failure or the daemon going away is a stream error.
class DnsSdServiceBrowser final : public ServiceBrowser {
    Q_OBJECT

public:
    explicit DnsSdServiceBrowser(QString type, QObject* parent = nullptr);
    ~DnsSdServiceBrowser() override;

    QCoro::Task<void> initialize() override;
    [[nodiscard]] bool hasEventStream() const override;
    QCoro::Task<void> start() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> resolve(BrowsedService service) override;

    // Makes a `DnsSdServiceBrowser`.
    [[nodiscard]] static ServiceBrowserFactory factory();

private:
    std::unique_ptr<AvahiBrowsing> _avahi;
};
