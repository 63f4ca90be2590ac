/*
 * Checks the Delphi lexer's word lookups and token sets against tables of inputs and expected
 * results. KeywordToken turns a spelling into a reserved-word kind or tokIdentifier.
 * StandardDirectiveIndex and CompilerDirectiveIndex turn text into enum values, with a "none"
 * value for no match. TTokenSet's set operations are also checked. Every expectation streams its
 * input, so a failing row names itself.
 */
#include "lexer/Un_DelphiLexEl.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"

TEST(DelphiLexEl, KeywordTokenFindsEveryReservedWordInAnyCase) {
  // Walks every kind from kFirstKeyword up to kTokenKindCount and uses TokenNames[k] as the
  // spelling of kind k, so each reserved word is checked without a separate list.
  for (std::size_t k = kFirstKeyword; k < kTokenKindCount; ++k) {
    const std::string word(TokenNames[k]);
    const auto kind = static_cast<TTokenKind>(k);
    std::string mixed = word;
    // Upper-cases every second byte from index 0, so "begin" becomes "BeGiN" and tests folding on
    // mixed case, not just on all-upper or all-lower input.
    for (std::size_t i = 0; i < mixed.size(); i += 2) mixed[i] = platform::UpperAscii(mixed[i]);
    EXPECT_EQ(KeywordToken(word), kind) << word;
    EXPECT_EQ(KeywordToken(platform::UpperCase(word)), kind) << word;
    EXPECT_EQ(KeywordToken(mixed), kind) << mixed;
    // Whole words only: a longer or shorter spelling is an identifier.
    EXPECT_EQ(KeywordToken(word + "1"), tokIdentifier) << word;
    EXPECT_EQ(KeywordToken("_" + word), tokIdentifier) << word;
  }
}

// Directive words such as "read", "platform" and "deprecated" stay identifiers here, while
// "library", "package" and "out" are reserved words.
TEST(DelphiLexEl, KeywordTokenLeavesOtherWordsIdentifiers) {
  struct Row { std::string text; TTokenKind kind; };
  const Row rows[] = {
      {"Beginning", tokIdentifier}, {"platform", tokIdentifier}, {"deprecated", tokIdentifier},
      {"string", tokIdentifier},    {"read", tokIdentifier},     {"library", tokLibrary},
      {"Package", tokPackage},      {"OUT", tokOut},             {"", tokIdentifier},
      {"a", tokIdentifier},         {"_end", tokIdentifier},     {"en_d", tokIdentifier},
      // Only ASCII letters fold: bytes one bit away from a letter do not match.
      {"@ND", tokIdentifier},       {"\x01nd", tokIdentifier},   {"e\x0e" "d", tokIdentifier},
      {"\xC1ND", tokIdentifier},    {"resourcestringx", tokIdentifier},
  };
  for (const Row& row : rows) EXPECT_EQ(KeywordToken(row.text), row.kind) << row.text;
}

// Matching is case-insensitive but must cover the whole text: "readonly", "PlatformX" and
// "LibraryPath" start with a directive name yet give sdNone.
TEST(DelphiLexEl, StandardDirectiveIndexComparesWholeWords) {
  struct Row { const char* text; TStandardDirective expected; };
  const Row rows[] = {
      {"Read", sdRead},         {"READ", sdRead},           {"read", sdRead},
      {"Platform", sdPlatform}, {"deprecated", sdDeprecated}, {"LIBRARY", sdLibrary},
      {"absolute", sdAbsolute}, {"Write", sdWrite},         {"readonly", sdNone},
      {"PlatformX", sdNone},    {"Foo", sdNone},            {"", sdNone},
      {"Names", sdNone},        {"LibraryPath", sdNone},
  };
  for (const Row& row : rows) EXPECT_EQ(StandardDirectiveIndex(row.text), row.expected) << row.text;
}

// The leading '$' is required ("IFDEF X" gives cdNone). A longer name wins over its prefix:
// "$IFDEF X" gives cdIfDef, not cdIf. Unlisted names that start with a known one fall back to it,
// so "$IFOPT" gives cdIf and "$ELSEIF" gives cdElse. "$EN" is too short for "$ENDIF".
TEST(DelphiLexEl, CompilerDirectiveIndexTriesLongerNamesFirst) {
  struct Row { const char* text; TCompilerDirective expected; };
  const Row rows[] = {
      {"$IFDEF X", cdIfDef},       {"$ifndef X", cdIfNDef},  {"$IFEND", cdIfEnd},
      {"$IF X", cdIf},             {"$IFOPT R+", cdIf},      {"$INCLUDE a.inc", cdInclude},
      {"$I a.inc", cdI},           {"$I+", cdI},             {"$ELSE", cdElse},
      {"$ELSEIF X", cdElse},       {"$ENDIF", cdEndIf},      {"$Define X", cdDefine},
      {"$UNDEF X", cdUndef},       {"$R *.res", cdNone},     {"$", cdNone},
      {"", cdNone},                {"IFDEF X", cdNone},      {"$EN", cdNone},
  };
  for (const Row& row : rows) EXPECT_EQ(CompilerDirectiveIndex(row.text), row.expected) << row.text;
}

TEST(DelphiLexEl, TokenSetHoldsKindsOnBothSidesOfTheWordBoundary) {
  constexpr TTokenSet kSet{tokIdentifier, tokSemicolon, tokFunction, tokXor};
  static_assert(kSet.Contains(tokXor) && !kSet.Contains(tokWith));
  // Checks every kind, so a kind that wrongly tests as a member fails too, not only a member that
  // is missing.
  for (std::size_t k = 0; k < kTokenKindCount; ++k) {
    const auto kind = static_cast<TTokenKind>(k);
    const bool member = kind == tokIdentifier || kind == tokSemicolon || kind == tokFunction ||
                        kind == tokXor;
    EXPECT_EQ(kSet.Contains(kind), member) << TokenNames[k];
  }
  // + is union, - is difference and * is intersection, so removing tokEnd again must give back
  // exactly kSet.
  const TTokenSet both = kSet + TTokenSet{tokEnd};
  EXPECT_TRUE(both.Contains(tokEnd));
  EXPECT_TRUE(both.Contains(tokXor));
  EXPECT_EQ(both - TTokenSet{tokEnd}, kSet);
  EXPECT_EQ(kSet * TTokenSet({tokXor, tokEnd}), TTokenSet({tokXor}));
  EXPECT_TRUE(TTokenSet{}.Empty());
}
