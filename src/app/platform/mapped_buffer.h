#pragma once

#include <cstddef>

// Memory for one large, short-lived buffer, mapped from the system and
// unmapped whole when the buffer goes. The C allocator learns from the big
// blocks freed through it and keeps that much free memory in its heap
// afterwards; this memory never passes through it.
class MappedBuffer final {
public:
    MappedBuffer() = default;
    // Throws std::bad_alloc when the system refuses the mapping.
    explicit MappedBuffer(std::size_t bytes);
    ~MappedBuffer();

    MappedBuffer(MappedBuffer&& other) noexcept;
    MappedBuffer& operator=(MappedBuffer&& other) noexcept;
    MappedBuffer(const MappedBuffer&) = delete;
    MappedBuffer& operator=(const MappedBuffer&) = delete;

    [[nodiscard]] char* data() const { return _data; }
    // At least what was asked for: a buffer on large pages ends on a whole one.
    [[nodiscard]] std::size_t size() const { return _size; }

private:
    void release();

    char* _data = nullptr;
    std::size_t _size = 0;
};
