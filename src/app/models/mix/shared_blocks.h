#pragma once

#include "models/mix/shared_stretch.h"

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

    // Lets `fill(Storage&)` append up to `count` elements to a block with room
    // for them, and gives the stretch of what it appended.
    template <typename Fill>
    [[nodiscard]] SharedStretch<Storage> append(std::size_t count, Fill&& fill)
    {
        if (!_block || _block->capacity() - _block->size() < count) {
            _block = std::make_shared<Storage>();
            _block->reserve(std::max(_blockSize, count));
        }
        const std::size_t offset = _block->size();
        fill(*_block);
        return SharedStretch<Storage>(_block, offset, _block->size() - offset);
    }

    // Appends `values` whole.
    template <typename Values>
    [[nodiscard]] SharedStretch<Storage> append(const Values& values)
    {
        return append(std::size(values),
                      [&values](Storage& block) { block.insert(block.end(), std::begin(values), std::end(values)); });
    }

private:
    std::size_t _blockSize;
    std::shared_ptr<Storage> _block;
};
