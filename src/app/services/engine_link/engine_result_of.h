#pragma once

#include "services/engine_link/engine_frame.h"
#include "utils/decode_error.h"
#include "utils/engine_failure.h"

#include <QCoroFwd>

#include <exception>

// Where a request's raised engine error becomes the one failure form. Only
// the feature services use these: what they hand up is a typed value or an
// `EngineFailure`, never a frame.

// The failure form of an engine error. Anything that is not an engine error
// is a programming error and is raised again.
[[nodiscard]] EngineFailure engineFailureOf(const std::exception_ptr& error);

// The refusal form of a reply whose "status" is not "success".
[[nodiscard]] EngineFailure refusalOf(const EngineFrame& reply);

// The failure form of a reply the decoder could not read.
[[nodiscard]] EngineFailure malformedReply(const DecodeError& error);

[[nodiscard]] bool isSuccessReply(const EngineFrame& reply);

// Awaits a request: its whole reply, whatever its "status", or its failure.
[[nodiscard]] QCoro::Task<EngineResult<EngineFrame>> replyOf(QCoro::Task<EngineFrame> request);

// Awaits a request whose value is read only from a "success" reply: any
// other reply is a refusal carrying what the engine said.
[[nodiscard]] QCoro::Task<EngineResult<EngineFrame>> successOf(QCoro::Task<EngineFrame> request);

// Awaits a request that answers nothing but whether it worked.
[[nodiscard]] QCoro::Task<EngineResult<void>> doneOf(QCoro::Task<EngineFrame> request);
