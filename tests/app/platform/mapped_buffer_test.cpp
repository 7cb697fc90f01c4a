#include "platform/mapped_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace {

// Every byte asked for is there to write and read back, whether the buffer is
// backed by small pages or by large aligned ones; a wrong trim of the mapping
// would fault on the first or last byte.
TEST(MappedBuffer, HoldsEveryByteAskedForAndMovesOwnership)
{
    constexpr std::size_t kMiB = std::size_t(1) << 20;
    for (const std::size_t bytes : {std::size_t(1), std::size_t(4096) + 1, 2 * kMiB - 1, 2 * kMiB, 5 * kMiB + 3}) {
        SCOPED_TRACE(bytes);
        MappedBuffer buffer(bytes);
        ASSERT_NE(buffer.data(), nullptr);
        EXPECT_GE(buffer.size(), bytes);
        std::memset(buffer.data(), 0x5a, bytes);
        EXPECT_EQ(buffer.data()[0], 0x5a);
        EXPECT_EQ(buffer.data()[bytes - 1], 0x5a);

        char* const data = buffer.data();
        MappedBuffer moved(std::move(buffer));
        EXPECT_EQ(moved.data(), data);
        EXPECT_EQ(buffer.data(), nullptr);  // NOLINT(bugprone-use-after-move): a moved-from buffer holds nothing
        EXPECT_EQ(buffer.size(), 0u);
        moved = MappedBuffer();
        EXPECT_EQ(moved.data(), nullptr);
    }
    EXPECT_EQ(MappedBuffer(0).data(), nullptr);
}

}  // namespace
