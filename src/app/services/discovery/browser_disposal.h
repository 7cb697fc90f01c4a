#pragma once

#include "platform/service_browser.h"

#include <QCoroFwd>
#include <QString>

#include <memory>

// Stops a browser and lets it go once its signals are no longer being
// delivered; a failed stop is logged at debug level as `failureSummary`.
QCoro::Task<void> stopAndDispose(std::unique_ptr<ServiceBrowser> browser, QString failureSummary);
