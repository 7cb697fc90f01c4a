#include "platform/mapped_buffer.h"

#include "platform/huge_page_advice.h"

#include <cstdint>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace {

// A buffer this large is backed by 2 MiB pages where the system allows it.
constexpr std::size_t kHugePage = HugePageAdvice::kHugePageBytes;

std::size_t roundUp(std::size_t bytes, std::size_t step)
{
    return (bytes + step - 1) / step * step;
}

}  // namespace

MappedBuffer::MappedBuffer(std::size_t bytes)
{
    if (bytes == 0)
        return;
    if (bytes < kHugePage) {
        void* const mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        _data = static_cast<char*>(mapped);
        _size = bytes;
        return;
    }
    // Huge pages need a 2 MiB-aligned start: map one page more and give back
    // what lies outside the aligned stretch.
    const std::size_t size = roundUp(bytes, kHugePage);
    void* const mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    char* const start = static_cast<char*>(mapped);
    char* const aligned = reinterpret_cast<char*>(roundUp(reinterpret_cast<std::uintptr_t>(start), kHugePage));
    // The head is empty when the mapping came aligned; the tail never is.
    if (aligned != start)
        munmap(start, std::size_t(aligned - start));
    munmap(aligned + size, std::size_t(start + size + kHugePage - (aligned + size)));
    HugePageAdvice::adviseFor(aligned, size);
    madvise(aligned, size, MADV_POPULATE_WRITE);
    _data = aligned;
    _size = size;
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
