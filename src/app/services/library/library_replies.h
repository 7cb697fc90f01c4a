#pragma once

#include "models/clip/transcribe_reply.h"
#include "models/library/clip_preview_started.h"
#include "models/library/cloud_reanalysis_row.h"
#include "models/library/process_now_started.h"
#include "models/library/processing_posture.h"
#include "models/library/stop_processing_reply.h"
#include "utils/engine_failure.h"

#include <QList>

class EngineFrame;

// How the library requests read their replies (see `LibraryRequests` for
// what each answers).
namespace LibraryReplies {

[[nodiscard]] EngineResult<ProcessNowStarted> processNowStarted(const EngineFrame& reply);
// Any status is an answer, refusals included; "status" must be text, and
// "resumes", "code", "error", "reason" and "message" text when present.
[[nodiscard]] EngineResult<StopProcessingReply> stopProcessingReply(const EngineFrame& reply);
[[nodiscard]] EngineResult<ClipPreviewStarted> clipPreviewStarted(const EngineFrame& reply);
[[nodiscard]] EngineResult<QList<CloudReanalysisRow>> cloudReanalysisRows(const EngineFrame& reply);
[[nodiscard]] EngineResult<ProcessingPosture> processingPosture(const EngineFrame& reply);
[[nodiscard]] EngineResult<void> postureWritten(const EngineFrame& reply);
[[nodiscard]] EngineResult<void> curationWritten(const EngineFrame& reply);
// "success" and "computing" are answers; any other status is a refusal
// whose detail is the reply's "message", "error_message" or "status" (any
// type, as text), else "no reason", and whose details read "error_message"
// when there is no "message".
[[nodiscard]] EngineResult<TranscribeReply> transcribeReply(const EngineFrame& reply);

}  // namespace LibraryReplies
