#pragma once
// A table of words looked up once per name of the sources: open addressing
// built at compile time, case folded. "| 0x20" folds ASCII letters to lower
// case; it maps other bytes to bytes that no word holds, so the comparison
// still rejects them.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace word_table {

constexpr unsigned Fold(char c) { return static_cast<unsigned char>(c) | 0x20u; }

/// Whether `text` is `lower_word` in any letter case.
constexpr bool EqualsFolded(std::string_view text, std::string_view lower_word) {
  if (text.size() != lower_word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (Fold(text[i]) != static_cast<unsigned char>(lower_word[i])) return false;
  return true;
}

/// Slots holding a word's index + 1 (0: free), and the longest run a
/// look-up walks.
template <std::size_t kSlots>
struct TTable {
  uint8_t slots[kSlots] = {};
  std::size_t longest_probe = 0;
};

/// The table of the `count` words that `word(k)` gives, placed by `hash`.
template <std::size_t kSlots, typename Word, typename Hash>
constexpr TTable<kSlots> Build(std::size_t count, Word word, Hash hash) {
  TTable<kSlots> table;
  for (std::size_t k = 0; k < count; ++k) {
    std::size_t slot = hash(word(k));
    std::size_t probe = 1;
    while (table.slots[slot] != 0) {
      slot = (slot + 1) % kSlots;
      ++probe;
    }
    table.slots[slot] = static_cast<uint8_t>(k + 1);
    if (probe > table.longest_probe) table.longest_probe = probe;
  }
  return table;
}

/// The index of `text` among the table's words, or -1.
template <std::size_t kSlots, typename Word, typename Hash>
int Find(const TTable<kSlots>& table, std::string_view text, Word word, Hash hash) {
  for (std::size_t slot = hash(text); const uint8_t entry = table.slots[slot]; slot = (slot + 1) % kSlots) {
    if (EqualsFolded(text, word(entry - 1u))) return entry - 1;
  }
  return -1;
}

}  // namespace word_table
