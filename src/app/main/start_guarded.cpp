/*
 * Detaches a coroutine and passes the text of an exception that escapes it to the uncaught-error
 * handler, without a stack trace.
 */
#include "main/start_guarded.h"

#include "services/app_log/uncaught_error_handler.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include <QCoroTask>

void startGuarded(QCoro::Task<> task)
{
    std::function<void(std::exception_ptr)> report = [](std::exception_ptr error) {
        handleUncaughtZoneError(exceptionText(error), QString());
    };
    startDetached(std::move(task), std::move(report));
}
