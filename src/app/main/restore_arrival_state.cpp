/*
 * Awaits the load, keeps a failure as text and deals with it after the handler, since a coroutine
 * cannot suspend inside a catch block.
 */
#include "main/restore_arrival_state.h"

#include "state/arrival_store.h"
#include "utils/app_log.h"
#include "utils/exception_text.h"

#include <QCoroTask>

#include <optional>

QCoro::Task<> restoreArrivalState(QPointer<ArrivalStore> arrival)
{
    if (!arrival)
        co_return;
    std::optional<QString> failure;
    try {
        QCoro::Task<> loading = arrival->load();
        co_await loading;
    } catch (...) {
        failure = exceptionText(std::current_exception());
    }
    if (!failure)
        co_return;
    AppLog::w(QStringLiteral("arrival"), QStringLiteral("Could not restore arrival state."), *failure);
    // Checked again because the store may have been destroyed, or have finished loading, during
    // the wait.
    if (arrival && !arrival->loaded())
        arrival->startWithoutSavedState();
}
