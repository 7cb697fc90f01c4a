#include "main/start_guarded.h"

#include "main/uncaught_error_handler.h"
#include "utils/exception_text.h"

#include <exception>

namespace {

QCoro::Task<> awaitGuarded(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        handleUncaughtZoneError(exceptionText(std::current_exception()), QString());
    }
}

}  // namespace

void startGuarded(QCoro::Task<> task)
{
    // The wrapper frees itself when it ends; dropping its handle here is what detaches it.
    (void)awaitGuarded(std::move(task));
}
