#pragma once

#include "models/clip/transcribe_outcome.h"

#include <QString>

#include <optional>

// What the engine answered a lyric rebuild it accepted: done at once
// ("success", with its outcome) or started ("computing", followed by
// "stt_progress" pushes under its progress id).
struct TranscribeReply final {
    enum class Kind { completed, computing };

    Kind kind = Kind::completed;
    // "progress_event_id" when it is text (possibly empty).
    std::optional<QString> progressEventId;
    // The outcome of a completed rebuild.
    std::optional<TranscribeOutcome> outcome;
};
