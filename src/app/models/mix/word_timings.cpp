#include "models/mix/word_timings.h"

#include <algorithm>
#include <stdexcept>

WordTimings::WordTimings(const QList<WordTiming>& words)
    : WordTimings(std::make_shared<const Storage>(words.begin(), words.end()), 0, std::size_t(words.size()))
{
}

WordTimings::WordTimings(std::initializer_list<WordTiming> words)
    : WordTimings(std::make_shared<const Storage>(words), 0, words.size())
{
}

WordTimings::WordTimings(std::shared_ptr<const Storage> storage, std::size_t offset, std::size_t count)
    : _storage(std::move(storage))
    , _offset(std::uint32_t(offset))
    , _count(std::uint32_t(count))
{
    if (count == 0)
        _storage.reset();
    else if (!_storage || offset > _storage->size() || count > _storage->size() - offset || _storage->size() > UINT32_MAX)
        throw std::out_of_range("word timings outside their storage");
}

const WordTiming* WordTimings::begin() const
{
    return _storage ? _storage->data() + _offset : nullptr;
}

QList<WordTiming> WordTimings::toList() const
{
    return QList<WordTiming>(begin(), end());
}

bool operator==(const WordTimings& left, const WordTimings& right)
{
    return std::equal(left.begin(), left.end(), right.begin(), right.end());
}
