#include "utils/detached_task.h"

#include "utils/logged_failure.h"
#include <QCoroTask>

namespace {

QCoro::Task<> awaitAndHandle(QCoro::Task<> task, std::function<void(std::exception_ptr)> onFailure)
{
    try {
        co_await std::move(task);
    } catch (...) {
        onFailure(std::current_exception());
    }
}

}  // namespace

void startDetached(QCoro::Task<> task, std::function<void(std::exception_ptr)> onFailure)
{
    // The wrapper frees itself when it ends; dropping its handle here is what detaches it.
    (void)awaitAndHandle(std::move(task), std::move(onFailure));
}

void startDetached(QCoro::Task<> task, QString tag, QString what)
{
    std::function<void(std::exception_ptr)> log = [tag = std::move(tag), what = std::move(what)](std::exception_ptr error) {
        logFailure(tag, what, error);
    };
    startDetached(std::move(task), std::move(log));
}
