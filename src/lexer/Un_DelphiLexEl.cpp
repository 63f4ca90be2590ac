#include "lexer/Un_DelphiLexEl.h"

#include "platform/text.h"

namespace {

// Reserved words are looked up once per identifier, so they go through a
// small open-addressing hash table built at compile time instead of a scan
// over 67 words. "| 0x20" folds ASCII letters to lower case; it maps other
// bytes to bytes that no reserved word contains, so the comparison below
// still rejects them.
constexpr std::size_t kMinKeywordLength = 2;
constexpr std::size_t kMaxKeywordLength = 14;
constexpr std::size_t kHashSlots = 256;

constexpr unsigned Fold(char c) { return static_cast<unsigned char>(c) | 0x20u; }

constexpr std::size_t KeywordHash(std::string_view word) {
  return (word.size() * 41 + Fold(word[0]) * 3 + Fold(word[1]) * 7 +
          Fold(word[word.size() - 1]) * 13) %
         kHashSlots;
}

struct KeywordTable {
  uint8_t slots[kHashSlots] = {};  // keyword index + 1; 0 marks a free slot
  std::size_t longest_probe = 0;
};

constexpr KeywordTable BuildKeywordTable() {
  KeywordTable table;
  for (std::size_t k = 0; k < kKeywordCount; ++k) {
    std::size_t slot = KeywordHash(Keywords[k]);
    std::size_t probe = 1;
    while (table.slots[slot] != 0) {
      slot = (slot + 1) % kHashSlots;
      ++probe;
    }
    table.slots[slot] = static_cast<uint8_t>(k + 1);
    if (probe > table.longest_probe) table.longest_probe = probe;
  }
  return table;
}

constexpr KeywordTable kKeywordTable = BuildKeywordTable();
static_assert(kKeywordTable.longest_probe <= 3, "keyword hash needs new constants");

constexpr bool KeywordLengthsFit() {
  for (std::string_view word : Keywords)
    if (word.size() < kMinKeywordLength || word.size() > kMaxKeywordLength) return false;
  return true;
}
static_assert(KeywordLengthsFit());

bool EqualsFolded(std::string_view text, std::string_view lower_word) {
  if (text.size() != lower_word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (Fold(text[i]) != static_cast<unsigned char>(lower_word[i])) return false;
  return true;
}

}  // namespace

TTokenKind KeywordToken(std::string_view text) {
  if (text.size() < kMinKeywordLength || text.size() > kMaxKeywordLength) return tokIdentifier;
  std::size_t slot = KeywordHash(text);
  while (const uint8_t entry = kKeywordTable.slots[slot]) {
    const std::size_t k = entry - 1u;
    if (EqualsFolded(text, Keywords[k])) return static_cast<TTokenKind>(kFirstKeyword + k);
    slot = (slot + 1) % kHashSlots;
  }
  return tokIdentifier;
}

TStandardDirective StandardDirectiveIndex(std::string_view text) {
  for (std::size_t i = 0; i < kStandardDirectiveCount; ++i)
    if (platform::SameName(StandardDirectives[i], text)) return static_cast<TStandardDirective>(i);
  return sdNone;
}

TCompilerDirective CompilerDirectiveIndex(std::string_view text) {
  // "$include" before "$I", and "$ifdef"/"$ifend"/"$ifndef" before "$if".
  static constexpr TCompilerDirective kOrder[] = {cdDefine, cdElse,    cdEndIf, cdIfDef, cdIfEnd,
                                                  cdIfNDef, cdIf,      cdInclude, cdI,   cdUndef};
  for (TCompilerDirective d : kOrder)
    if (platform::StartsWithName(text, CompilerDirectives[d])) return d;
  return cdNone;
}
