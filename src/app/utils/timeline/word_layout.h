#pragma once

#include "utils/timeline/word_placement.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct WordTiming;
class WordTimings;

namespace WordLayout {

// The chip width of a word in logical pixels.
using WordMeasurer = std::function<double(const QString&)>;

// Chips in one row keep at least this many pixels apart.
inline constexpr double kChipGap = 4;
inline constexpr int kMaxRows = 2;

// The text's words: trimmed, split at every run of white space.
[[nodiscard]] QStringList splitLineTokens(const QString& text);
// Timings spread over [start, end] in proportion to the words' lengths (a
// word of length 0 weighs 1), confidence 0; a span that is not positive
// counts as 0.
[[nodiscard]] QList<WordTiming> evenDivision(const QStringList& words, double start, double end);
// Each word of the line placed in one of at most two rows: the first row
// whose last chip ends at least 4 px before it, a new row while fewer than two
// exist, else the row that ends first (row 0 on a tie). Timings that do not
// match the words one for one are replaced by an even division of the line.
[[nodiscard]] QList<WordPlacement> layoutWords(const QString& text, const WordTimings& timings, double lineStart,
                                               double lineEnd, double pixelsPerDownbeat, const WordMeasurer& measure);

}  // namespace WordLayout
