#pragma once

#include "platform/service_browser.h"
#include "services/discovery/discovery_outcome.h"

#include <QCoroFwd>

class Clock;

// One browse of the LAN for every engine that advertises itself, as the host
// picker and the waiting room list them.
class MdnsDiscoveryService final {
public:
    // How long a browse listens once it started.
    static constexpr qint64 kBrowseWindowMs = 3'000;

    // `factory` makes the browser of each browse; `clock` times its window.
    MdnsDiscoveryService(ServiceBrowserFactory factory, Clock& clock);

    // Browses for 3 s with a browser of its own, resolving each service found;
    // the last data of each instance counts and a lost one is dropped. Never
    // throws: a browser that fails or offers no events is the outcome's
    // failure, next to what was found before it.
    QCoro::Task<DiscoveryOutcome> discover() const;

private:
    ServiceBrowserFactory _factory;
    Clock& _clock;
};
