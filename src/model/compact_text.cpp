#include "model/compact_text.h"

#include <memory>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace {

// Texts are packed into blocks of this size; a text of more than an eighth
// of it gets a block of its own, so a block never wastes more than that.
constexpr std::size_t kBlockSize = 64 * 1024;
constexpr std::size_t kOwnBlockSize = kBlockSize / 8;

struct TextStore {
  std::vector<std::unique_ptr<char[]>> blocks;
  char* next = nullptr;
  std::size_t left = 0;
  std::size_t bytes = 0;
  std::size_t leases = 0;

  char* Allocate(std::size_t size) {
    if (size > kOwnBlockSize) {
      blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
      bytes += size;
      return blocks.back().get();
    }
    if (size > left) {
      blocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
      bytes += kBlockSize;
      next = blocks.back().get();
      left = kBlockSize;
    }
    char* result = next;
    next += size;
    left -= size;
    return result;
  }

  void Release() {
    blocks.clear();
    next = nullptr;
    left = 0;
    bytes = 0;
  }
};

TextStore& Store() {
  static TextStore store;
  return store;
}

}  // namespace

void CompactText::Assign(std::string_view text) {
  if (text.empty()) {
    data_ = nullptr;
    return;
  }
  if (text.size() > UINT32_MAX) throw std::length_error("text too long");
  const auto length = static_cast<uint32_t>(text.size());
  const bool is_short = length < kLongLength;
  const std::size_t header = is_short ? 1 : 1 + sizeof length;
  char* block = Store().Allocate(header + text.size());
  if (!is_short) std::memcpy(block, &length, sizeof length);
  block[header - 1] = static_cast<char>(is_short ? length : kLongLength);
  std::memcpy(block + header, text.data(), text.size());
  data_ = block + header;
}

std::string CompactText::Concat(std::string_view a, std::string_view b) {
  std::string result;
  result.reserve(a.size() + b.size());
  result += a;
  result += b;
  return result;
}

std::ostream& operator<<(std::ostream& out, const CompactText& text) { return out << text.view(); }

TextStoreLease::TextStoreLease() { ++Store().leases; }

TextStoreLease::TextStoreLease(const TextStoreLease&) { ++Store().leases; }

TextStoreLease::~TextStoreLease() {
  TextStore& store = Store();
  if (--store.leases == 0) store.Release();
}

std::size_t TextStoreBytes() { return Store().bytes; }
