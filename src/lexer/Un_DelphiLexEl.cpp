/*
 * Maps source words to token kinds and directive indices. Reserved words go through a compile-time
 * hash table with bounded probing. Standard directive words are found by a linear scan with case
 * folded. Compiler directive names are matched as prefixes, in an order that tries longer names
 * before the shorter names they begin with.
 */
#include "lexer/Un_DelphiLexEl.h"

#include "lexer/word_table.h"
#include "platform/text.h"

namespace {

// Reserved words are looked up once per identifier: a table built at
// compile time rather than a scan over 67 words.
constexpr std::size_t kMinKeywordLength = 2;
constexpr std::size_t kMaxKeywordLength = 14;
constexpr std::size_t kHashSlots = 256;

using word_table::Fold;
// Uses word[1], so the word needs at least two characters; FindKeyword's length check ensures this
// before hashing.
constexpr std::size_t KeywordHash(std::string_view word) {
  return (word.size() * 41 + Fold(word[0]) * 3 + Fold(word[1]) * 7 +
          Fold(word[word.size() - 1]) * 13) %
         kHashSlots;
}
constexpr std::string_view KeywordAt(std::size_t k) { return Keywords[k]; }

constexpr bool KeywordLengthsFit() {
  for (std::string_view word : Keywords)
    if (word.size() < kMinKeywordLength || word.size() > kMaxKeywordLength) return false;
  return true;
}
static_assert(KeywordLengthsFit());

constexpr auto kKeywordTable = word_table::Build<kHashSlots>(kKeywordCount, KeywordAt, KeywordHash);
// The build fails if any keyword takes more than three probes, so a lookup stays cheap.
static_assert(kKeywordTable.longest_probe <= 3, "keyword hash needs new constants");

}  // namespace

TTokenKind keyword_lookup::FindKeyword(std::string_view text) {
  if (text.size() < kMinKeywordLength || text.size() > kMaxKeywordLength) return tokIdentifier;
  const int k = word_table::Find(kKeywordTable, text, KeywordAt, KeywordHash);
  // Keywords follow kFirstKeyword in order, so index 0 gives tokAnd (30).
  return k < 0 ? tokIdentifier : static_cast<TTokenKind>(kFirstKeyword + k);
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
  // The first prefix match wins, so "$ifdef X" reaches cdIfDef before cdIf.
  for (TCompilerDirective d : kOrder)
    if (platform::StartsWithName(text, CompilerDirectives[d])) return d;
  return cdNone;
}
