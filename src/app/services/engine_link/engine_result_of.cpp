/*
 * Brings the two ways a request can fail, a raised `EngineError` and a reply without "success",
 * into one `EngineFailure` value. The awaiters build on each other: `replyOf` catches the error,
 * `successOf` also turns an unsuccessful reply into a refusal, and `doneOf` drops the reply and
 * keeps only the result. A failure found by an inner step passes through the outer ones unchanged.
 */
#include "services/engine_link/engine_result_of.h"

#include "services/support/reply_failure_of.h"
#include "utils/engine_error.h"

#include <QCoroTask>

namespace {

EngineFailure::Code failureCodeOf(EngineError::Kind kind)
{
    switch (kind) {
    case EngineError::Kind::NotConnected: return EngineFailure::Code::notConnected;
    case EngineError::Kind::Disconnected: return EngineFailure::Code::disconnected;
    case EngineError::Kind::TimedOut: return EngineFailure::Code::timedOut;
    case EngineError::Kind::Busy: return EngineFailure::Code::busy;
    case EngineError::Kind::HandshakeHeld: return EngineFailure::Code::handshakeHeld;
    case EngineError::Kind::Refused: return EngineFailure::Code::refused;
    case EngineError::Kind::ReplyRouting: return EngineFailure::Code::replyRouting;
    }
    // Reached only by a value outside the enumerators listed above.
    return EngineFailure::Code::replyRouting;
}

}  // namespace

EngineFailure engineFailureOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const EngineError& engineError) {
        const auto code = failureCodeOf(engineError.kind());
        // No reply is at hand here, so the refusal carries the error's text and leaves the other
        // two reply fields empty.
        if (code == EngineFailure::Code::refused)
            return EngineFailure::refused(ReplyFailure(std::nullopt, std::nullopt, engineError.text()), engineError.text());
        return EngineFailure(code, engineError.text());
    }
}

EngineFailure refusalOf(const EngineFrame& reply)
{
    return EngineFailure::refused(replyFailureOf(reply));
}

EngineFailure malformedReply(const DecodeError& error)
{
    return EngineFailure::malformed(QString::fromStdString(error.field), QString::fromStdString(error.message()));
}

bool isSuccessReply(const EngineFrame& reply)
{
    // A reply with no "status" compares unequal, so it counts as unsuccessful.
    return reply.utf8("status") == std::optional<std::string_view>("success");
}

QCoro::Task<EngineResult<EngineFrame>> replyOf(QCoro::Task<EngineFrame> request)
{
    std::exception_ptr error;
    try {
        co_return co_await std::move(request);
    } catch (const EngineError&) {
        // Other exception types are not caught and reach whoever awaits this task.
        error = std::current_exception();
    }
    co_return engineFailureOf(error);
}

QCoro::Task<EngineResult<EngineFrame>> successOf(QCoro::Task<EngineFrame> request)
{
    auto reply = co_await replyOf(std::move(request));
    // A request that already failed has no reply to inspect and is returned as it is.
    if (reply.ok() && !isSuccessReply(*reply))
        co_return refusalOf(*reply);
    co_return reply;
}

QCoro::Task<EngineResult<void>> doneOf(QCoro::Task<EngineFrame> request)
{
    auto reply = co_await successOf(std::move(request));
    if (!reply.ok())
        co_return reply.error();
    co_return {};
}
