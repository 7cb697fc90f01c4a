/*
 * Splits lyric text into words, estimates timings where real ones do not fit, and assigns word
 * chips to rows. `layoutWords` uses the other two functions, so timings and chips are matched
 * against the same split.
 */
#include "utils/timeline/word_layout.h"

#include "models/mix/word_timings.h"

#include <array>
#include <cmath>

namespace WordLayout {

QStringList splitLineTokens(const QString& text)
{
    QStringList words;
    const QString trimmed = text.trimmed();
    qsizetype wordStart = -1;
    // Going one step past the end closes the last word: in "ab cd", "cd" is added at i = 5.
    for (qsizetype i = 0; i <= trimmed.size(); ++i) {
        const bool space = i == trimmed.size() || trimmed.at(i).isSpace();
        if (space && wordStart >= 0) {
            words.append(trimmed.mid(wordStart, i - wordStart));
            wordStart = -1;
        } else if (!space && wordStart < 0) {
            wordStart = i;
        }
    }
    return words;
}

QList<WordTiming> evenDivision(const QStringList& words, double start, double end)
{
    QList<WordTiming> timings;
    if (words.isEmpty())
        return timings;
    timings.reserve(words.size());
    const auto weightOf = [](const QString& word) { return word.isEmpty() ? 1.0 : double(word.size()); };
    double totalWeight = 0;
    for (const QString& word : words)
        totalWeight += weightOf(word);
    // A reversed or NaN span becomes 0, which puts all words at `start`.
    const double span = end - start > 0 ? end - start : 0.0;
    double position = start;
    for (const QString& word : words) {
        // Over [0, 6], "la" and "lala" weigh 2 and 4 and get [0, 2] and [2, 6].
        const double share = totalWeight > 0 ? span * weightOf(word) / totalWeight : 0.0;
        timings.append(WordTiming{position, position + share, 0.0});
        position += share;
    }
    return timings;
}

QList<WordPlacement> layoutWords(const QString& text, const WordTimings& timings, double lineStart,
                                 double lineEnd, double pixelsPerDownbeat, const WordMeasurer& measure)
{
    QList<WordPlacement> placements;
    const QStringList words = splitLineTokens(text);
    if (words.isEmpty())
        return placements;
    const WordTimings paired =
        timings.size() == words.size() ? timings : WordTimings(evenDivision(words, lineStart, lineEnd));
    placements.reserve(words.size());

    std::array<double, kMaxRows> rowEnds{};
    int rows = 0;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const WordTiming& timing = paired[i];
        double width = measure(words[i]);
        // Written as a negation so that a NaN width is replaced too.
        if (!(width > 0))
            width = 1;
        const double x = (timing.startDownbeat - lineStart) * pixelsPerDownbeat;
        int row = -1;
        for (int r = 0; r < rows; ++r) {
            // Row ends are pixels from the line's start. A chip at 0 with width 20 blocks its row
            // until 24, so a word at 22 goes to another row.
            if (rowEnds[std::size_t(r)] + kChipGap <= x) {
                row = r;
                break;
            }
        }
        if (row < 0 && rows < kMaxRows)
            row = rows++;
        // With both rows taken, the chip goes where it overlaps least, even if the gap is lost.
        if (row < 0)
            row = rowEnds[1] < rowEnds[0] ? 1 : 0;
        rowEnds[std::size_t(row)] = x + width;
        placements.append(WordPlacement{words[i], timing.startDownbeat, timing.endDownbeat, row});
    }
    return placements;
}

}  // namespace WordLayout
