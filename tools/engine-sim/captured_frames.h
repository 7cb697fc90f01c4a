#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Frames the test engine captured, oldest first. Reading one it does not hold
// (an index past the end, the first or last of none) throws
// `std::out_of_range` that says what was asked and how many it holds, so a
// test that reads a frame before it arrived fails with that sentence instead
// of reading past the end of its storage.
template <typename T>
class CapturedFrames final {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;

    explicit CapturedFrames(std::string what, std::vector<T> items = {})
        : _what(std::move(what))
        , _items(std::move(items))
    {
    }

    [[nodiscard]] std::size_t size() const { return _items.size(); }
    [[nodiscard]] bool empty() const { return _items.empty(); }
    [[nodiscard]] const_iterator begin() const { return _items.begin(); }
    [[nodiscard]] const_iterator end() const { return _items.end(); }

    [[nodiscard]] const T& at(std::size_t index) const { return _items[checked(index)]; }
    [[nodiscard]] T& at(std::size_t index) { return _items[checked(index)]; }
    [[nodiscard]] const T& operator[](std::size_t index) const { return at(index); }
    [[nodiscard]] T& operator[](std::size_t index) { return at(index); }
    [[nodiscard]] const T& front() const { return at(0); }
    [[nodiscard]] T& front() { return at(0); }
    [[nodiscard]] const T& back() const { return at(lastIndex()); }
    [[nodiscard]] T& back() { return at(lastIndex()); }

    void append(T item) { _items.push_back(std::move(item)); }
    void clear() { _items.clear(); }

private:
    [[nodiscard]] std::size_t lastIndex() const { return _items.empty() ? 0 : _items.size() - 1; }
    [[nodiscard]] std::size_t checked(std::size_t index) const
    {
        if (index >= _items.size()) {
            throw std::out_of_range("frame #" + std::to_string(index) + " of " + _what + " was read, but "
                                    + std::to_string(_items.size()) + " arrived");
        }
        return index;
    }

    std::string _what;
    std::vector<T> _items;
};
