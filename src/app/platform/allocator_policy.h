#pragma once

// How the C library's allocator treats large blocks, for the whole process.
//
// A long mix passes through blocks of tens of megabytes on the link's thread
// (the socket's message as it grows, its UTF-8 copy, the parsed document).
// By default glibc raises its threshold for mapping a block on its own each
// time such a block is freed, so the next ones are carved from an arena's
// heap: growing them copies the whole block under that arena's lock, and
// freeing them trims the heap, both taking the process's memory-map lock.
// The window's thread, allocating meanwhile, then waits tens of
// milliseconds for locks it shares with that work.
namespace AllocatorPolicy {

// Every block from 256 KiB up is mapped on its own (a grown one is remapped
// in place, not copied) and unmapped when freed; a heap keeps up to 8 MiB
// free at its top before giving memory back, and grows 1 MiB beyond each
// need. Does nothing under a C library other than glibc.
void keepLargeBlocksMapped();

}  // namespace AllocatorPolicy
