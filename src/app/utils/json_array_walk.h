#pragma once

#include <simdjson.h>

#include <cstddef>
#include <iterator>
#include <mutex>
#include <vector>

// The elements [first, first + count) of a parsed array, for a range-for.
class JsonArraySlice final {
public:
    class Iterator final {
    public:
        Iterator(simdjson::dom::array::iterator at, std::size_t left)
            : _at(at)
            , _left(left)
        {
        }
        simdjson::dom::element operator*() const { return *_at; }
        Iterator& operator++()
        {
            // No step past the slice's last element: it would read where the
            // next element begins, for nothing.
            --_left;
            if (_left > 0)
                ++_at;
            return *this;
        }
        bool operator==(std::default_sentinel_t) const { return _left == 0; }

    private:
        simdjson::dom::array::iterator _at;
        std::size_t _left;
    };

    JsonArraySlice(simdjson::dom::array::iterator first, std::size_t count)
        : _first(first)
        , _count(count)
    {
    }
    [[nodiscard]] Iterator begin() const { return {_first, _count}; }
    [[nodiscard]] std::default_sentinel_t end() const { return {}; }
    [[nodiscard]] std::size_t size() const { return _count; }

private:
    simdjson::dom::array::iterator _first;
    std::size_t _count;
};

// Slices of one parsed array for ranges of it read side by side. A parsed
// array is a chain: where an element begins is known only once the one before
// it has been passed, and on a long array each step reads memory the parse
// wrote long before, seldom still in the cache. The chain is walked once, under a lock, and only as far as
// the slices asked for, so a range can start while the walk to later ones
// goes on. Slices may be asked for in any order, from any thread.
class JsonArrayWalk final {
public:
    explicit JsonArrayWalk(simdjson::dom::array array);

    [[nodiscard]] std::size_t size() const { return _size; }
    // [begin, end) must lie within the array.
    [[nodiscard]] JsonArraySlice slice(std::size_t begin, std::size_t end);

private:
    std::size_t _size;
    std::mutex _lock;
    simdjson::dom::array::iterator _next;
    std::vector<simdjson::dom::array::iterator> _passed;  // where each element walked so far begins
};
