#pragma once

#include "models/mix/word_timing.h"
#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"
#include "utils/json_string_pool.h"

#include <QList>
#include <QString>

#include <optional>

// One lyric line in a vocal lane. The timeline also builds these itself when
// it merges consecutive lines into one vocal run (no line index, no word source).
struct VocalLineView {
    QString clipId;
    QString text;
    double startDownbeat = 0.0;
    double endDownbeat = 0.0;
    QList<WordTiming> words;
    double wordQuality = 0.0;
    std::optional<QString> lane;      // "line", "section" or "main"
    std::optional<QString> segrefId;  // named by extend, dismiss and advance requests
    std::optional<qint64> lineIndex;  // within its segment reference
    std::optional<QString> wordSource;

    static Expected<VocalLineView, DecodeError> fromJson(simdjson::dom::element json);
    // Shares repeated texts (clip ids, lane ids) through `strings` while one document is decoded.
    static Expected<VocalLineView, DecodeError> fromJson(simdjson::dom::element json, JsonStringPool& strings);
    bool operator==(const VocalLineView&) const = default;
};
