/*
 * Measures a word on its first request and reuses the width until it is evicted.
 */
#include "utils/timeline/word_width_cache.h"

WordWidthCache::WordWidthCache(Measure measure, int capacity)
    : _measure(std::move(measure))
    , _capacity(capacity)
{
}

double WordWidthCache::width(const QString& word)
{
    if (const auto cached = _widths.constFind(word); cached != _widths.constEnd())
        return *cached;
    const double measured = _measure(word);
    // `_order` lists the cached words oldest first, so both containers must change together.
    if (_widths.size() >= _capacity && !_order.empty()) {
        _widths.remove(_order.front());
        _order.pop_front();
    }
    _widths.insert(word, measured);
    _order.push_back(word);
    return measured;
}
