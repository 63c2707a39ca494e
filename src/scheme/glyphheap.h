#pragma once

// The memory glyphs live in. A build makes half a million of them at once; from the common heap
// each costs the system a page fault every few dozen glyphs, which was a tenth of opening the
// largest model. Here they are carved from blocks of 2 MiB that the system is asked to back with
// huge pages, one fault a block.
//
// Invariants:
// - A block is aligned to its size and serves one slot size (the glyph's size rounded up to 16
//   bytes); its header, at its start, counts the slots in use and lists the freed ones.
// - A block gives its freed slots before its slots never used. A block with no slot in use is kept
//   for any slot size, up to kSpareBlocks of them; beyond that it goes back to the system.
// - Sizes above kLargestSlot come from the common heap.
// - Under the address sanitizer a slot not given out is poisoned, and the blocks are scanned for
//   pointers by its leak check, as the common heap is.
// - Any thread may allocate and free (one lock).

#include <cstddef>

namespace strovik::glyphheap {

constexpr std::size_t kBlockBytes = std::size_t(2) << 20;
constexpr std::size_t kLargestSlot = 512;
constexpr std::size_t kSpareBlocks = 16;

// Memory for an object of size bytes (16-aligned); throws std::bad_alloc.
void *allocate(std::size_t size);
// Gives back what allocate(size) gave.
void release(void *memory, std::size_t size);

} // namespace strovik::glyphheap
