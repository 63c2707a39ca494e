#include "scheme/glyphheap.h"

#include <sanitizer/asan_interface.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <thread>

#include <sys/mman.h>

namespace strovik::glyphheap {
namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kSlotSizes = kLargestSlot / kGrain;

struct Block {
    // In its slot size's list of blocks with a slot to give.
    Block *previous = nullptr;
    Block *next = nullptr;
    bool listed = false;
    // Freed slots, each holding the address of the next.
    void *freed = nullptr;
    // Where the slots never given out begin, and where the slots end.
    std::byte *fresh = nullptr;
    std::byte *end = nullptr;
    std::size_t inUse = 0;
    std::size_t slotIndex = 0;
};

constexpr std::size_t kHeaderBytes = (sizeof(Block) + 63) / 64 * 64;

// Held for a few instructions, mostly by one thread: taking it is one atomic exchange, where a
// mutex's two calls took 7 % of a scale change.
class SpinLock {
public:
    void lock() {
        while (flag_.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    void unlock() { flag_.clear(std::memory_order_release); }

private:
    std::atomic_flag flag_;
};

// Empty blocks are kept for the next build rather than given back: a scale change frees and makes
// again every load label, 20 MiB on the largest model.
struct Heap {
    SpinLock spin;
    // Per slot size, the blocks with a slot to give.
    std::array<Block *, kSlotSizes> withRoom{};
    // Empty blocks, chained through their next.
    Block *spare = nullptr;
    std::size_t spares = 0;
};

Heap &heap() {
    // Never destroyed: glyphs of statics may be freed after the exit handlers ran.
    static Heap *const instance = new Heap;
    return *instance;
}

std::size_t slotBytes(std::size_t slotIndex) {
    return (slotIndex + 1) * kGrain;
}

void list(Block *&head, Block *block) {
    block->previous = nullptr;
    block->next = head;
    if (head)
        head->previous = block;
    head = block;
    block->listed = true;
}

void unlist(Block *&head, Block *block) {
    if (block->previous)
        block->previous->next = block->next;
    else
        head = block->next;
    if (block->next)
        block->next->previous = block->previous;
    block->previous = block->next = nullptr;
    block->listed = false;
}

// A block aligned to its size, so that a slot finds its header by masking its address.
void *mapBlock() {
    void *wide = ::mmap(nullptr, 2 * kBlockBytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (wide == MAP_FAILED)
        throw std::bad_alloc();
    auto *start = static_cast<std::byte *>(wide);
    auto *aligned = reinterpret_cast<std::byte *>(
        (reinterpret_cast<std::uintptr_t>(start) + kBlockBytes - 1) & ~(kBlockBytes - 1));
    if (aligned > start)
        ::munmap(start, std::size_t(aligned - start));
    if (aligned + kBlockBytes < start + 2 * kBlockBytes)
        ::munmap(aligned + kBlockBytes,
                 std::size_t(start + 2 * kBlockBytes - aligned - kBlockBytes));
    ::madvise(aligned, kBlockBytes, MADV_HUGEPAGE);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_register_root_region(aligned, kBlockBytes);
#endif
    return aligned;
}

Block *startBlock(void *memory, std::size_t slotIndex) {
    auto *block = new (memory) Block;
    block->slotIndex = slotIndex;
    block->fresh = static_cast<std::byte *>(memory) + kHeaderBytes;
    const std::size_t bytes = slotBytes(slotIndex);
    block->end = block->fresh + (kBlockBytes - kHeaderBytes) / bytes * bytes;
    ASAN_POISON_MEMORY_REGION(block->fresh, kBlockBytes - kHeaderBytes);
    return block;
}

void unmapBlock(Block *block) {
    ASAN_UNPOISON_MEMORY_REGION(block, kBlockBytes);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_unregister_root_region(block, kBlockBytes);
#endif
    ::munmap(block, kBlockBytes);
}

} // namespace

void *allocate(std::size_t size) {
    if (size > kLargestSlot)
        return ::operator new(size);
    const std::size_t slotIndex = (std::max<std::size_t>(size, 1) - 1) / kGrain;
    const std::size_t bytes = slotBytes(slotIndex);
    Heap &h = heap();
    const std::lock_guard lock(h.spin);
    Block *&withRoom = h.withRoom[slotIndex];
    Block *block = withRoom;
    if (!block) {
        void *memory;
        if (h.spare) {
            memory = h.spare;
            h.spare = h.spare->next;
            --h.spares;
        } else {
            memory = mapBlock();
        }
        block = startBlock(memory, slotIndex);
        list(withRoom, block);
    }
    void *slot;
    if (block->freed) {
        slot = block->freed;
        ASAN_UNPOISON_MEMORY_REGION(slot, bytes);
        block->freed = *static_cast<void **>(slot);
    } else {
        slot = block->fresh;
        ASAN_UNPOISON_MEMORY_REGION(slot, bytes);
        block->fresh += bytes;
    }
    ++block->inUse;
    if (!block->freed && block->fresh == block->end)
        unlist(withRoom, block);
    return slot;
}

void release(void *memory, std::size_t size) {
    if (!memory)
        return;
    if (size > kLargestSlot) {
        ::operator delete(memory);
        return;
    }
    auto *block =
        reinterpret_cast<Block *>(reinterpret_cast<std::uintptr_t>(memory) & ~(kBlockBytes - 1));
    Heap &h = heap();
    const std::lock_guard lock(h.spin);
    Block *&withRoom = h.withRoom[block->slotIndex];
    *static_cast<void **>(memory) = block->freed;
    block->freed = memory;
    ASAN_POISON_MEMORY_REGION(memory, slotBytes(block->slotIndex));
    --block->inUse;
    if (block->inUse == 0) {
        if (block->listed)
            unlist(withRoom, block);
        if (h.spares < kSpareBlocks) {
            block->next = h.spare;
            h.spare = block;
            ++h.spares;
        } else {
            unmapBlock(block);
        }
        return;
    }
    if (!block->listed)
        list(withRoom, block);
}

} // namespace strovik::glyphheap
