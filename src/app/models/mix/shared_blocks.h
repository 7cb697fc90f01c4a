#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>

// Fixed blocks that decoded values append to and then point into (see
// `SharedStretch`). A block is never reallocated, since values already point
// into it: a new one starts when the next value does not fit. A long mix then
// touches its memory once, instead of copying a growing buffer again and again.
template <typename Storage>
class SharedBlocks final {
public:
    explicit SharedBlocks(std::size_t blockSize)
        : _blockSize(blockSize)
    {
    }

    // The block to append `count` elements to, with room for all of them.
    [[nodiscard]] const std::shared_ptr<Storage>& roomFor(std::size_t count)
    {
        if (!_block || _block->capacity() - _block->size() < count) {
            _block = std::make_shared<Storage>();
            _block->reserve(std::max(_blockSize, count));
        }
        return _block;
    }

private:
    std::size_t _blockSize;
    std::shared_ptr<Storage> _block;
};
