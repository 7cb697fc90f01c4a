/*
 * Interns strings in a linear-probing hash table, so that a repeated text returns a QString
 * sharing the first one's data. A lookup first makes room, then probes from the hash until it
 * meets the same text or a free slot, which it fills. Slot keys are views into separately
 * allocated blocks, so growing the table moves slots without invalidating them.
 */
#include "utils/json_string_pool.h"

#include "utils/json_object_reader.h"
#include "utils/word_wise_text.h"

#include <algorithm>
#include <utility>

QString JsonStringPool::text(std::string_view utf8)
{
    // Empty text stays out of the table, where an empty key marks a free slot.
    if (utf8.empty())
        return jsonQString(utf8);
    // Staying at most half full guarantees that a probe ends: with 64 slots and 32 used, the next
    // lookup doubles the table.
    if (2 * (_used + 1) > _slots.size())
        grow();
    const std::uint64_t hash = WordWiseText::hash(utf8);
    const std::size_t mask = _slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot& slot = _slots[at];
        if (slot.utf8.empty()) {
            slot = {keep(utf8), hash, jsonQString(utf8)};
            ++_used;
            return slot.text;
        }
        if (slot.hash == hash && WordWiseText::equal(slot.utf8, utf8))
            return slot.text;
    }
}

std::optional<QString> JsonStringPool::text(std::optional<std::string_view> utf8)
{
    if (!utf8)
        return std::nullopt;
    return text(*utf8);
}

void JsonStringPool::grow()
{
    // Sizes run 64, 128, 256 and so on; the masks need a power of two.
    std::vector<Slot> old = std::exchange(_slots, std::vector<Slot>(std::max<std::size_t>(64, 2 * _slots.size())));
    const std::size_t mask = _slots.size() - 1;
    for (Slot& slot : old) {
        if (slot.utf8.empty())
            continue;
        std::size_t at = slot.hash & mask;
        while (!_slots[at].utf8.empty())
            at = (at + 1) & mask;
        _slots[at] = std::move(slot);
    }
}

std::string_view JsonStringPool::keep(std::string_view utf8)
{
    constexpr std::size_t kKeyBlockBytes = 4096;
    if (utf8.size() > _keyBlockLeft) {
        // A text longer than 4096 bytes gets a block of its own size.
        const std::size_t size = std::max(kKeyBlockBytes, utf8.size());
        _keyBlocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        _keyFree = _keyBlocks.back().get();
        _keyBlockLeft = size;
    }
    char* const at = _keyFree;
    _keyFree = std::copy(utf8.begin(), utf8.end(), at);
    _keyBlockLeft -= utf8.size();
    return {at, utf8.size()};
}
