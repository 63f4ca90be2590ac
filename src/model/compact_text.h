#pragma once
// The model's texts (names, declarations, comments, link targets) in one
// pointer each. A model of a large code base holds hundreds of thousands of
// them: a std::string costs 32 bytes inline plus a heap block with its own
// overhead and growth slack, a CompactText costs 8 bytes plus its characters
// and their count (one byte below 255, five otherwise) packed into large
// shared blocks.
//
// The blocks belong to a store that lives as long as any TextStoreLease
// does; every item of the model holds one, so the characters stay valid
// while an item exists and are freed with the last one. A CompactText must
// therefore not outlive the items: keep texts inside items and copy to
// std::string anything that has to stay longer. Copying a CompactText shares
// its characters.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

class CompactText {
 public:
  CompactText() = default;
  explicit CompactText(std::string_view text) { Assign(text); }
  explicit CompactText(const std::string& text) { Assign(text); }
  explicit CompactText(const char* text) { Assign(text); }

  CompactText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  CompactText& operator=(const std::string& text) { return *this = std::string_view(text); }
  CompactText& operator=(const char* text) { return *this = std::string_view(text); }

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

 private:
  // The byte before the characters holds their count, or this value when
  // the count is in the four bytes before it.
  static constexpr unsigned char kLongLength = 255;
  void Assign(std::string_view text);
  static std::string Concat(std::string_view a, std::string_view b);
  // The characters, preceded by their count; none for the empty text.
  const char* data_ = nullptr;
};

std::ostream& operator<<(std::ostream& out, const CompactText& text);

/// Keeps the text store alive: the store frees its blocks when the last
/// lease ends. Takes no room as a [[no_unique_address]] member.
class TextStoreLease {
 public:
  TextStoreLease();
  TextStoreLease(const TextStoreLease&);
  TextStoreLease& operator=(const TextStoreLease&) = default;
  ~TextStoreLease();
};

/// Bytes the store holds in blocks now (for tests and measurements).
std::size_t TextStoreBytes();
