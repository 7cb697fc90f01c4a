#include "utils/detached_task.h"

#include "utils/logged_failure.h"

#include <exception>

namespace {

QCoro::Task<> awaitAndLog(QCoro::Task<> task, QString tag, QString what)
{
    try {
        co_await std::move(task);
    } catch (...) {
        logFailure(tag, what, std::current_exception());
    }
}

}  // namespace

void startDetached(QCoro::Task<> task, QString tag, QString what)
{
    // The wrapper frees itself when it ends; dropping its handle here is what detaches it.
    (void)awaitAndLog(std::move(task), std::move(tag), std::move(what));
}
