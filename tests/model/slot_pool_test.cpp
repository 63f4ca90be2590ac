#include "model/slot_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

struct Slot {
  unsigned char* memory;
  std::size_t size;
};

// Fills every slot with its own byte, then checks that no slot was written
// over by another: the slots must not overlap.
void ExpectApart(const std::vector<Slot>& slots) {
  for (std::size_t i = 0; i < slots.size(); ++i) std::memset(slots[i].memory, static_cast<int>(i % 251), slots[i].size);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    for (std::size_t b = 0; b < slots[i].size; ++b) ASSERT_EQ(slots[i].memory[b], i % 251) << i;
  }
}

TEST(SlotPool, GivesAlignedSlotsApartAcrossBlocksAndLargeRequests) {
  TSlotPool pool;
  std::vector<Slot> slots;
  // Sizes of items, odd ones, the largest slot and past it; enough of them
  // to fill several blocks.
  const std::size_t sizes[] = {1, 8, 72, 88, 100, 120, 456, TSlotPool::kMaxSlot, TSlotPool::kMaxSlot + 1, 5000};
  for (int round = 0; round < 300; ++round) {
    for (const std::size_t size : sizes) {
      auto* memory = static_cast<unsigned char*>(pool.Allocate(size));
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % TSlotPool::kGrain, 0u) << size;
      slots.push_back({memory, size});
    }
  }
  EXPECT_GT(pool.BlockBytes(), 256u * 1024u);
  ExpectApart(slots);
  for (const Slot& slot : slots) pool.Free(slot.memory, slot.size);
}

TEST(SlotPool, ReusesAFreedSlotForTheSameSizeOnly) {
  TSlotPool pool;
  void* first = pool.Allocate(104);
  void* other = pool.Allocate(96);
  pool.Free(first, 104);
  // A request of another size, or of one that rounds to another, does not
  // take it; one that rounds to the same slot size does.
  void* smaller = pool.Allocate(96);
  void* larger = pool.Allocate(112);
  EXPECT_NE(smaller, first);
  EXPECT_NE(larger, first);
  EXPECT_EQ(pool.Allocate(100), first);
  const std::size_t held = pool.BlockBytes();
  // Freed and taken again many times, slots need no new block.
  for (int i = 0; i < 100000; ++i) pool.Free(pool.Allocate(104), 104);
  EXPECT_EQ(pool.BlockBytes(), held);
  for (auto [memory, size] : {std::pair{first, std::size_t{104}}, {other, 96}, {smaller, 96}, {larger, 112}})
    pool.Free(memory, size);
}

}  // namespace
