#include "platform/allocator_policy.h"

#include <cstdlib>

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

#if defined(__GLIBC__)

std::size_t mappedBlocks()
{
    return mallinfo2().hblks;
}

// By default, freeing a mapped block of 16 MiB raises the allocator's
// threshold to that size, and the next blocks of a few MiB come from a heap.
TEST(AllocatorPolicyTest, LargeBlocksStayMappedAfterALargerOneIsFreed)
{
    AllocatorPolicy::keepLargeBlocksMapped();
    void* volatile large = std::malloc(std::size_t(16) << 20);
    std::free(large);

    for (const std::size_t bytes : {std::size_t(256) << 10, std::size_t(1) << 20, std::size_t(8) << 20}) {
        const std::size_t before = mappedBlocks();
        void* volatile block = std::malloc(bytes);
        EXPECT_EQ(mappedBlocks(), before + 1) << bytes << " bytes";
        std::free(block);
        EXPECT_EQ(mappedBlocks(), before) << bytes << " bytes, once freed";
    }
}

#endif

}  // namespace
