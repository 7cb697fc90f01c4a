#include "platform/allocator_policy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr int kMappedFromBytes = 256 << 10;
constexpr int kKeptFreeAtTopBytes = 8 << 20;
constexpr int kGrowthPaddingBytes = 1 << 20;

}  // namespace

void AllocatorPolicy::keepLargeBlocksMapped()
{
#if defined(__GLIBC__)
    // Each setting is fixed once set: the threshold no longer follows the
    // sizes freed.
    mallopt(M_MMAP_THRESHOLD, kMappedFromBytes);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeAtTopBytes);
    mallopt(M_TOP_PAD, kGrowthPaddingBytes);
#endif
}
