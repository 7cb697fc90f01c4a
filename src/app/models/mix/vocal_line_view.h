#pragma once

#include "models/mix/lyric_text.h"
#include "models/mix/word_timings.h"
#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

struct MixDecodeContext;

// One lyric line in a vocal lane. The timeline also builds these itself when
// it merges consecutive lines into one vocal run (no line index, no word source).
struct VocalLineView {
    QString clipId;
    LyricText text;
    double startDownbeat = 0.0;
    double endDownbeat = 0.0;
    WordTimings words;
    double wordQuality = 0.0;
    std::optional<QString> lane;      // "line", "section" or "main"
    std::optional<QString> segrefId;  // named by extend, dismiss and advance requests
    std::optional<qint64> lineIndex;  // within its segment reference
    std::optional<QString> wordSource;

    static Expected<VocalLineView, DecodeError> fromJson(simdjson::dom::element json);
    // Shares repeated texts (clip ids, lane ids), one buffer of lyric texts and
    // one array of words with the other lines of the document through `shared`.
    static Expected<VocalLineView, DecodeError> fromJson(simdjson::dom::element json, MixDecodeContext& shared);
    bool operator==(const VocalLineView&) const = default;
};
