/*
 * Stores the outcome of a request first and then wakes the coroutine waiting for it, if one is
 * suspended; an outcome that arrives before the wait is simply kept.
 */
#include "services/reply_completer.h"

#include <QCoreApplication>
#include <QMetaObject>

void ReplyCompleter::complete(EngineFrame reply)
{
    if (isSettled())
        return;
    _reply.emplace(std::move(reply));
    resumeLater();
}

void ReplyCompleter::fail(std::exception_ptr error)
{
    if (isSettled())
        return;
    _error = std::move(error);
    resumeLater();
}

EngineFrame ReplyCompleter::result() const
{
    if (_error)
        std::rethrow_exception(_error);
    return *_reply;
}

void ReplyCompleter::resumeLater()
{
    // Taking the handle out of the member means it can be resumed only once.
    const std::coroutine_handle<> waiting = std::exchange(_waiting, {});
    if (!waiting)
        return;
    // Without an application there is no event loop to post to, so the coroutine resumes right
    // here, before complete or fail returns.
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
    else
        waiting.resume();
}
