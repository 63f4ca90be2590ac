#include "model/compact_text.h"

#include <cstdint>
#include <ostream>
#include <stdexcept>

namespace {

// Texts are packed into blocks of this size; a text of more than an eighth
// of it gets a block of its own, so a block never wastes more than that.
constexpr std::size_t kBlockSize = 64 * 1024;
constexpr std::size_t kOwnBlockSize = kBlockSize / 8;

}  // namespace

char* TTextStore::Allocate(std::size_t size) {
  if (size > kOwnBlockSize) {
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    bytes_ += size;
    return blocks_.back().get();
  }
  if (size > left_) {
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
    bytes_ += kBlockSize;
    next_ = blocks_.back().get();
    left_ = kBlockSize;
  }
  char* result = next_;
  next_ += size;
  left_ -= size;
  return result;
}

void* TTextStore::AllocateAligned(std::size_t size, std::size_t alignment) {
  // Blocks come from new[], aligned for any type: padding the next free
  // byte to the alignment is enough.
  const std::size_t padding = (alignment - reinterpret_cast<std::uintptr_t>(next_) % alignment) % alignment;
  if (next_ != nullptr && padding + size <= left_) {
    next_ += padding;
    left_ -= padding;
    return Allocate(size);
  }
  // A fresh block starts aligned.
  left_ = 0;
  return Allocate(size);
}

bool TTextStore::GiveBack(const char* begin, std::size_t size) {
  if (next_ == nullptr || begin + size != next_ || size > kOwnBlockSize) return false;
  next_ -= size;
  left_ += size;
  return true;
}

// Blocks are only ever appended: the ones after the mark hold nothing older,
// and the block being filled at the mark is filled again from where it was.
void TTextStore::RollBack(const TMark& mark) {
  if (blocks_.size() < mark.blocks) return;
  blocks_.resize(mark.blocks);
  next_ = mark.next;
  left_ = mark.left;
  bytes_ = mark.bytes;
}

uint16_t TTextStore::InternFileName(std::string_view name) {
  const auto found = file_indexes_.find(std::string(name));
  if (found != file_indexes_.end()) return found->second;
  if (file_names_.size() > UINT16_MAX) return UINT16_MAX;
  const auto index = static_cast<uint16_t>(file_names_.size());
  file_names_.emplace_back(name);
  file_indexes_.emplace(std::string(name), index);
  return index;
}

std::string_view TTextStore::FileName(uint16_t index) const {
  return index < file_names_.size() ? std::string_view(file_names_[index]) : std::string_view();
}

char* CompactText::Assign(TTextStore& store, std::string_view text, std::size_t prefix_size) {
  if (text.empty()) {
    data_ = nullptr;
    return nullptr;
  }
  if (text.size() > UINT32_MAX) throw std::length_error("text too long");
  const auto length = static_cast<uint32_t>(text.size());
  const bool is_short = length < kLongLength;
  const std::size_t header = is_short ? 1 : 1 + sizeof length;
  char* prefix = store.Allocate(prefix_size + header + text.size());
  char* block = prefix + prefix_size;
  if (!is_short) std::memcpy(block, &length, sizeof length);
  block[header - 1] = static_cast<char>(is_short ? length : kLongLength);
  std::memcpy(block + header, text.data(), text.size());
  data_ = block + header;
  return prefix;
}

// The place is copied byte for byte: the store's blocks keep no alignment.
void PlacedText::Assign(TTextStore& store, std::string_view text, const TSourcePlace& place) {
  if (char* prefix = CompactText::Assign(store, text, sizeof place)) std::memcpy(prefix, &place, sizeof place);
}

TSourcePlace PlacedText::Place() const {
  TSourcePlace place;
  if (!empty()) std::memcpy(&place, CountStart() - sizeof place, sizeof place);
  return place;
}

std::string CompactText::Concat(std::string_view a, std::string_view b) {
  std::string result;
  result.reserve(a.size() + b.size());
  result += a;
  result += b;
  return result;
}

std::ostream& operator<<(std::ostream& out, const CompactText& text) { return out << text.view(); }

void NameText::Assign(TTextStore& store, std::string_view text) {
  if (text.empty()) {
    data_ = nullptr;
    length_ = 0;
    return;
  }
  if (text.size() < kLongLength) {
    char* chars = store.Allocate(text.size());
    std::memcpy(chars, text.data(), text.size());
    Refer(std::string_view(chars, text.size()));
    return;
  }
  if (text.size() > UINT32_MAX) throw std::length_error("text too long");
  const auto length = static_cast<uint32_t>(text.size());
  char* block = store.Allocate(sizeof length + text.size());
  std::memcpy(block, &length, sizeof length);
  std::memcpy(block + sizeof length, text.data(), text.size());
  data_ = block + sizeof length;
  length_ = kLongLength;
}

std::ostream& operator<<(std::ostream& out, const NameText& text) { return out << text.view(); }
