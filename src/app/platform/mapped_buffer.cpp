#include "platform/mapped_buffer.h"

#include <new>
#include <utility>

#include <sys/mman.h>

MappedBuffer::MappedBuffer(std::size_t bytes)
{
    if (bytes == 0)
        return;
    void* const mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    _data = static_cast<char*>(mapped);
    _size = bytes;
}

MappedBuffer::~MappedBuffer()
{
    release();
}

MappedBuffer::MappedBuffer(MappedBuffer&& other) noexcept
    : _data(std::exchange(other._data, nullptr))
    , _size(std::exchange(other._size, 0))
{
}

MappedBuffer& MappedBuffer::operator=(MappedBuffer&& other) noexcept
{
    if (this != &other) {
        release();
        _data = std::exchange(other._data, nullptr);
        _size = std::exchange(other._size, 0);
    }
    return *this;
}

void MappedBuffer::release()
{
    if (_data)
        munmap(_data, _size);
    _data = nullptr;
    _size = 0;
}
