/*
 * Builds a line's words from a list or from a stretch of a shared array, and converts and compares
 * them.
 */
#include "models/mix/word_timings.h"

#include <algorithm>

WordTimings::WordTimings(const QList<WordTiming>& words)
    : _words(Storage(words.begin(), words.end()))
{
}

WordTimings::WordTimings(std::initializer_list<WordTiming> words)
    : _words(Storage(words))
{
}

WordTimings::WordTimings(SharedStretch<Storage> words)
    : _words(std::move(words))
{
}

QList<WordTiming> WordTimings::toList() const
{
    return QList<WordTiming>(begin(), end());
}

bool operator==(const WordTimings& left, const WordTimings& right)
{
    // Compares the words and not where they are stored; passing both ends makes lines of unequal
    // length differ.
    return std::equal(left.begin(), left.end(), right.begin(), right.end());
}
