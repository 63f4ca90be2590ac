/*
 * Checks ScanSource, which splits Pascal-like source text into tokens, each with a class, a byte
 * offset, a length and a keyword kind. The Scan helper prints the tokens as class:text, so whole
 * cases fit in one table of strings. Other tests read the Keyword field directly, or check how a
 * mode directive changes the scanning that follows it.
 */
#include "lexer/source_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each token as "class:text", joined by blanks.
std::string Scan(std::string_view text) {
  // The array is indexed by token.Class, so the expected strings read right only if this order
  // matches the class values ScanSource gives.
  static constexpr const char* kNames[] = {"sym", "kw", "name", "num", "str", "com", "dir"};
  std::string out;
  for (const TSourceToken& token : ScanSource(text)) {
    if (!out.empty()) out += ' ';
    // Text is cut from the input by offset and length, so the output shows exactly which bytes
    // each token covered.
    out.append(kNames[token.Class]).append(":").append(text.substr(token.Offset, token.Length));
  }
  return out;
}

// &Begin is a name, not a keyword, and := comes out as two symbols. Quoted parts and #-codes join
// into one string token, and a string with no closing quote ends at the line break. A brace
// comment that never closes runs to the end of the text.
TEST(SourceScan, ClassifiesEveryKindOfToken) {
  const struct {
    std::string_view text, expected;
  } cases[] = {
      {"if X.Type then", "kw:if name:X sym:. name:Type kw:then"},
      {"&Begin := 'it''s'#13#$0A;", "name:&Begin sym:: sym:= str:'it''s'#13#$0A sym:;"},
      {"$FF %101 &17 1.5e-3", "num:$FF num:%101 num:&17 num:1.5e-3"},
      {"{$IFDEF X} (*$I a*) { c } (* d *) // e", "dir:{$IFDEF X} dir:(*$I a*) com:{ c } com:(* d *) com:// e"},
      {"'open\nnext", "str:'open name:next"},
      {"{ never closed", "com:{ never closed"},
  };
  for (const auto& c : cases) EXPECT_EQ(Scan(c.text), c.expected) << c.text;
}

// Names and white space are passed over several bytes at a time: where
// either ends is found at every place of a long run.
TEST(SourceScan, LongNamesAndBlanksEndWhereTheyEnd) {
  // Letters, underscore, digits and two bytes at or above 128 all count as name characters. Each
  // prefix is scanned once before a ';' and once at the end of the input.
  const std::string letters = "abcdefghijklmnopqrstuvwxyz_0123456789ABCDEFGHIJ\xC3\xA4";
  for (std::size_t length = 1; length <= letters.size(); ++length) {
    const std::string name = letters.substr(0, length);
    EXPECT_EQ(Scan(name + ";"), "name:" + name + " sym:;");
    EXPECT_EQ(Scan(name), "name:" + name);
  }
  // Built with explicit lengths so that the NUL byte is part of the run; NUL and each control
  // blank must be passed over like a space.
  const std::string blanks = std::string(" \t\r\n\f\v", 6) + std::string(1, '\0') + "              \n\t  ";
  for (std::size_t length = 1; length <= blanks.size(); ++length) {
    EXPECT_EQ(Scan("x" + blanks.substr(0, length) + "@y"), "name:x sym:@ name:y") << length;
  }
}

TEST(SourceScan, KeywordsAreNamedInAnyCase) {
  const std::string_view text = "BEGIN x.End &end Procedure {end} endx";
  std::vector<TTokenKind> keywords;
  for (const TSourceToken& token : ScanSource(text)) keywords.push_back(token.Keyword);
  // Every token carries a Keyword, and tokens that are no keyword carry tokIdentifier, symbols and
  // comments included. End after '.', &end, end inside braces and endx are not keywords.
  const std::vector<TTokenKind> expected = {tokBegin,      tokIdentifier, tokIdentifier, tokIdentifier, tokIdentifier,
                                            tokProcedure, tokIdentifier, tokIdentifier};
  EXPECT_EQ(keywords, expected);
}

// Before the directive, an inner '{' opens no level, so the first '}' ends the comment. After
// {$mode objfpc}, the inner pair nests and the comment runs to the second '}'.
TEST(SourceScan, BraceCommentsNestFromObjfpcModeOn) {
  EXPECT_EQ(Scan("{ a { b } c"), "com:{ a { b } name:c");
  EXPECT_EQ(Scan("{$mode objfpc}{ a { b } c } d"), "dir:{$mode objfpc} com:{ a { b } c } name:d");
}

}  // namespace
