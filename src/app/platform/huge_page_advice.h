#pragma once

#include <cstddef>

// Asks the system to back a large stretch of memory, already allocated but
// not yet touched, with 2 MiB pages as it is first written. Filling fresh
// memory costs a fault per page, and a few large faults are far cheaper than
// thousands of small ones. Advice only: where the system has huge pages off,
// or the stretch holds no whole 2 MiB page, nothing changes.
namespace HugePageAdvice {

inline constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;

// Only the whole 2 MiB pages inside [data, data + bytes) are advised, so
// memory either side of the stretch keeps its pages. The stretch is taken to
// be filled from its start: its head before the first whole 2 MiB page, left
// on small pages, is mapped in at once, in one call instead of a fault a page.
// What the memory holds is left as it is.
void adviseFor(void* data, std::size_t bytes);

}  // namespace HugePageAdvice
