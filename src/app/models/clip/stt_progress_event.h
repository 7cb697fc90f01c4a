#pragma once

#include "models/clip/transcribe_outcome.h"

#include <QString>

#include <optional>

// An "stt_progress" push: a step of one song's lyric rebuild. Each text is
// none when absent or not text.
struct SttProgressEvent final {
    std::optional<QString> progressEventId;
    std::optional<QString> clipId;
    std::optional<QString> stage;
    std::optional<QString> errorMessage;
    // The outcome, read only for the "completed" stage.
    std::optional<TranscribeOutcome> outcome;
};
