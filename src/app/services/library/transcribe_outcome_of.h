#pragma once

#include "models/clip/stt_progress_event.h"
#include "models/clip/transcribe_outcome.h"
#include "utils/json_dom_fwd.h"

// The outcome values of a finished lyric rebuild ("transcript_path",
// "detected_language", "cache_hit", "n_lines", "n_words"): null or absent is
// none, a text or flag of another type names the field; a count of another
// type is none.
[[nodiscard]] TranscribeOutcome transcribeOutcomeOf(simdjson::dom::object outcome);

// An "stt_progress" push; its outcome is read for the "completed" stage only.
[[nodiscard]] SttProgressEvent sttProgressEventOf(simdjson::dom::object event);
