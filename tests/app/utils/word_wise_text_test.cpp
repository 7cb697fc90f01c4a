#include "utils/word_wise_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Texts of every length around the word sizes, against copies that differ in
// one byte at each place: each byte counts, whichever load reads it.
TEST(WordWiseText, EveryByteOfEveryLengthCounts)
{
    for (std::size_t size = 0; size <= 40; ++size) {
        std::string text;
        for (std::size_t at = 0; at < size; ++at)
            text += char('a' + at % 26);
        const std::string copy = text;
        EXPECT_TRUE(WordWiseText::equal(text, copy)) << size;
        EXPECT_EQ(WordWiseText::hash(text), WordWiseText::hash(copy)) << size;
        EXPECT_FALSE(WordWiseText::equal(text, text + "a")) << size;
        for (std::size_t at = 0; at < size; ++at) {
            std::string changed = text;
            changed[at] = '#';
            EXPECT_FALSE(WordWiseText::equal(text, changed)) << size << " at " << at;
            EXPECT_NE(WordWiseText::hash(text), WordWiseText::hash(changed)) << size << " at " << at;
        }
    }
}

}  // namespace
