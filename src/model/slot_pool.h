#pragma once
// Room for many small objects of a few sizes, without the allocator's
// header and its rounding to 16 bytes: a model's items are some hundred
// thousand objects of a handful of sizes.
#include <cstddef>
#include <memory>
#include <vector>

/// Slots of any size up to kMaxSlot bytes, at multiples of 8 bytes (and
/// aligned to 8), cut from large blocks that stay until the pool goes. A
/// freed slot is kept for the next request of its size. Larger requests go
/// to the allocator. One thread at a time.
class TSlotPool {
 public:
  static constexpr std::size_t kGrain = 8;
  static constexpr std::size_t kMaxSlot = 1024;

  TSlotPool() = default;
  TSlotPool(const TSlotPool&) = delete;
  TSlotPool& operator=(const TSlotPool&) = delete;

  void* Allocate(std::size_t size);
  /// Gives back what Allocate(`size`) returned.
  void Free(void* memory, std::size_t size);
  /// Bytes held in blocks (for tests and measurements).
  std::size_t BlockBytes() const { return blocks_.size() * kBlockSize; }

 private:
  static constexpr std::size_t kBlockSize = 256 * 1024;
  static constexpr std::size_t kSizeCount = kMaxSlot / kGrain + 1;
  static std::size_t SizeIndex(std::size_t size) { return (size + kGrain - 1) / kGrain; }
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
  // The freed slots of each size, each holding the next one.
  void* free_[kSizeCount] = {};
};
