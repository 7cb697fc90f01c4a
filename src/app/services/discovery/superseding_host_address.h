#pragma once

#include "platform/service_browser.h"

#include <QCoroFwd>
#include <QString>

#include <optional>

class Clock;

// Where the LAN now has the engine with `installId` (compared trimmed,
// lower-cased and without hyphens): the "address:port" of the one host of
// one browse that carries it; none, with a line saying why, when no host or
// several do.
QCoro::Task<std::optional<QString>> discoverSupersedingHostAddress(QString installId, ServiceBrowserFactory factory,
                                                                   Clock& clock);
