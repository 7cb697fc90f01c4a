/*
 * Awaits a browser's stop, then cuts its signal connections and leaves the deletion to the event
 * loop.
 */
#include "services/discovery/browser_disposal.h"

#include "services/discovery/discovery_log_tags.h"
#include "utils/app_log.h"
#include "utils/exception_text.h"

#include <QCoroTask>

QCoro::Task<> stopAndDispose(std::unique_ptr<ServiceBrowser> browser, QString failureSummary)
{
    std::exception_ptr failure;
    // The exception is held rather than passed on, so the disposal below also runs after a failed
    // stop.
    try {
        co_await browser->stop();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        AppLog::d(kMdnsLogTag, failureSummary, exceptionText(failure));
    browser->disconnect();
    // It may be the sender of the signal being delivered now.
    browser.release()->deleteLater();
}
