#pragma once
// The model's texts (names, declarations, comments, link targets) in one
// pointer each. A model of a large code base holds hundreds of thousands of
// them: a std::string costs 32 bytes inline plus a heap block with its own
// overhead and growth slack, a CompactText costs 8 bytes plus its characters
// and their count (one byte below 255, five otherwise) packed into large
// blocks of a TTextStore.
//
// The characters belong to the store they were made in; a model owns its
// store (see TFileList and TFile), so they stay valid while the model
// exists. A CompactText must therefore not outlive its model: copy to
// std::string anything that has to stay longer. Copying a CompactText
// shares its characters.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// Where a declaration or a comment stands in the sources.
struct TSourcePlace {
  uint16_t FileIndex = 0;  // TTextStore::FileName of the model's store
  uint32_t Line = 0;
  uint32_t Column = 0;
};

/// The blocks that hold a model's texts, and the names of the source files
/// its declarations come from.
class TTextStore {
 public:
  TTextStore() = default;
  TTextStore(const TTextStore&) = delete;
  TTextStore& operator=(const TTextStore&) = delete;

  /// Room for `size` bytes that stays until the store goes (or a roll-back
  /// past it).
  char* Allocate(std::size_t size);
  /// As Allocate, the room beginning at a multiple of `alignment` (a power
  /// of two, at most 16): for small records kept beside the texts.
  void* AllocateAligned(std::size_t size, std::size_t alignment);
  /// Gives back the room of [begin, begin + size) when it is the last room
  /// handed out (and none after it), so that the next Allocate reuses it;
  /// returns whether it did. Nothing in that room may be in use any more.
  bool GiveBack(const char* begin, std::size_t size);
  /// Bytes held in blocks now (for tests and measurements).
  std::size_t Bytes() const { return bytes_; }

  /// Where the store stood at one moment; see RollBack.
  struct TMark {
    std::size_t blocks;
    char* next;
    std::size_t left;
    std::size_t bytes;
  };
  TMark Mark() const { return {blocks_.size(), next_, left_, bytes_}; }
  /// Gives back every text made since `mark` at once, for a part of the
  /// model that was dropped whole (a unit that failed to parse): none of
  /// those texts may be in use any more. Marks are rolled back innermost
  /// first, never one taken after a mark that was rolled back already.
  void RollBack(const TMark& mark);

  /// The index of the source file `name`, adding it when it is new; index 0
  /// is the empty name (no file known). Past 65535 names every new name
  /// shares the last index.
  uint16_t InternFileName(std::string_view name);
  std::string_view FileName(uint16_t index) const;

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t bytes_ = 0;
  std::vector<std::string> file_names_{std::string()};
  std::unordered_map<std::string, uint16_t> file_indexes_{{std::string(), 0}};
};

class CompactText {
 public:
  CompactText() = default;
  CompactText(TTextStore& store, std::string_view text) { Assign(store, text); }

  /// Makes this the text `text`, its characters copied into `store`.
  void Assign(TTextStore& store, std::string_view text) { Assign(store, text, 0); }
  void Clear() { data_ = nullptr; }

