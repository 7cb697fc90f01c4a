/*
 * Checks how a line of lyrics becomes word chips: the text is split into words, each word gets a
 * time span, and each chip is put in one of two rows by its pixel width. The layout takes the
 * measuring function as a parameter, so the tests pass fixed widths and need no font. The last
 * test covers the cache that keeps measured widths, which is tested apart from the layout.
 */
#include "utils/timeline/word_layout.h"

#include "models/mix/word_timing.h"
#include "utils/timeline/word_width_cache.h"

#include <gtest/gtest.h>

namespace {

QList<WordTiming> timings(std::initializer_list<std::pair<double, double>> spans)
{
    QList<WordTiming> result;
    for (const auto& [start, end] : spans)
        result.append(WordTiming{start, end, 1});
    return result;
}

QList<int> rowsOf(const QList<WordPlacement>& placements)
{
    QList<int> rows;
    for (const WordPlacement& placement : placements)
        rows.append(placement.row);
    return rows;
}

TEST(WordLayoutTest, SplitsAtRunsOfWhiteSpace)
{
    EXPECT_EQ(WordLayout::splitLineTokens(QStringLiteral("  a \t bb\n c ")), (QStringList{"a", "bb", "c"}));
    EXPECT_TRUE(WordLayout::splitLineTokens(QStringLiteral("   ")).isEmpty());
}

TEST(WordLayoutTest, EvenDivisionWeighsWordsByLength)
{
    // Four letters share four downbeats, so "a" gets 1 and "bbb" gets 3.
    EXPECT_EQ(WordLayout::evenDivision({"a", "bbb"}, 10, 14), (QList<WordTiming>{{10, 11, 0}, {11, 14, 0}}));
    // An end before the start counts as an empty span: the words all sit at 10 and no timing runs
    // backwards.
    EXPECT_EQ(WordLayout::evenDivision({"a", "bbb"}, 10, 9), (QList<WordTiming>{{10, 10, 0}, {10, 10, 0}}));
    EXPECT_TRUE(WordLayout::evenDivision({}, 0, 1).isEmpty());
}

TEST(WordLayoutTest, ChipsUseAtMostTwoRows)
{
    const auto fixed = [](const QString&) { return 50.0; };
    // At 100 px a downbeat: chips at x 0, 10, 20 all overlap; the third goes to the row that ends first.
    const QList<WordPlacement> crowded = WordLayout::layoutWords(
        QStringLiteral("one two three"), timings({{0, 0.1}, {0.1, 0.2}, {0.2, 0.3}}), 0, 1, 100, fixed);
    EXPECT_EQ(rowsOf(crowded), (QList<int>{0, 1, 0})) << "row 0 ends at 50, row 1 at 60";

    // A chip exactly 4 px after row 0's end fits in row 0.
    const QList<WordPlacement> spaced =
        WordLayout::layoutWords(QStringLiteral("one two"), timings({{0, 0.5}, {0.54, 1}}), 0, 1, 100, fixed);
    EXPECT_EQ(rowsOf(spaced), (QList<int>{0, 0}));
}

TEST(WordLayoutTest, MismatchedTimingsAreDividedEvenlyAndWidthsAtLeastOne)
{
    int measured = 0;
    const auto zeroWidth = [&](const QString&) {
        ++measured;
        return 0.0;
    };
    // One timing for two words does not fit, so it is dropped and 10 to 14 is divided by length:
    // "a" until 11, "bbb" from there to 14.
    const QList<WordPlacement> placements =
        WordLayout::layoutWords(QStringLiteral("a bbb"), timings({{0, 1}}), 10, 14, 100, zeroWidth);
    ASSERT_EQ(placements.size(), 2);
    EXPECT_EQ(placements[1], (WordPlacement{QStringLiteral("bbb"), 11, 14, 0})) << "a 1 px chip leaves room";
    // Each word is measured once per layout.
    EXPECT_EQ(measured, 2);
}

TEST(WordWidthCacheTest, EvictsTheOldestMeasuredWordFirst)
{
    int measurements = 0;
    WordWidthCache cache([&](const QString& word) {
        ++measurements;
        return double(word.size());
    });
    // Fills the cache exactly to its capacity, so nothing has been evicted yet and "w0" is the
    // oldest entry.
    for (int i = 0; i < WordWidthCache::kDefaultCapacity; ++i)
        cache.width(QStringLiteral("w%1").arg(i));
    EXPECT_EQ(cache.width(QStringLiteral("w0")), 2) << "a hit";
    // The count has not moved past the capacity, so the lookup of "w0" was answered without
    // measuring again.
    EXPECT_EQ(measurements, WordWidthCache::kDefaultCapacity);

    // One word over the capacity pushes out a single entry. Age counts from the first measurement
    // and not from the last use, so "w0" goes and "w1" stays.
    cache.width(QStringLiteral("new"));
    EXPECT_FALSE(cache.contains(QStringLiteral("w0"))) << "the hit did not protect it";
    EXPECT_TRUE(cache.contains(QStringLiteral("w1")));
    EXPECT_EQ(cache.size(), WordWidthCache::kDefaultCapacity);
}

}  // namespace
