/*
 * Rounds the stretch inwards to whole huge pages, advises those, then maps in the small pages
 * before them.
 */
#include "platform/huge_page_advice.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

void HugePageAdvice::adviseFor(void* data, std::size_t bytes)
{
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // With 2 MiB pages, 6 MiB starting at 3 MiB give `first` 4 MiB and `end` 8 MiB.
    const std::uintptr_t first = (start + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    const std::uintptr_t end = (start + bytes) / kHugePageBytes * kHugePageBytes;
    if (data == nullptr || end <= first)
        return;
    madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    static const auto smallPage = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t headPage = start / smallPage * smallPage;
    // Writes nothing: pages already in place stay as they are.
    if (headPage < first)
        madvise(reinterpret_cast<void*>(headPage), first - headPage, MADV_POPULATE_WRITE);
}
