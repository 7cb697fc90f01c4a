/*
 * Lets one awaited action run at a time and tells listeners when its verb is set and when it is
 * cleared.
 */
#include "state/inspector_action_slot.h"

#include <QPointer>
#include <QCoroTask>

QCoro::Task<bool> InspectorActionSlot::run(QString verb, Action action)
{
    if (_runningVerb)
        co_return false;
    QPointer<InspectorActionSlot> self(this);
    _runningVerb = std::move(verb);
    notifyChanged();
    // Held back until the slot is free again.
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        self->_runningVerb.reset();
        self->notifyChanged();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return true;
}
