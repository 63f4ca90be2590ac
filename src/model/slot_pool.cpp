/*
 * Allocate and Free must get the same size, since it picks the path: sizes of 1 to kMaxSlot map to
 * a per-size free list, else a bump cut from the current block; other sizes go to the global
 * allocator.
 */
#include "model/slot_pool.h"

#include <new>

void* TSlotPool::Allocate(std::size_t size) {
  const std::size_t index = SizeIndex(size);
  if (index >= kSizeCount || size == 0) return ::operator new(size);
  if (void* slot = free_[index]) {
    // A freed slot's first word holds the next free slot.
    free_[index] = *static_cast<void**>(slot);
    return slot;
  }
  // Rounds up: size 20 gives index 3, a 24-byte slot.
  const std::size_t slot_size = index * kGrain;
  if (slot_size > left_) {
    // What is left of the block (less than one slot) stays unused.
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(kBlockSize));
    next_ = blocks_.back().get();
    left_ = kBlockSize;
  }
  void* slot = next_;
  next_ += slot_size;
  left_ -= slot_size;
  return slot;
}

void TSlotPool::Free(void* memory, std::size_t size) {
  if (memory == nullptr) return;
  const std::size_t index = SizeIndex(size);
  if (index >= kSizeCount || size == 0) return ::operator delete(memory);
  *static_cast<void**>(memory) = free_[index];
  free_[index] = memory;
}
