#include "utils/json_array_walk.h"

namespace {

// The parser keeps an array's size in 24 bits; a size at their limit may be larger.
constexpr std::size_t kSizeLimit = 0xFFFFFF;

std::size_t elementsOf(simdjson::dom::array array)
{
    std::size_t size = array.size();
    if (size == kSizeLimit) {
        size = 0;
        for ([[maybe_unused]] const simdjson::dom::element element : array)
            ++size;
    }
    return size;
}

}  // namespace

JsonArrayWalk::JsonArrayWalk(simdjson::dom::array array)
    : _size(elementsOf(array))
    , _next(array.begin())
{
    _passed.reserve(_size);
}

JsonArraySlice JsonArrayWalk::slice(std::size_t begin, std::size_t end)
{
    if (begin == end)
        return {{}, 0};
    const std::lock_guard lock(_lock);
    while (_passed.size() <= begin) {
        _passed.push_back(_next);
        ++_next;
    }
    return {_passed[begin], end - begin};
}