  const char* data() const { return data_ != nullptr ? data_ : ""; }
  std::size_t size() const {
    if (data_ == nullptr) return 0;
    const auto short_length = static_cast<unsigned char>(data_[-1]);
    if (short_length != kLongLength) return short_length;
    uint32_t length;
    std::memcpy(&length, data_ - 1 - sizeof length, sizeof length);
    return length;
  }
  bool empty() const { return data_ == nullptr; }
  char front() const { return data_[0]; }
  char operator[](std::size_t index) const { return data_[index]; }
  char back() const { return data_[size() - 1]; }
  std::string_view view() const { return {data(), size()}; }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }

  friend bool operator==(const CompactText& a, const CompactText& b) { return a.view() == b.view(); }
  friend bool operator==(const CompactText& a, std::string_view b) { return a.view() == b; }
  friend std::string operator+(const CompactText& a, std::string_view b) { return Concat(a.view(), b); }
  friend std::string operator+(std::string_view a, const CompactText& b) { return Concat(a, b.view()); }
  friend std::string operator+(const CompactText& a, const CompactText& b) { return Concat(a.view(), b.view()); }
  friend std::string operator+(const CompactText& a, char b) { return Concat(a.view(), std::string_view(&b, 1)); }

 protected:
  /// Assign, with `prefix_size` bytes of the store's block left before the
  /// count; returns them (none for the empty text).
  char* Assign(TTextStore& store, std::string_view text, std::size_t prefix_size);
  /// Where the count of the characters begins.
  const char* CountStart() const { return data_ - (static_cast<unsigned char>(data_[-1]) == kLongLength ? 5 : 1); }

 private:
  // The byte before the characters holds their count, or this value when
  // the count is in the four bytes before it.
  static constexpr unsigned char kLongLength = 255;
  static std::string Concat(std::string_view a, std::string_view b);
  // The characters, preceded by their count; none for the empty text.
  const char* data_ = nullptr;
};

/// A text with the place in the sources where it was written (a
/// documentation comment). The place is kept with the characters: the empty
/// text, which most declarations have, costs no more than a CompactText.
class PlacedText : public CompactText {
 public:
  PlacedText() = default;
  PlacedText(TTextStore& store, std::string_view text, const TSourcePlace& place = {}) { Assign(store, text, place); }

  void Assign(TTextStore& store, std::string_view text, const TSourcePlace& place = {});
  /// Where the text stands; all zero for the empty text or when it was
  /// given none.
  TSourcePlace Place() const;
};

std::ostream& operator<<(std::ostream& out, const CompactText& text);

/// A declaration's name in 9 bytes: where its characters are and how many.
/// Most names are also a part of their item's declaration text and are a
/// view of it (Refer); the others have their characters in the store.
/// Packed, so that an item keeps it beside its small fields without a word
/// of padding.
class __attribute__((packed)) NameText {
 public:
  NameText() = default;
  NameText(TTextStore& store, std::string_view text) { Assign(store, text); }

  /// Makes this the text `text`, its characters copied into `store`.
  void Assign(TTextStore& store, std::string_view text);
  /// Whether Refer can take `text`.
  static bool Referable(std::string_view text) { return !text.empty() && text.size() < kLongLength; }
  /// Makes this a view of `text` (Referable), characters of the same model
  /// that live as long as it.
  void Refer(std::string_view text) {
    data_ = text.data();
    length_ = static_cast<uint8_t>(text.size());
  }
  /// Gives the characters of a Referable name back to `store` when they
  /// were the last it handed out; the name must be set again before it is
  /// read.
  void GiveBack(TTextStore& store) const {
    if (data_ != nullptr && length_ != kLongLength) store.GiveBack(data_, length_);
  }

  const char* data() const { return data_ != nullptr ? data_ : ""; }
  std::size_t size() const {
    if (length_ != kLongLength) return length_;
    uint32_t length;
    std::memcpy(&length, data_ - sizeof length, sizeof length);
    return length;
  }
  bool empty() const { return data_ == nullptr; }
  std::string_view view() const { return {data(), size()}; }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }

  friend bool operator==(const NameText& a, const NameText& b) { return a.view() == b.view(); }
  friend bool operator==(const NameText& a, std::string_view b) { return a.view() == b; }
  friend std::string operator+(const NameText& a, std::string_view b) { return std::string(a.view()).append(b); }
  friend std::string operator+(std::string_view a, const NameText& b) { return std::string(a).append(b.view()); }
  friend std::string operator+(const NameText& a, char b) { return std::string(a.view()) + b; }

 private:
  // A name of this many characters or more keeps its count in the four
  // bytes before them.
  static constexpr uint8_t kLongLength = 255;
  const char* data_ = nullptr;
  uint8_t length_ = 0;
};
static_assert(sizeof(NameText) == 9);

std::ostream& operator<<(std::ostream& out, const NameText& text);
