#include "scheme/glyphheap.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include <sys/mman.h>

using namespace strovik;

namespace {

// A slot's bytes after fill: its owner's number in every byte position, so an overlap with a
// neighbour shows.
void fill(void *slot, std::size_t size, std::uint32_t owner) {
    auto *bytes = static_cast<unsigned char *>(slot);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(owner + i);
}

bool holds(const void *slot, std::size_t size, std::uint32_t owner) {
    const auto *bytes = static_cast<const unsigned char *>(slot);
    for (std::size_t i = 0; i < size; ++i)
        if (bytes[i] != static_cast<unsigned char>(owner + i))
            return false;
    return true;
}

// Enough slots of every size to fill several blocks.
constexpr std::size_t kMany = 40000;

std::uintptr_t blockOf(const void *slot) {
    return reinterpret_cast<std::uintptr_t>(slot) & ~(glyphheap::kBlockBytes - 1);
}

std::set<std::uintptr_t> blocksOf(const std::vector<void *> &slots) {
    std::set<std::uintptr_t> blocks;
    for (const void *slot : slots)
        blocks.insert(blockOf(slot));
    return blocks;
}

// Whether the system still has the block mapped for the program.
bool mapped(std::uintptr_t block) {
    std::vector<unsigned char> pages(glyphheap::kBlockBytes / 4096);
    return ::mincore(reinterpret_cast<void *>(block), glyphheap::kBlockBytes, pages.data()) == 0;
}

} // namespace

TEST(GlyphHeap, SlotsAreAlignedApartAndReusedAfterRelease) {
    // Sizes at and around the slot steps, the glyphs' own sizes among them.
    for (const std::size_t size :
         {std::size_t(1), std::size_t(16), std::size_t(17), std::size_t(96), std::size_t(120),
          std::size_t(144), std::size_t(184), glyphheap::kLargestSlot}) {
        SCOPED_TRACE(size);
        std::vector<void *> slots(kMany);
        for (std::size_t i = 0; i < kMany; ++i) {
            slots[i] = glyphheap::allocate(size);
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(slots[i]) % 16, 0u);
            fill(slots[i], size, std::uint32_t(i));
        }
        for (std::size_t i = 0; i < kMany; ++i)
            ASSERT_TRUE(holds(slots[i], size, std::uint32_t(i))) << i;

        // Every other slot freed and asked for again: the blocks already there serve them.
        const std::set<std::uintptr_t> blocks = blocksOf(slots);
        for (std::size_t i = 0; i < kMany; i += 2)
            glyphheap::release(slots[i], size);
        for (std::size_t i = 0; i < kMany; i += 2) {
            slots[i] = glyphheap::allocate(size);
            fill(slots[i], size, std::uint32_t(i));
        }
        EXPECT_EQ(blocksOf(slots), blocks);
        for (std::size_t i = 0; i < kMany; ++i)
            ASSERT_TRUE(holds(slots[i], size, std::uint32_t(i))) << i;
        for (void *slot : slots)
            glyphheap::release(slot, size);
    }
}

TEST(GlyphHeap, EmptyBlocksAreKeptUpToTheSpareCountThenGoBack) {
    // 144 bytes, a load label's size, in more blocks than are kept empty: they take up the empty
    // blocks an earlier test left, so that the first of them emptied are the ones kept.
    constexpr std::size_t kSize = 144;
    constexpr std::size_t kPerBlock = glyphheap::kBlockBytes / kSize;
    std::vector<void *> slots(2 * glyphheap::kSpareBlocks * kPerBlock);
    for (void *&slot : slots)
        slot = glyphheap::allocate(kSize);
    const std::set<std::uintptr_t> blocks = blocksOf(slots);
    ASSERT_GT(blocks.size(), glyphheap::kSpareBlocks);
    for (void *slot : slots)
        glyphheap::release(slot, kSize);
    std::set<std::uintptr_t> kept;
    for (const std::uintptr_t block : blocks)
        if (mapped(block))
            kept.insert(block);
    EXPECT_EQ(kept.size(), glyphheap::kSpareBlocks);

    // The kept blocks serve the next build, of any slot size, before the system is asked again.
    std::vector<void *> again(kMany);
    for (void *&slot : again)
        slot = glyphheap::allocate(96);
    for (const std::uintptr_t block : blocksOf(again))
        EXPECT_TRUE(kept.count(block)) << block;
    for (void *slot : again)
        glyphheap::release(slot, 96);
}

TEST(GlyphHeap, LargerObjectsComeFromTheCommonHeap) {
    constexpr std::size_t kSize = glyphheap::kLargestSlot + 1;
    void *large = glyphheap::allocate(kSize);
    fill(large, kSize, 7);
    EXPECT_TRUE(holds(large, kSize, 7));
    glyphheap::release(large, kSize);
}

TEST(GlyphHeap, ThreadsAllocatingAtOnceGetSlotsOfTheirOwn) {
    constexpr std::size_t kSize = 128;
    const auto work = [](std::uint32_t seed, bool &intact) {
        std::vector<void *> slots;
        intact = true;
        for (std::uint32_t round = 0; round < 4; ++round) {
            for (std::uint32_t i = 0; i < 20000; ++i) {
                slots.push_back(glyphheap::allocate(kSize));
                fill(slots.back(), kSize, seed + i);
            }
            for (std::uint32_t i = 0; i < slots.size(); ++i)
                intact = intact && holds(slots[i], kSize, seed + i % 20000);
            for (void *slot : slots)
                glyphheap::release(slot, kSize);
            slots.clear();
        }
    };
    bool first = false, second = false;
    std::thread other(work, 1000u, std::ref(second));
    work(5u, first);
    other.join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
}
