#pragma once

#include "models/mix/lyric_text.h"
#include "models/mix/word_timings.h"
#include "utils/json_string_pool.h"

#include <memory>

// What the records of one mix reply share while it is decoded: one QString
// for each repeated text (clip ids, lane ids), one buffer for the texts of all
// its lyric lines and one array for their words. Like the pool, a context
// must not outlive the document.
struct MixDecodeContext {
    JsonStringPool strings;
    std::shared_ptr<LyricText::Storage> texts = std::make_shared<LyricText::Storage>();
    std::shared_ptr<WordTimings::Storage> words = std::make_shared<WordTimings::Storage>();
};
