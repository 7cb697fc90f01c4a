/*
 * Settles a wait once, with a reply or an error, and wakes the waiting coroutine through
 * resumeLater.
 */
#include "services/engine_link/reply_completer.h"

#include "utils/resume_later.h"

void ReplyCompleter::complete(EngineFrame reply)
{
    if (isSettled())
        return;
    _reply.emplace(std::move(reply));
    resumeWaiter();
}

void ReplyCompleter::fail(std::exception_ptr error)
{
    if (isSettled())
        return;
    _error = std::move(error);
    resumeWaiter();
}

EngineFrame ReplyCompleter::result() const
{
    if (_error)
        std::rethrow_exception(_error);
    return *_reply;
}

void ReplyCompleter::resumeWaiter()
{
    // The exchange empties the handle, so a coroutine is resumed once; it is null when nobody
    // waits yet.
    if (const std::coroutine_handle<> waiting = std::exchange(_waiting, {}))
        resumeLater(waiting);
}
