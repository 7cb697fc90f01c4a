#pragma once

#include "models/mix/lyric_text.h"
#include "models/mix/shared_blocks.h"
#include "models/mix/word_timings.h"
#include "utils/json_string_pool.h"

// What the records of one mix reply, or the sections of it one thread reads, share
// while they are decoded: one QString for each repeated text (clip ids, lane
// ids), and blocks that hold the texts of its lyric lines and their words.
// It keeps copies of all of them, so one context serves documents parsed one
// after another into the same buffers.
struct MixDecodeContext {
    JsonStringPool strings;
    SharedBlocks<LyricText::Storage> texts{std::size_t(64) << 10};  // bytes
    SharedBlocks<WordTimings::Storage> words{std::size_t(8) << 10};  // words
};
