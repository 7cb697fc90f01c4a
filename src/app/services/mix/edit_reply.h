#pragma once

#include "models/mix/affordance_status.h"
#include "services/engine_link/engine_frame.h"
#include "services/engine_link/engine_result_of.h"
#include "utils/decode_error.h"
#include "utils/engine_failure.h"

#include <QCoroFwd>
#include <QString>

// The replies of the edits of the live mix. An edit answers "completed" (or
// "success") when it was applied; any other status is the edit refused, read
// by `EditRefusalCopy::editFailure` so the screen can word it from its code.
namespace EditReply {

// The statuses that say an edit was applied.
enum class Done { completed, completedOrSuccess };

// The reply whose status says done, else the refusal or the failure.
[[nodiscard]] QCoro::Task<EngineResult<EngineFrame>> of(QCoro::Task<EngineFrame> request, Done done);
// The same for an edit that answers nothing else.
[[nodiscard]] QCoro::Task<EngineResult<void>> doneOf(QCoro::Task<EngineFrame> request, Done done);
[[nodiscard]] bool isDone(const EngineFrame& reply, Done done);
// Reads a reply taken whatever its status: done, or the refusal or the failure.
[[nodiscard]] EngineResult<void> doneIn(const EngineResult<EngineFrame>& reply, Done done);

// The answer to a switch of a part's main song: done when it was bound or
// suggested; the engine ignoring it or answering an error is its refusal.
[[nodiscard]] EngineResult<AffordanceStatus> switchOutcomeOf(EngineResult<EngineFrame> reply);

// The refusal form of a reply.
[[nodiscard]] EngineFailure editRefusalOf(const EngineFrame& reply);

// A decoded value, or its decode error as a malformed reply.
template <typename T>
[[nodiscard]] EngineResult<T> decoded(Expected<T, DecodeError> value);

}  // namespace EditReply

template <typename T>
EngineResult<T> EditReply::decoded(Expected<T, DecodeError> value)
{
    if (!value)
        return malformedReply(value.error());
    return std::move(value).value();
}
