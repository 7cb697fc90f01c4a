#include "utils/detached_task.h"

#include "utils/app_log.h"
#include "utils/json_writer.h"

#include <exception>

namespace {

QCoro::Task<> awaitAndLog(QCoro::Task<> task, QString tag, QString what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        AppLog::e(tag, what + QStringLiteral(" failed"), OrderedJson{{"error", error.what()}});
    } catch (...) {
        AppLog::e(tag, what + QStringLiteral(" failed"), OrderedJson{{"error", "unknown exception"}});
    }
}

}  // namespace

void startDetached(QCoro::Task<> task, QString tag, QString what)
{
    // The wrapper frees itself when it ends; dropping its handle here is what detaches it.
    (void)awaitAndLog(std::move(task), std::move(tag), std::move(what));
}
