#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>

// A stretch of a container that many values share: the values of one decoded
// mix point into one buffer instead of holding an allocation each. The
// stretch keeps its buffer alive; an empty stretch holds none.
template <typename Storage>
class SharedStretch final {
public:
    SharedStretch() = default;
    // `count` elements of `storage` from `offset` on.
    SharedStretch(std::shared_ptr<const Storage> storage, std::size_t offset, std::size_t count)
        : _storage(std::move(storage))
        , _offset(std::uint32_t(offset))
        , _count(std::uint32_t(count))
    {
        if (count == 0)
            _storage.reset();
        else if (!_storage || _storage->size() > UINT32_MAX || offset > _storage->size()
                 || count > _storage->size() - offset)
            throw std::out_of_range("a stretch outside its storage");
    }
    // The whole of `storage`.
    explicit SharedStretch(Storage storage)
    {
        const std::size_t count = storage.size();
        *this = SharedStretch(std::make_shared<const Storage>(std::move(storage)), 0, count);
    }

    [[nodiscard]] const auto* data() const { return _storage ? _storage->data() + _offset : nullptr; }
    [[nodiscard]] std::size_t size() const { return _count; }

private:
    std::shared_ptr<const Storage> _storage;
    std::uint32_t _offset = 0;
    std::uint32_t _count = 0;
};
