#pragma once

#include "platform/service_browser.h"

#include <QCoroFwd>
#include <QString>

#include <functional>

class Clock;

// Answers whether the engine with a host install id is on the local network.
using PresenceCheck = std::function<QCoro::Task<bool>(QString hostInstallId)>;

// Looks for the host with a new LAN browse that gives up after 4 s.
[[nodiscard]] PresenceCheck mdnsPresence(ServiceBrowserFactory factory, Clock& clock);
