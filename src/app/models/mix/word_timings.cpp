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

WordTimings::WordTimings(std::shared_ptr<const Storage> storage, std::size_t offset, std::size_t count)
    : _words(std::move(storage), offset, count)
{
}

QList<WordTiming> WordTimings::toList() const
{
    return QList<WordTiming>(begin(), end());
}

bool operator==(const WordTimings& left, const WordTimings& right)
{
    return std::equal(left.begin(), left.end(), right.begin(), right.end());
}
