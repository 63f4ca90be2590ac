/*
 * Tests the TDelphiLexAn tokenizer for Pascal sources. The Lexing helper builds lexers on
 * in-memory texts; every lexer it makes shares the helper's one include path list and one symbol
 * list. Outline and RawOutline read tokens to the end into one spaced string, which rows compare
 * against. The constructor already reads the first token, so Token and TokenText hold it at once,
 * and an error in that token leaves the constructor. The DelphiLexAnInclude fixture writes real
 * files under a fresh temporary folder for the include, search, loop and nesting tests.
 */
#include "lexer/Un_DelphiLexAn.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One token as the outlines below show it: the kinds that keep their source
// text show it in parentheses, every other kind shows its printed name.
std::string Describe(const TDelphiLexAn& lex) {
  // The four kinds whose spelling varies show their name from TokenNames and their text, as in
  // identifier(Foo). A directive gets a fixed "directive" prefix. Every other kind shows TokenText
  // alone, so a reserved word or ";" stands bare and a character the lexer does not know shows as
  // "unknown symbol".
  switch (lex.Token) {
    case tokIdentifier:
    case tokNumber:
    case tokString:
    case tokComment:
      return std::string(TokenNames[lex.Token]) + "(" + lex.TokenText + ")";
    case tokDirective:
      return "directive(" + lex.TokenText + ")";
    default:
      return lex.TokenText;
  }
}

// The significant tokens from the current one to the end of the input.
std::string Outline(TDelphiLexAn& lex) {
  std::string out;
  // The million-token guard makes a lexer that never reaches end of input end the row with " <no
  // end>" instead of hanging the test.
  for (int guard = 0; guard < 1000000; ++guard) {
    // Outline starts with the current token, which the constructor or an earlier call has already
    // read. NextToken then passes over comments and directives.
    if (lex.Token == tokEndOfInput) return out;
    if (!out.empty()) out += ' ';
    out += Describe(lex);
    lex.NextToken();
  }
  return out + " <no end>";
}

// Every raw token after the first, comments and directives included.
std::string RawOutline(TDelphiLexAn& lex) {
  std::string out;
  for (int guard = 0; guard < 1000000; ++guard) {
    // ReadToken comes first, so the token current on entry is dropped; this is why RawOutlineOf
    // puts "begin " in front. ReadToken also returns comments and directives as tokens.
    lex.ReadToken();
    if (lex.Token == tokEndOfInput) return out;
    if (!out.empty()) out += ' ';
    out += Describe(lex);
  }
  return out + " <no end>";
}

struct Lexing {
  std::vector<std::string> include_paths;
  TConditionalSymbols defines;

  // Every lexer gets the helper's own include_paths and defines. Directives read in one text
  // therefore change the symbols that the next text sees.
  std::unique_ptr<TDelphiLexAn> Lex(std::string text, const std::string& name = "Test.pas") {
    return std::make_unique<TDelphiLexAn>(name, TSourceText{std::move(text)}, include_paths,
                                          defines, true);
  }
  /// Lexes with "///" blocks as documentation comments.
  std::unique_ptr<TDelphiLexAn> LexXmlDoc(std::string text) {
    return std::make_unique<TDelphiLexAn>("Test.pas", TSourceText{std::move(text)}, include_paths, defines, true,
                                          TLexOptions{.XmlDoc = true});
  }
  std::string OutlineOf(std::string text) { return Outline(*Lex(std::move(text))); }
  /// Raw tokens of `text`, read after a leading "begin".
  std::string RawOutlineOf(const std::string& text) { return RawOutline(*Lex("begin " + text)); }
  /// The whole message of the exception that lexing `text` to its end raises.
  template <typename E>
  std::string ErrorOf(std::string text) {
    // The lexer is built inside the try, because the constructor itself can throw while it reads
    // the first token. An exception of any other type goes past and fails the test.
    try {
      auto lex = Lex(std::move(text));
      Outline(*lex);
    } catch (const E& e) {
      return e.what();
    }
    return "<no error>";
  }
};

struct OutlineRow {
  std::string text;
  std::string expected;
};

}  // namespace

// ---- Tokens ------------------------------------------------------------------

TEST(DelphiLexAn, ScansTokensAsDesigned) {
  // The rows cover reserved words matched without case, hint and context words left as
  // identifiers, and numbers cut short where an exponent or hex digit fails. They also cover '#'
  // literals, the "(." and ".)" spellings of brackets, and bytes the lexer does not know.
  const OutlineRow rows[] = {
      {"", ""},
      {" \t\r\n ", ""},
      {"Foo _bar a1_2 x", "identifier(Foo) identifier(_bar) identifier(a1_2) identifier(x)"},
      {"BEGIN Begin begin Beginning", "begin begin begin identifier(Beginning)"},
      {"platform deprecated string library at on out package inline object",
       "identifier(platform) identifier(deprecated) identifier(string) library at on out "
       "package inline object"},
      {"1..9", "number(1) .. number(9)"},
      {"3.14 2.5E-3 1e5", "number(3.14) number(2.5E-3) number(1e5)"},
      // An exponent needs a digit; otherwise the letter starts a name.
      {"2E+5 3e-2 1ex 1e+x", "number(2E+5) number(3e-2) number(1) identifier(ex) number(1) identifier(e) + identifier(x)"},
      {"-5", "- number(5)"},
      {"$FF $ffffffff $0000000001 $1G", "number($FF) number($ffffffff) number($0000000001) "
                                        "number($1) identifier(G)"},
      {"1.e5 1.5e+3x 7.", "number(1.e5) number(1.5e+3) identifier(x) number(7.)"},
      // The exponent takes whatever character follows the "e".
      {"1.5ex 2", "unknown symbol number(2)"},
      {"a.b a..b", "identifier(a) . identifier(b) identifier(a) .. identifier(b)"},
      {"'it''s' #13#10 'a'#9'b' 'a'1",
       "string('it''s') string(#13#10) string('a'#9'b') string('a') number(1)"},
      // "#" takes the next character whatever it is, a quote included.
      {"#$1F#$aG #'x'", "string(#$1F#$a) identifier(G) string(#') identifier(x) string(')"},
      {"''''", "string('''')"},
      {"(. .) <> @@ <= >= := ^ &", "[ ] <> @ @ <= >= := ^ &"},
      {"( ) [ ] * / + , ; = < > : .", "( ) [ ] * / + , ; = < > : ."},
      {"\\ \" ! % ? } | ~ \x01",
       "unknown symbol unknown symbol unknown symbol unknown symbol unknown symbol "
       "unknown symbol unknown symbol unknown symbol unknown symbol"},
      // Bytes of 128 and above are letters of identifiers (UTF-8 names).
      {"\x80 \xFF Gr\xC3\xB6\xC3\x9F" "e", "identifier(\x80) identifier(\xFF) identifier(Gr\xC3\xB6\xC3\x9F" "e)"},
      // "&" makes a reserved word an identifier.
      {"&Type &begin & x", "identifier(Type) identifier(begin) & identifier(x)"},
      {"{} a (**) b {$} c", "identifier(a) identifier(b) identifier(c)"},
      {"a//c\nb", "identifier(a) identifier(b)"},
      {"a { $DEFINE X } //$DEFINE Y\nb", "identifier(a) identifier(b)"},
      // A NUL ends the text, also inside a literal.
      {std::string("a\0b", 3), "identifier(a)"},
      {std::string("'x\0y' z", 7), "string('x)"},
      // A byte-order mark counts only at the very start.
      {"\xEF\xBB\xBFunit", "unit"},
      {"x\xEF\xBB\xBF", "identifier(x\xEF\xBB\xBF)"},
      // Unterminated literals and comments run to the end of the text.
      {"a 'abc\ndef", "identifier(a) string('abc\ndef)"},
      {"a {abc", "identifier(a)"},
      {"a (* abc", "identifier(a)"},
      {"a (*) b", "identifier(a)"},
      {"a #", "identifier(a) string(#)"},
      {"a 1.5e", "identifier(a) unknown symbol"},
  };
  // No row defines a symbol, so one shared Lexing serves them all.
  Lexing lexing;
  for (const OutlineRow& row : rows) EXPECT_EQ(lexing.OutlineOf(row.text), row.expected) << row.text;
}

TEST(DelphiLexAn, KeepsCommentAndDirectiveTextsWithoutBrackets) {
  // RawOutline shows comment text without "{}", "(* *)" or "//", while a directive keeps its "$".
  // Only "{$" or "(*$" with no blank in between make a directive. A "//" comment ends at the LF,
  // so a CR before it stays in the text.
  const OutlineRow rows[] = {
      {"{abc}", "comment(abc)"},
      {"{}", "comment()"},
      {"(**)", "comment()"},
      {"(*)*)", "comment())"},
      {"(* a } b *)", "comment( a } b )"},
      {"{ a (* b *) c }", "comment( a (* b *) c )"},
      {"{$DEFINE X}", "directive($DEFINE X)"},
      {"(*$IFDEF Y*)", "directive($IFDEF Y)"},
      {"{ $X}", "comment( $X)"},
      {"//$X", "comment($X)"},
      {"//a\r\nb", "comment(a\r) identifier(b)"},
      {"{a\nb}c", "comment(a\nb) identifier(c)"},
  };
  Lexing lexing;
  for (const OutlineRow& row : rows)
    EXPECT_EQ(lexing.RawOutlineOf(row.text), row.expected) << row.text;
}

TEST(DelphiLexAn, NumbersCarryTheirValue) {
  struct Row { const char* text; double value; };
  // TokenValue is a double. Sixteen hex digits are read as the bits of an Int64, so
  // $FFFFFFFFFFFFFFFF is -1, while a decimal keeps its unsigned value up to 18446744073709551615.
  // Leading zeros do not count toward the limit, so $00000000000000000001 is 1. Binary and octal
  // literals of full width also give -1.
  const Row rows[] = {
      {"0", 0},           {"2147483647", 2147483647.0}, {"$FF", 255},
      {"$FFFFFFFF", 4294967295.0},  {"$80000000", 2147483648.0}, {"3.25", 3.25},
      {"2.5E-3", 0.0025}, {"1.e2", 100},
      // 64-bit literals: decimal up to the largest QWord, sixteen hexadecimal
      // digits as an Int64's bits.
      {"4294967295", 4294967295.0},
      {"18446744073709551615", 18446744073709551615.0},
      {"$7FFFFFFFFFFFFFFF", 9223372036854775807.0},
      {"$FFFFFFFFFFFFFFFF", -1},
      {"$9E3779B97F4A7C15", static_cast<double>(static_cast<int64_t>(0x9E3779B97F4A7C15ull))},
      {"$00000000000000000001", 1},
      {"%1111111111111111111111111111111111111111111111111111111111111111", -1},
      {"&1777777777777777777777", -1},
      {"&17", 15},
      // Delphi's digit separators.
      {"1_000_000", 1000000}, {"$FFFF_FFFF", 4294967295.0}, {"%1010_1010", 170}, {"&7_7", 63},
      {"1__0", 10}, {"1_000.25", 1000.25},
  };
  Lexing lexing;
  for (const Row& row : rows) {
    auto lex = lexing.Lex(row.text);
    EXPECT_EQ(lex->Token, tokNumber) << row.text;
    EXPECT_DOUBLE_EQ(lex->TokenValue, row.value) << row.text;
  }
  // A separator stays in the spelling; one that no digit follows is a name.
  auto separated = lexing.Lex("1_000 7_ x");
  // "7_" ends the number at "7", because no digit follows the separator; the "_" then starts an
  // identifier of its own.
  EXPECT_EQ(separated->TokenText, "1_000");
  separated->NextToken();
  EXPECT_EQ(separated->TokenText, "7");
  separated->NextToken();
  EXPECT_EQ(separated->Token, tokIdentifier);
  EXPECT_EQ(separated->TokenText, "_");
  // Moving from the number 7 to the identifier x sets TokenValue back to 0.
  auto lex = lexing.Lex("7 x");
  lex->NextToken();
  EXPECT_EQ(lex->TokenValue, 0);
}

TEST(DelphiLexAn, IntegerThatDoesNotConvertRaisesConvertError) {
  struct Row { const char* text; const char* message; };
  // A value too large for 64 bits in any base raises EConvertError with its spelling quoted. So
  // does a "$" with no hex digit after it, where the spelling is "$" alone, even in "$G".
  const Row rows[] = {
      {"x 18446744073709551616", "Test.pas: '18446744073709551616' is not a valid integer value"},
      {"x 99999999999999999999", "Test.pas: '99999999999999999999' is not a valid integer value"},
      {"x $10000000000000000", "Test.pas: '$10000000000000000' is not a valid integer value"},
      {"x %11111111111111111111111111111111111111111111111111111111111111111",
       "Test.pas: '%11111111111111111111111111111111111111111111111111111111111111111' is not a valid integer value"},
      {"x &2000000000000000000000", "Test.pas: '&2000000000000000000000' is not a valid integer value"},
      {"x $", "Test.pas: '$' is not a valid integer value"},
      {"x $G", "Test.pas: '$' is not a valid integer value"},
  };
  Lexing lexing;
  // The "x " in front of each row makes the error come from NextToken, not from the constructor.
  for (const Row& row : rows) EXPECT_EQ(lexing.ErrorOf<EConvertError>(row.text), row.message);
  // Raised while the first token is read, it leaves the constructor.
  EXPECT_THROW(lexing.Lex("99999999999999999999"), EConvertError);
}

TEST(DelphiLexAn, CountsLinesEverywhereItPassesLineFeeds) {
  Lexing lexing;
  auto lex = lexing.Lex("a\n{\n}\n'x\ny'\n//c\r\n(*\n*) b\n");
  EXPECT_EQ(lex->Line, 1);
  lex->NextToken();
  EXPECT_EQ(lex->Line, 5);
  lex->NextToken();
  EXPECT_EQ(lex->TokenText, "b");
  EXPECT_EQ(lex->Line, 8);
  lex->NextToken();
  EXPECT_EQ(lex->Line, 9);
}

TEST(DelphiLexAn, StaysAtEndOfInput) {
  Lexing lexing;
  auto lex = lexing.Lex("x");
  // Every NextToken past the end gives end of input again, with the same text.
  for (int i = 0; i < 3; ++i) {
    lex->NextToken();
    EXPECT_EQ(lex->Token, tokEndOfInput);
    EXPECT_EQ(lex->TokenText, "end of input");
  }
  // ReadToken behaves alike on an empty text: the second call still finds end of input.
  auto raw = lexing.Lex("");
  raw->ReadToken();
  raw->ReadToken();
  EXPECT_EQ(raw->Token, tokEndOfInput);
}

// ---- Documentation comments --------------------------------------------------

TEST(DelphiLexAn, KeepsTheLastDocumentationComment) {
  // A documentation comment has '*' right after its opener and is kept from that star. "(* ... *)"
  // loses its closing "*)", while "{* ... *}" keeps the star before "}". A later one replaces an
  // earlier one. Plain comments, the empty "(**)" and directives leave it as it is.
  const OutlineRow rows[] = {
      {"{* Sum of A and B *} x", "* Sum of A and B *"},
      {"(** doc *) x", "* doc "},
      {"//* line\r\nx", "* line\r"},
      {"{* first} {* second} { plain } (**) x", "* second"},
      {"{ plain } x", ""},
      {"{$DEFINE X} x", ""},
  };
  Lexing lexing;
  for (const OutlineRow& row : rows) {
    // The comment is already pending right after the constructor, and x is the current token.
    auto lex = lexing.Lex(row.text);
    EXPECT_EQ(lex->TokenText, "x") << row.text;
    EXPECT_EQ(lex->PendingComment, row.expected) << row.text;
  }
}

TEST(DelphiLexAn, KeepsTripleSlashBlocksOnlyWhenAsked) {
  struct Row {
    std::string text;
    std::string with_xml_doc;
    std::string without;
  };
  const Row rows[] = {
      {"/// one\nx", "/ one", ""},
      // Line comments on the lines directly after it join the block, their
      // slashes and a CR before the LF dropped.
      {"/// one\r\n  // - two\r\n\t/// three\nx", "/ one\n - two\n three", ""},
      {"/// one\n//\n// \nx", "/ one\n\n ", ""},
      // A blank line, or a line holding anything else, ends it.
      {"/// one\n\n// two\nx", "/ one", ""},
      {"/// one\nx // two\n", "/ one", ""},
      {"/// one\n{ two }\n// three\nx", "/ one", ""},
      // A later documentation comment replaces it, and it replaces earlier ones.
      {"/// one\n{* two }\nx", "* two ", "* two "},
      {"{* one }\n/// two\nx", "/ two", "* one "},
      {"/// a\n\n/// b\nx", "/ b", ""},
      // A rule of slashes, and plain line comments, start none.
      {"//// rule\nx", "", ""},
      {"// plain\n// - detail\nx", "", ""},
      {"//* star\n// more\nx", "* star", "* star"},
      // Inside an inactive branch it is kept like every documentation comment.
      {"{$IFDEF NOPE}\n/// hidden\n{$ENDIF}\nx", "/ hidden", ""},
      // At the very end of the text.
      {"/// last", "/ last", ""},
  };
  // Each row starts its own Lexing. The two lexers of a row read the same text, and only the one
  // built with XmlDoc starts a block at "///"; the text it keeps begins with the third slash.
  for (const Row& row : rows) {
    Lexing lexing;
    auto with = lexing.LexXmlDoc(row.text);
    EXPECT_EQ(with->PendingComment, row.with_xml_doc) << row.text;
    auto without = lexing.Lex(row.text);
    EXPECT_EQ(without->PendingComment, row.without) << row.text;
  }
}

TEST(DelphiLexAn, TripleSlashBlocksCountTheirLines) {
  Lexing lexing;
  auto lex = lexing.LexXmlDoc("/// a\n// b\n/// c\n\nx");
  EXPECT_EQ(lex->TokenText, "x");
  EXPECT_EQ(lex->Line, 5);
}

TEST(DelphiLexAn, TakeCommentReturnsThePendingCommentOnce) {
  Lexing lexing;
  // TakeComment hands over the pending text and clears it, so a second call gives "". Reading y
  // makes "* B" pending, and reading z leaves it there.
  auto lex = lexing.Lex("{* A} x {* B} y z");
  EXPECT_EQ(lex->TakeComment(), "* A");
  EXPECT_EQ(lex->TakeComment(), "");
  lex->NextToken();
  EXPECT_EQ(lex->TokenText, "y");
  EXPECT_EQ(lex->PendingComment, "* B");
  lex->NextToken();
  EXPECT_EQ(lex->PendingComment, "* B");  // stays until taken or replaced
}

// ---- Expecting and checking ----------------------------------------------------

TEST(DelphiLexAn, ExpectSemicolonPassesHintWords) {
  // After the semicolon, ExpectToken also passes the hint words deprecated, platform and library,
  // matched without case, with their semicolons. "platform; x" shows that a hint word may also
  // stand where the first semicolon is expected. readonly is no hint, so it stays.
  const OutlineRow rows[] = {
      {"; x", "identifier(x)"},
      {"; deprecated; x", "identifier(x)"},
      {"platform; x", "identifier(x)"},
      {"; library; x", "identifier(x)"},
      {"; Platform; x", "identifier(x)"},
      {"; readonly; x", "identifier(readonly) ; identifier(x)"},
  };
  Lexing lexing;
  for (const OutlineRow& row : rows) {
    auto lex = lexing.Lex(row.text);
    lex->ExpectToken(tokSemicolon);
    EXPECT_EQ(Outline(*lex), row.expected) << row.text;
  }
}

TEST(DelphiLexAn, ExpectTokenReportsWhatWasExpected) {
  struct Row { const char* text; TTokenKind kind; const char* message; };
  // A message is the file name, the reason, CRLF, "At: " and the context. At end of input the
  // reason is "Unexpected end of file." and the context is empty. In the context a tab becomes a
  // blank, a CR shows as "<" and the LF is dropped. Long text stops after 30 characters with
  // "...".
  const Row rows[] = {
      {"x", tokColon, "Foo.pas: Unexpected end of file.\r\nAt: "},
      {"x;", tokColon, "Foo.pas: Syntax error: : expected.\r\nAt: ;"},
      {"x\r\n\tend;", tokSemicolon, "Foo.pas: Syntax error: ; expected.\r\nAt: < end;"},
      {"x 'a very long string literal that goes on'", tokIdentifier,
       "Foo.pas: Syntax error: identifier expected.\r\nAt:  'a very long string literal t..."},
  };
  Lexing lexing;
  for (const Row& row : rows) {
    auto lex = lexing.Lex(row.text, "Foo.pas");
    // NextToken first, so ExpectToken judges the token after x.
    lex->NextToken();
    try {
      lex->ExpectToken(row.kind);
      ADD_FAILURE() << "no error for " << row.text;
    } catch (const ESyntaxError& e) {
      EXPECT_EQ(std::string(e.what()), row.message);
    }
  }
}

TEST(DelphiLexAn, CheckTokenNamesEveryExpectedKindInOrder) {
  Lexing lexing;
  auto lex = lexing.Lex("42");
  try {
    // The expected kinds are named in the order of the token kinds, not in the order the set was
    // written, joined by " or ". Unlike ExpectToken, the reason has no closing period.
    lex->CheckToken(TTokenSet{tokString, tokIdentifier});
    ADD_FAILURE();
  } catch (const ESyntaxError& e) {
    EXPECT_EQ(std::string(e.what()), "Test.pas: Syntax error: identifier or string expected\r\nAt: 42");
  }
  try {
    lex->CheckToken(TTokenSet{tokEnd, tokSemicolon, tokRParen});
    ADD_FAILURE();
  } catch (const ESyntaxError& e) {
    EXPECT_EQ(std::string(e.what()), "Test.pas: Syntax error: ) or ; or end expected\r\nAt: 42");
  }
  lex->CheckToken(TTokenSet{tokNumber});
  EXPECT_EQ(lex->Token, tokNumber);  // a passing check does not move
}

TEST(DelphiLexAn, CheckTokenPassesAHintWordOnlyWhenSemicolonIsExpected) {
  Lexing lexing;
  auto lex = lexing.Lex("platform; x");
  // With only identifier accepted, "platform" counts as the identifier and stays current. Once
  // semicolon is in the set too, the hint word and its semicolon are passed to x.
  lex->CheckToken(TTokenSet{tokIdentifier});
  EXPECT_EQ(lex->TokenText, "platform");
  lex->CheckToken(TTokenSet{tokIdentifier, tokSemicolon});
  EXPECT_EQ(lex->TokenText, "x");
}

TEST(DelphiLexAn, ErrorFormatsItsArguments) {
  Lexing lexing;
  auto lex = lexing.Lex("\tx\ty");
  try {
    // Each %s or %d takes the next string argument in turn, and "%%" gives "%". The exception
    // carries the same context as Error: " x y", starting at the first tab.
    lex->ErrorFmt("Bad %s at %d (100%%)", {"thing", "7"});
    ADD_FAILURE();
  } catch (const ESyntaxError& e) {
    EXPECT_EQ(std::string(e.what()), "Test.pas: Bad thing at 7 (100%)\r\nAt:  x y");
  }
}

TEST(DelphiLexAn, ContextCutsAfterThirtyCharactersBeforeDroppingLineFeeds) {
  Lexing lexing;
  // The 30 characters are cut while the line feeds are still there, and only then are the line
  // feeds removed. Ten LFs and twenty letters make 30, so "abcdefghijklmnopqrst..." is left.
  auto lex = lexing.Lex("x\n\n\n\n\n\n\n\n\n\nabcdefghijklmnopqrstuvwxyz0123456789");
  lex->NextToken();
  EXPECT_EQ(lex->GetContext(), "abcdefghijklmnopqrst...");
  // Exactly 30 characters are shown in full, with no "...".
  auto exact = lexing.Lex("x abcdefghijklmnopqrstuvwxyz123");  // 30 characters from the blank
  exact->NextToken();
  EXPECT_EQ(exact->GetContext(), " abcdefghijklmnopqrstuvwxyz123");
}

// ---- Main file ---------------------------------------------------------------

TEST(DelphiLexAn, MainFileThatCannotBeReadRaisesOpenError) {
  std::vector<std::string> paths;
  TConditionalSymbols defines;
  const std::string missing = testing::TempDir() + "corvane-no-such-file.pas";
  try {
    // Given no text, this constructor opens the named file itself; a missing main file raises
    // ESourceNotOpened.
    TDelphiLexAn lex(missing, paths, defines, true);
    ADD_FAILURE();
  } catch (const ESourceNotOpened& e) {
    EXPECT_EQ(std::string(e.what()), "File " + missing + " coudn't be opened");
  }
  // A folder is there, but no source: it fails its own unit only.
  EXPECT_THROW(TDelphiLexAn(testing::TempDir(), paths, defines, true), EDelphiLexAn);
}

// ---- Conditional compilation ---------------------------------------------------

TEST(DelphiLexAn, DefineAndUndefChangeTheSharedList) {
  Lexing lexing;
  lexing.defines = {"OLD"};
  // Directive names match without case, and symbols are stored upper-cased and trimmed: " Debug "
  // becomes DEBUG. The list ends as DEBUG and X: X was defined twice and undefined once, OLD was
  // removed by "old", and undefining NOPE changed nothing.
  lexing.OutlineOf("{$define  Debug } {$DEFINE X}{$DEFINE X}{$UNDEF X} {$undef old} {$UNDEF NOPE}");
  EXPECT_EQ(lexing.defines, (std::vector<std::string>{"DEBUG", "X"}));
  // The next unit sees what the previous one defined.
  EXPECT_EQ(lexing.OutlineOf("{$IFDEF debug} a {$ENDIF} b"), "identifier(a) identifier(b)");
}

TEST(DelphiLexAn, ReadsOnlyTheActiveBranches) {
  struct Row { std::vector<std::string> defines; std::string text; std::string expected; };
  // With no symbol set, "FPC_FULLVERSION >= 30000" and "CompilerVersion >= 20.0" hold. A symbol
  // written NAME=value gives the name that value, so 20600 makes the first one false. declared()
  // of an unknown name is false.
  const Row rows[] = {
      {{"DEBUG"}, "{$IFDEF DEBUG} A {$ELSE} B {$ENDIF} C", "identifier(A) identifier(C)"},
      {{}, "{$IFDEF DEBUG} A {$ELSE} B {$ENDIF} C", "identifier(B) identifier(C)"},
      {{"DEBUG"}, "{$IFNDEF DEBUG} A {$ELSE} B {$ENDIF} C", "identifier(B) identifier(C)"},
      {{}, "{$IFNDEF DEBUG} A {$ELSE} B {$ENDIF} C", "identifier(A) identifier(C)"},
      {{"DEBUG"}, "{$ifdef debug} A {$endif}", "identifier(A)"},
      {{}, "{$IFDEF NOPE} {$IFDEF OTHER} A {$ENDIF} B {$ENDIF} C", "identifier(C)"},
      {{}, "{$IF SOMETHING} A {$ELSE} B {$IFEND} C", "identifier(B) identifier(C)"},
      {{"SOMETHING"}, "{$IF SOMETHING} A {$ELSE} B {$IFEND} C", "identifier(A) identifier(C)"},
      // $IF and $ELSEIF evaluate their conditions.
      {{"DEBUG"}, "{$IF DEFINED(DEBUG)} A {$ELSE} B {$IFEND}", "identifier(A)"},
      {{}, "{$IF defined(debug)} A {$ELSE} B {$IFEND}", "identifier(B)"},
      // A symbol spelled like the whole condition is defined: it holds too.
      {{"DEFINED(DEBUG)"}, "{$IF defined(debug)} A {$ELSE} B {$IFEND}", "identifier(A)"},
      {{"X"}, "{$IF defined(X) and not defined(Y)} A {$ELSE} B {$ENDIF}", "identifier(A)"},
      {{"Y"}, "{$IF defined(X) or (defined(Y) and not defined(Z))} A {$ELSE} B {$ENDIF}", "identifier(A)"},
      {{}, "{$IF FPC_FULLVERSION >= 30000} A {$ELSE} B {$ENDIF}", "identifier(A)"},
      {{"FPC_FULLVERSION=20600"}, "{$IF FPC_FULLVERSION >= 30000} A {$ELSE} B {$ENDIF}", "identifier(B)"},
      {{}, "{$IF CompilerVersion >= 20.0} A {$ELSE} B {$IFEND}", "identifier(A)"},
      {{}, "{$IF declared(TFoo)} A {$ELSE} B {$IFEND}", "identifier(B)"},
      {{}, "{$IF defined(A)} A {$ELSEIF FPC_VERSION = 3} B {$ELSE} C {$ENDIF}", "identifier(B)"},
      {{"C"}, "{$IF defined(A)} A {$ELSEIF defined(C)} B {$ELSE} C {$ENDIF} D", "identifier(B) identifier(D)"},
      // A text that is no condition is one symbol, looked up whole.
      {{"OPT R+"}, "{$IF OPT R+} A {$ELSE} B {$IFEND}", "identifier(A)"},
      // A macro definition defines its name; compiler information is no file.
      {{}, "{$define X := 1} {$IFDEF X} A {$ENDIF} {$I %DATE%} B", "identifier(A) identifier(B)"},
      // Blocks nest: the inner block does not decide the outer $ELSE.
      {{"A"}, "{$IFDEF A} {$IFDEF NOPE} {$ENDIF} x {$ELSE} y {$ENDIF} z",
       "identifier(x) identifier(z)"},
      {{"A", "B"}, "{$IFDEF A} {$IFDEF B} x {$ELSE} y {$ENDIF} {$ELSE} w {$ENDIF} z",
       "identifier(x) identifier(z)"},
      {{}, "{$IFDEF A} {$IFDEF B} x {$ELSE} y {$ENDIF} {$ELSE} w {$ENDIF} z",
       "identifier(w) identifier(z)"},
      // A $IF block ends at its $IFEND or at $ENDIF.
      {{"A"}, "{$IF A} x {$ELSE} y {$IFEND} {$ENDIF} z", "identifier(x) identifier(z)"},
      {{"A"}, "{$IF A} x {$ELSE} y {$ENDIF} z", "identifier(x) identifier(z)"},
      {{}, "{$IF NOPE} x {$ENDIF} y", "identifier(y)"},
      {{}, "{$IFDEF NOPE} {$IF X} a {$ENDIF} b {$ENDIF} c", "identifier(c)"},
      {{}, "{$IFDEF NOPE} {$IF X} a {$IFEND} b {$ENDIF} c", "identifier(c)"},
      // $IFEND closes $IFDEF, $IFNDEF and $IFOPT blocks as $ENDIF does, and
      // $ENDIF a $IF block: both compilers take either.
      {{}, "{$IFDEF NOPE} x {$IFEND} y {$ENDIF} z", "identifier(y) identifier(z)"},
      {{"A"}, "{$IFDEF A} x {$IFEND} y {$ELSE} w {$ENDIF} z",
       "identifier(x) identifier(y) identifier(w) identifier(z)"},
      {{"A"}, "{$IFDEF A} x {$ELSE} y {$IFEND} z", "identifier(x) identifier(z)"},
      {{"A"}, "{$IFNDEF A} x {$ELSE} y {$IFEND} z", "identifier(y) identifier(z)"},
      {{}, "{$IFOPT R+} x {$IFEND} z", "identifier(z)"},
      {{}, "{$IFDEF NOPE} {$IFDEF B} a {$IFEND} b {$IFEND} c", "identifier(c)"},
      {{}, "{$IFDEF NOPE} {$IF B} a {$ENDIF} b {$IFEND} c", "identifier(c)"},
      // The include guard of modern Delphi libraries: compilers without
      // {$IF} never see it, and old ones meet a deliberate error.
      {{"CONDITIONALEXPRESSIONS"},
       "{$IFDEF CONDITIONALEXPRESSIONS} {$IF CompilerVersion < 21.0} too old {$ELSE} ok {$IFEND} "
       "{$ELSE} none {$ENDIF} x",
       "identifier(ok) identifier(x)"},
      {{"CONDITIONALEXPRESSIONS"},
       "{$IFNDEF CONDITIONALEXPRESSIONS} none {$ENDIF} {$IF CompilerVersion >= 21.0} ok {$IFEND} x",
       "identifier(ok) identifier(x)"},
      // $IFOPT opens a block whose condition is false.
      {{}, "{$IFOPT R+} x {$ELSE} y {$ENDIF} z", "identifier(y) identifier(z)"},
      {{}, "{$IFOPT R+} {$IFDEF A} {$ENDIF} x {$ENDIF} z", "identifier(z)"},
      // $ELSEIF is the else branch with a condition of its own.
      {{"B"}, "{$IF NOPE} a {$ELSEIF B} b {$ELSE} c {$IFEND} d", "identifier(b) identifier(d)"},
      {{}, "{$IF NOPE} a {$ELSEIF B} b {$ELSE} c {$IFEND} d", "identifier(c) identifier(d)"},
      {{"A", "B"}, "{$IF A} a {$ELSEIF B} b {$ELSE} c {$IFEND} d", "identifier(a) identifier(d)"},
      {{"C"}, "{$IFDEF A} a {$ELSEIF B} b {$ELSEIF C} c {$ELSE} e {$ENDIF} d",
       "identifier(c) identifier(d)"},
      // Stray closing directives and unknown directives do nothing.
      {{}, "{$ELSE} a {$ENDIF} b {$IFEND} c {$ELSEIF X} d", "identifier(a) identifier(b) "
                                                            "identifier(c) identifier(d)"},
      {{}, "{$R *.res} {$WARNINGS OFF} (*$HINTS OFF*) x", "identifier(x)"},
      // A second $ELSE in a branch reached through $ELSE is passed over.
      {{}, "{$IFDEF NOPE} a {$ELSE} b {$ELSE} c {$ENDIF} d",
       "identifier(b) identifier(c) identifier(d)"},
      // $I+ and $I- are switches, and longer names starting with $I no includes.
      {{}, "{$I+} {$I-,R+} {$IOCHECKS ON} {$INLINE ON} {$INTERFACES CORBA} x", "identifier(x)"},
      {{}, "(*$IFDEF NOPE*) a (*$ENDIF*) b", "identifier(b)"},
  };
  for (const Row& row : rows) {
    // Every row gets a fresh Lexing, because some texts define symbols and the list is shared.
    Lexing lexing;
    lexing.defines = row.defines;
    EXPECT_EQ(lexing.OutlineOf(row.text), row.expected) << row.text;
  }
}

TEST(DelphiLexAn, IfComputesWithExact64BitIntegers) {
  struct Row { std::vector<std::string> defines; const char* condition; bool holds; };
  const Row rows[] = {
      // Doubles would make both sides equal.
      {{}, "$7FFFFFFFFFFFFFFF > $7FFFFFFFFFFFFFFE", true},
      {{}, "9223372036854775807 - 1 = 9223372036854775806", true},
      {{}, "$FFFFFFFFFFFFFFFF = -1", true},
      {{}, "4294967295 + 1 = 4294967296", true},
      {{}, "$7FFFFFFFFFFFFFFF + 1 < 0", true},
      {{}, "18446744073709551615 > 9223372036854775807", true},
      {{}, "$9E3779B97F4A7C15 div 2 = -3523014627193176565", true},
      {{}, "9007199254740993 = 9007199254740992", false},
      {{}, "7 / 2 = 3.5", true},
      {{"BIG=$7FFFFFFFFFFFFFFF"}, "BIG - 1 = 9223372036854775806", true},
      {{"NEG=-9223372036854775808"}, "NEG < -9223372036854775807", true},
  };
  // $IF works in exact 64-bit integers. $7FFFFFFFFFFFFFFF + 1 wraps below zero, and
  // 9007199254740993 stays apart from ...992, which doubles could not hold apart. "/" still gives
  // a real number, 3.5. A symbol's value after "=" takes part in the sums as well.
  for (const Row& row : rows) {
    Lexing lexing;
    lexing.defines = row.defines;
    const std::string text = std::string("{$IF ") + row.condition + "} yes {$ELSE} no {$ENDIF}";
    EXPECT_EQ(lexing.OutlineOf(text), row.holds ? "identifier(yes)" : "identifier(no)") << row.condition;
  }
}

TEST(DelphiLexAn, MacPasConditionalsAndCompileTimeVariables) {
  // $SETC sets a compile-time variable to the value of an expression. $IFC, $ELIFC, $ELSEC and
  // $ENDC form blocks. "defined X" and "undefined X" need no parentheses, and the symbol "CPU X"
  // makes $IFCPU X true.
  struct Row { std::vector<std::string> defines; std::string text; std::string expected; };
  const Row rows[] = {
      {{}, "{$SETC MAC := TRUE} {$IFC MAC} a {$ELSEC} b {$ENDC} c", "identifier(a) identifier(c)"},
      // A variable set to FALSE is defined, and false.
      {{}, "{$setc MAC := FALSE} {$ifc MAC} a {$elsec} b {$endc} {$ifc defined MAC} c {$endc}",
       "identifier(b) identifier(c)"},
      {{}, "{$SETC N := 2 + 3} {$IFC N = 5} a {$ENDC}", "identifier(a)"},
      {{}, "{$SETC A := TRUE} {$SETC B := A and not defined C} {$IFC B} a {$ENDC}", "identifier(a)"},
      {{"X"}, "{$IFC not defined X or not X} a {$ELSEC} b {$ENDC}", "identifier(b)"},
      {{}, "{$IFC undefined X} a {$ENDC}", "identifier(a)"},
      {{}, "{$IFC NOPE} a {$ELIFC TRUE} b {$ELSEC} c {$ENDC} d", "identifier(b) identifier(d)"},
      // Blocks nest with the other conditionals; $IFCPU is no $IFC.
      {{}, "{$IFC NOPE} {$IFDEF A} a {$ENDIF} b {$ENDC} c", "identifier(c)"},
      {{}, "{$IFDEF NOPE} {$IFC A} a {$ENDC} b {$ENDIF} c", "identifier(c)"},
      {{"CPU X"}, "{$IFCPU X} a {$ENDIF}", "identifier(a)"},
      // Inactive text sets nothing.
      {{}, "{$IFC FALSE} {$SETC Y := 1} {$ENDC} {$IFC defined Y} a {$ENDC} b", "identifier(b)"},
  };
  for (const Row& row : rows) {
    Lexing lexing;
    lexing.defines = row.defines;
    EXPECT_EQ(lexing.OutlineOf(row.text), row.expected) << row.text;
  }
}

TEST(DelphiLexAn, BraceCommentsNestInTheFreePascalModes) {
  // Without a mode directive, the first "}" closes a brace comment, so "c }" is read as an
  // identifier and an unknown symbol. OBJFPC or FPC mode makes braces nest, and DELPHI ends that
  // again. A mode in a skipped branch has no effect, but text after a mode is skipped in that
  // mode.
  const OutlineRow rows[] = {
      {"{ a { b } c } x", "identifier(c) unknown symbol identifier(x)"},
      {"{$MODE OBJFPC} { a { b } c } x", "identifier(x)"},
      {"{$mode objfpc}{$H+} { a { b } c } x", "identifier(x)"},
      {"{$Mode Fpc} { a { b } c } x", "identifier(x)"},
      {"{$MODE OBJFPC} {$MODE DELPHI} { a { b } c } x", "identifier(c) unknown symbol identifier(x)"},
      {"{$MODE OBJFPC} {$MODESWITCH OUT} { { } } x", "identifier(x)"},
      {"{$MODE OBJFPC} (* { *) x", "identifier(x)"},
      // Inactive text is read in the mode too; a mode in it changes nothing.
      {"{$MODE OBJFPC} {$IFDEF NOPE} { {$ENDIF} } {$ENDIF} x", "identifier(x)"},
      {"{$IFDEF NOPE} {$MODE OBJFPC} {$ENDIF} { a { b } c } x", "identifier(c) unknown symbol identifier(x)"},
      // An unclosed comment runs to the end.
      {"{$MODE OBJFPC} x { { }", "identifier(x)"},
  };
  Lexing lexing;
  for (const OutlineRow& row : rows) EXPECT_EQ(lexing.OutlineOf(row.text), row.expected) << row.text;
}

TEST(DelphiLexAn, SkippedTextExecutesNoDirectiveButKeepsDocumentation) {
  Lexing lexing;
  // In skipped text the $DEFINE is not applied and nowhere.inc is never opened, yet the
  // documentation comment stays pending for x, at any depth of skipping.
  auto lex = lexing.Lex("{$IFDEF NOPE} {$DEFINE Y} {$I nowhere.inc} {* doc} {$ENDIF} x");
  EXPECT_TRUE(lexing.defines.empty());
  EXPECT_EQ(lex->TokenText, "x");
  EXPECT_EQ(lex->PendingComment, "* doc");
  auto nested = lexing.Lex("{$IFDEF NOPE} {$IFDEF A} {* inner} {$ENDIF} {$ENDIF} x");
  EXPECT_EQ(nested->PendingComment, "* inner");
}

TEST(DelphiLexAn, UnclosedInactiveBlockExpectsADirective) {
  // If the text ends while a branch is skipped, an ESyntaxError says "{$" was expected. The
  // context is what is left of the text: empty at the end, "<" where a CRLF remains. An $ENDIF
  // inside a (* *) comment closes nothing.
  const OutlineRow rows[] = {
      {"x {$IFDEF NOPE} A", "Test.pas: Syntax error: {$ expected\r\nAt: "},
      {"x {$IFDEF NOPE} {$IFDEF B} A {$ENDIF}\r\n", "Test.pas: Syntax error: {$ expected\r\nAt: <"},
      {"x {$IF NOPE} A (* {$ENDIF} *)", "Test.pas: Syntax error: {$ expected\r\nAt: "},
      {"x {$IFDEF X} A {$ELSE} B", "Test.pas: Syntax error: {$ expected\r\nAt: "},
      {"x {$IF X} A {$ELSE} B {$IFDEF X}", "Test.pas: Syntax error: {$ expected\r\nAt: "},
  };
  Lexing lexing;
  // With X defined, the $ELSE branches in the last two rows are the skipped ones, and the final
  // row leaves a new $IFDEF open.
  lexing.defines = {"X"};
  for (const OutlineRow& row : rows)
    EXPECT_EQ(lexing.ErrorOf<ESyntaxError>(row.text), row.expected) << row.text;
}

TEST(DelphiLexAn, DeeplyNestedBlocksNeedNoDeepRecursion) {
  // The skipped text opens two blocks per step, $IFDEF then $IF, closed by $IFEND then $ENDIF, for
  // 200000 open blocks at the deepest point. The active text opens 100000 $IFDEF A blocks that are
  // all read.
  constexpr int kDepth = 100000;
  std::string inactive, active;
  for (int i = 0; i < kDepth; ++i) {
    inactive += "{$IFDEF NOPE}{$IF X}";
    active += "{$IFDEF A}";
  }
  inactive += "x";
  active += "y";
  for (int i = 0; i < kDepth; ++i) {
    inactive += "{$IFEND}{$ENDIF}";
    active += "{$ENDIF}";
  }
  Lexing lexing;
  lexing.defines = {"A"};
  EXPECT_EQ(lexing.OutlineOf(inactive + " z"), "identifier(z)");
  EXPECT_EQ(lexing.OutlineOf(active + " z"), "identifier(y) identifier(z)");
  // The first half stops inside the opening directives, with every block still open, so the text
  // ends inside a skipped branch.
  EXPECT_EQ(lexing.ErrorOf<ESyntaxError>(inactive.substr(0, inactive.size() / 2)),
            "Test.pas: Syntax error: {$ expected\r\nAt: ");
}

// ---- Saved states --------------------------------------------------------------

TEST(DelphiLexAn, RestoreStateGoesBackOneTokenExactly) {
  Lexing lexing;
  auto lex = lexing.Lex("a {* doc} b c");
  // The state taken at a also undoes the documentation comment read ahead with b, so
  // PendingComment is empty again after the restore.
  const TDelphiLexAnState state = lex->SaveState();
  lex->NextToken();
  EXPECT_EQ(lex->TokenText, "b");
  EXPECT_EQ(lex->PendingComment, "* doc");
  lex->RestoreState(state);
  EXPECT_EQ(lex->Token, tokIdentifier);
  EXPECT_EQ(lex->TokenText, "a");
  EXPECT_EQ(lex->PendingComment, "");
  EXPECT_EQ(Outline(*lex), "identifier(a) identifier(b) identifier(c)");
}

TEST(DelphiLexAn, RestoreStateUndoesDirectivesReadAhead) {
  Lexing lexing;
  lexing.defines = {"Z", "A"};
  auto lex = lexing.Lex("x {$DEFINE Y} {$UNDEF Z} {$IFDEF A} y {$ENDIF} {$ELSE} q {$ENDIF} r");
  const TDelphiLexAnState state = lex->SaveState();
  lex->NextToken();
  // NextToken from x reads the directives up to y, which defines Y and removes Z. RestoreState
  // puts the shared list back as it was saved.
  EXPECT_EQ(lexing.defines, (std::vector<std::string>{"A", "Y"}));
  lex->RestoreState(state);
  EXPECT_EQ(lexing.defines, (std::vector<std::string>{"Z", "A"}));
  // Reading ahead again and going back once more checks that reading after a restore starts from
  // the restored list, not from the one left by the read-ahead.
  lex->NextToken();
  lex->RestoreState(state);
  // Read once more from x: no second Y, and the $IFDEF block is open once,
  // so the stray $ELSE after it is no else branch.
  EXPECT_EQ(Outline(*lex), "identifier(x) identifier(y) identifier(q) identifier(r)");
  EXPECT_EQ(lexing.defines, (std::vector<std::string>{"A", "Y"}));
}

// ---- Robustness ----------------------------------------------------------------

TEST(DelphiLexAn, HandlesTenMegabytesOnOneLine) {
  // Three texts of 10 MB: one identifier, one unterminated string, and pairs of "a+".
  constexpr std::size_t kSize = 10 * 1024 * 1024;
  Lexing lexing;
  auto identifier = lexing.Lex(std::string(kSize, 'a'));
  EXPECT_EQ(identifier->TokenText.size(), kSize);
  // The context of a very long token still stops at 30 characters and "...".
  EXPECT_EQ(identifier->GetContext(), std::string(30, 'a') + "...");
  auto unterminated = lexing.Lex("x '" + std::string(kSize, 'b'));
  unterminated->NextToken();
  // kSize + 1 is the opening quote plus every b: an unterminated literal runs to the end of the
  // text.
  EXPECT_EQ(unterminated->TokenText.size(), kSize + 1);
  std::string many;
  many.reserve(kSize);
  while (many.size() < kSize) many += "a+";
  auto tokens = lexing.Lex(many);
  std::size_t count = 0;
  while (tokens->Token != tokEndOfInput) {
    ++count;
    tokens->NextToken();
  }
  // Each two-byte "a+" pair gives two tokens, so the count of tokens equals the count of bytes.
  EXPECT_EQ(count, kSize);
}

TEST(DelphiLexAn, AnyBytesGiveTokensOrTheDocumentedErrors) {
  // Bytes that start or end tokens, and whole conditional directives.
  const std::string singles = std::string("{}()*$'#./\\:;<>=@^&+-_,[]eE09aZ \t\r\n\x80\xFF") + '\0';
  const char* const directives[] = {"{$IFDEF X}", "{$ELSE}",     "{$ENDIF}",   "{$IF Y}",
                                    "{$IFEND}",   "{$ELSEIF X}", "{$DEFINE Q}", "{$IFOPT R+}"};
  // The fixed seed produces the same 3000 texts on every run.
  std::mt19937 random(12345);
  Lexing lexing;
  lexing.defines = {"X"};
  // The symbol list is shared across rounds, so a {$DEFINE Q} in one text stays in force for the
  // texts after it.
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 64);
    for (int i = 0; i < length; ++i) {
      // Seven picks in ten take a byte from singles, two take a whole directive, and one takes any
      // byte from 0 to 255.
      const unsigned pick = random() % 10;
      if (pick < 7) {
        text += singles[random() % singles.size()];
      } else if (pick < 9) {
        text += directives[random() % std::size(directives)];
      } else {
        text += static_cast<char>(random() % 256);
      }
    }
    // Only the lexer's three exception types are allowed. Any other exception, a crash, or 10000
    // tokens without an end fails the round.
    try {
      auto lex = lexing.Lex(text);
      int guard = 0;
      while (lex->Token != tokEndOfInput && ++guard < 10000) lex->NextToken();
      EXPECT_LT(guard, 10000) << "no end for: " << text;
    } catch (const ESyntaxError&) {
    } catch (const EConvertError&) {
    } catch (const EDelphiLexAn&) {
    }
  }
}

// ---- Include files -------------------------------------------------------------

class DelphiLexAnInclude : public ::testing::Test {
 protected:
  // mkdtemp makes a folder with a unique name for each test. The working directory is saved
  // because some tests change it. TearDown sets it back before it removes the folder.
  void SetUp() override {
    std::string pattern = testing::TempDir() + "corvane-lexer-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern + "/";
    saved_cwd_ = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(saved_cwd_);
    fs::remove_all(root_);
  }

  // The parent folders are created first, and binary mode writes CR and NUL bytes exactly as
  // given.
  void Write(const std::string& name, const std::string& text) {
    const fs::path path = root_ + name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  std::unique_ptr<TDelphiLexAn> Open(const std::string& name) {
    // Every file lexer shares the fixture's include paths and symbol list, and opens root_ + name
    // itself.
    return std::make_unique<TDelphiLexAn>(root_ + name, include_paths_, defines_, true);
  }
  std::string OutlineOf(const std::string& name) { return Outline(*Open(name)); }
  template <typename E>
  std::string ErrorOf(const std::string& name) {
    try {
      Outline(*Open(name));
    } catch (const E& e) {
      return e.what();
    }
    return "<no error>";
  }

  std::string root_;
  fs::path saved_cwd_;
  std::vector<std::string> include_paths_;
  TConditionalSymbols defines_;
};

TEST_F(DelphiLexAnInclude, SplicesTheIncludedTokensInAtTheDirective) {
  Write("src/main.pas", "a {$I defs.inc} c {$INCLUDE defs.inc} d");
  Write("src/defs.inc", "b");
  auto lex = Open("src/main.pas");
  EXPECT_EQ(lex->TokenText, "a");
  lex->NextToken();
  EXPECT_EQ(lex->TokenText, "b");
  // FileName and NestLevel follow the file the current token comes from: defs.inc at level 1, then
  // main.pas at level 0 again.
  EXPECT_EQ(lex->FileName, root_ + "src/defs.inc");
  EXPECT_EQ(lex->NestLevel(), 1);
  lex->NextToken();
  EXPECT_EQ(lex->TokenText, "c");
  EXPECT_EQ(lex->FileName, root_ + "src/main.pas");
  EXPECT_EQ(lex->NestLevel(), 0);
  // $INCLUDE works like $I, so the second directive brings in b once more.
  EXPECT_EQ(Outline(*lex), "identifier(c) identifier(b) identifier(d)");
}

// An include file's text goes once its include has ended, unless a saved
// state can still come back into it: restoring such a state after the
// includes ended must read the same tokens again from live text.
TEST_F(DelphiLexAnInclude, SavedStatesKeepTheTextsOfEndedIncludes) {
  Write("src/main.pas", "a {$I outer.inc} e {$I outer.inc} f");
  Write("src/outer.inc", "b {$I inner.inc} d");
  Write("src/inner.inc", "c1 c2");
  const struct {
    const char* saved_at;  // the token current when the state is saved
    int nest_level;
    const char* after_restore;
  } cases[] = {
      {"c1", 2, "identifier(c1) identifier(c2) identifier(d) identifier(e) identifier(b) identifier(c1) "
                "identifier(c2) identifier(d) identifier(f)"},
      {"c2", 2, "identifier(c2) identifier(d) identifier(e) identifier(b) identifier(c1) identifier(c2) "
                "identifier(d) identifier(f)"},
      {"d", 1, "identifier(d) identifier(e) identifier(b) identifier(c1) identifier(c2) identifier(d) "
               "identifier(f)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved_at);
    // The state is saved at the named token, inside inner.inc for c1 and c2 and inside outer.inc
    // for d.
    auto lex = Open("src/main.pas");
    while (lex->TokenText != c.saved_at) lex->NextToken();
    const TDelphiLexAnState state = lex->SaveState();
    // Past the end of both includes, into the second include of the same
    // files, and to the end.
    while (lex->Token != tokEndOfInput) lex->NextToken();
    // Restoring twice checks that reading after the first restore does not use up the saved
    // include texts.
    for (int round = 0; round < 2; ++round) {
      lex->RestoreState(state);
      EXPECT_EQ(lex->NestLevel(), c.nest_level);
      EXPECT_EQ(lex->FileName, root_ + (c.nest_level == 2 ? "src/inner.inc" : "src/outer.inc"));
      EXPECT_EQ(Outline(*lex), c.after_restore);
    }
  }
}

TEST_F(DelphiLexAnInclude, SearchesBesideTheIncluderThenIncludeDirectoriesThenWorkingDirectory) {
  Write("src/main.pas", "{$I x.inc}");
  Write("src/X.INC", "beside");
  Write("inc1/x.inc", "first");
  Write("inc2/X.Inc", "second");
  Write("X.INC", "working");
  // inc1 is given with a trailing slash and inc2 without one; both work. Each step removes the
  // file found before it, so the search goes on to the next place. The names match whatever their
  // case.
  include_paths_ = {root_ + "inc1/", root_ + "inc2"};
  fs::current_path(root_);
  const struct { const char* remove; const char* expected; } steps[] = {
      {nullptr, "identifier(beside)"},
      {"src/X.INC", "identifier(first)"},
      {"inc1/x.inc", "identifier(second)"},
      {"inc2/X.Inc", "identifier(working)"},
  };
  for (const auto& step : steps) {
    if (step.remove) fs::remove(root_ + step.remove);
    EXPECT_EQ(OutlineOf("src/main.pas"), step.expected);
  }
}

TEST_F(DelphiLexAnInclude, MatchesEveryComponentIgnoringCaseAndReadsBackslashes) {
  // Backslashes are read as separators, and each component, ".." included, is matched without
  // case: "Sub\Deeper\Defs.Inc" finds sub/deeper/defs.inc.
  Write("src/main.pas", "{$I Sub\\Deeper\\Defs.Inc} {$I ..\\Other\\o.inc}");
  Write("src/sub/deeper/defs.inc", "a");
  Write("other/O.inc", "b");
  EXPECT_EQ(OutlineOf("src/main.pas"), "identifier(a) identifier(b)");
}

TEST_F(DelphiLexAnInclude, OpensAbsoluteNamesWithoutSearching) {
  Write("abs/x.inc", "absolute");
  Write("src/abs/x.inc", "relative");
  // An absolute name is opened as written, so the same relative path under src/abs is not used.
  Write("src/main.pas", "{$I " + root_ + "abs/x.inc}");
  EXPECT_EQ(OutlineOf("src/main.pas"), "identifier(absolute)");
}

TEST_F(DelphiLexAnInclude, ReportsTheUpperCasedNameWhenNothingIsFound) {
  fs::current_path(root_);
  fs::create_directories(root_ + "src/dir.inc");
  fs::create_directories(root_ + "DIR.INC");
  // The message shows the name upper-cased, with backslashes turned into slashes.
  const struct { const char* text; const char* message; } rows[] = {
      {"{$I missing.inc}", "File MISSING.INC coudn't be opened"},
      {"{$I ..\\nowhere\\x.inc}", "File ../NOWHERE/X.INC coudn't be opened"},
      // Folders are passed over in the search; the bare name left is one.
      {"{$I dir.inc}", "File DIR.INC is not a regular file"},
      {"{$I +}", "File + coudn't be opened"},
  };
  for (const auto& row : rows) {
    Write("src/main.pas", std::string("x ") + row.text);
    // Each message starts with the path of the file that holds the directive.
    EXPECT_EQ(ErrorOf<EDelphiLexAn>("src/main.pas"), root_ + "src/main.pas: " + row.message) << row.text;
  }
  // Raised while the first token is read, it leaves the constructor.
  Write("src/main.pas", "{$I missing.inc} x");
  EXPECT_THROW(Open("src/main.pas"), EDelphiLexAn);
}

// A pipe or a folder where a source is expected fails that file with a
// message that says so; reading a pipe would wait for ever.
TEST_F(DelphiLexAnInclude, RefusesWhatIsNoRegularFile) {
  Write("src/main.pas", "x {$I pipe.inc}");
  // mkfifo makes named pipes, both as a main file and as an include; TearDown removes them with
  // the folder.
  ASSERT_EQ(mkfifo((root_ + "pipe.pas").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((root_ + "src/pipe.inc").c_str(), 0600), 0);
  fs::create_directories(root_ + "folder.pas");
  EXPECT_EQ(ErrorOf<EDelphiLexAn>("src/main.pas"),
            root_ + "src/main.pas: File " + root_ + "src/pipe.inc is not a regular file");
  // Not ESourceNotOpened: the file is there, the run goes on with the next.
  for (const char* name : {"pipe.pas", "folder.pas"}) {
    try {
      Open(name);
      ADD_FAILURE() << name;
    } catch (const ESourceNotOpened&) {
      ADD_FAILURE() << name << " ends the run";
    } catch (const EDelphiLexAn& e) {
      EXPECT_EQ(std::string(e.what()), root_ + name + ": File " + root_ + name + " is not a regular file");
    }
  }
}

TEST_F(DelphiLexAnInclude, ReadsUtf16SourcesAsTheirUtf8) {
  // A BOM comes first, then each ASCII character with a zero byte before or after it, as the byte
  // order needs.
  const auto utf16 = [](std::string_view text, bool big_endian) {
    std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : text) {
      out += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return out;
  };
  Write("src/main.pas", utf16("a {$I wide.inc} c", false));
  // The two extra bytes are U+00E9 in big-endian order, which must come out as the UTF-8 bytes C3
  // A9.
  Write("src/wide.inc", utf16("b", true) + std::string("\x00\xE9", 2));
  EXPECT_EQ(OutlineOf("src/main.pas"), "identifier(a) identifier(b\xC3\xA9) identifier(c)");
}

TEST_F(DelphiLexAnInclude, StopsAFileThatIncludesItself) {
  std::string many;
  // self.inc includes itself 100000 times, yet only the first attempt is needed to raise the
  // error.
  for (int i = 0; i < 100000; ++i) many += "{$I self.inc}";
  Write("src/self.inc", "x " + many);
  Write("src/a.inc", "{$I b.inc}");
  Write("src/b.inc", "{$I A.inc}");
  Write("src/main.pas", "unit {$I main.pas}");
  // Through the link, src/loop/alias.inc is the same file as src/alias.inc under another path, and
  // it is still caught. The message shows the path as written.
  fs::create_directory_symlink(root_ + "src", root_ + "src/loop");
  Write("src/alias.inc", "{$I loop/alias.inc}");
  // The message names the file being read and the file it tried to include. The a.inc and b.inc
  // loop is found in b.inc when it includes "A.inc", matched despite the case.
  const struct { const char* text; std::string message; } rows[] = {
      {"{$I self.inc}", root_ + "src/self.inc: File " + root_ + "src/self.inc includes itself"},
      {"{$I a.inc}", root_ + "src/b.inc: File " + root_ + "src/a.inc includes itself"},
      {"{$I alias.inc}", root_ + "src/alias.inc: File " + root_ + "src/loop/alias.inc includes itself"},
  };
  for (const auto& row : rows) {
    Write("src/unit.pas", std::string("x ") + row.text);
    EXPECT_EQ(ErrorOf<EDelphiLexAn>("src/unit.pas"), row.message) << row.text;
  }
  // A main file that includes itself is caught in the same way.
  EXPECT_EQ(ErrorOf<EDelphiLexAn>("src/main.pas"), root_ + "src/main.pas: File " + root_ + "src/main.pas includes itself");
}

// An error names the file being read when it happens, the innermost of an
// include chain, and the place of the token (or directive) at fault there.
TEST_F(DelphiLexAnInclude, AnErrorNamesTheInnermostFileAndItsPlace) {
  Write("src/one.inc", "a\n  {$I two.inc}");
  Write("src/two.inc", "\n\n\tb {$I three.inc}");
  struct Row {
    std::string three;
    std::string place;
    std::string reason;
  };
  const Row rows[] = {
      {"c\n   {$I missing.inc}", "three.inc(2,4)", "File MISSING.INC coudn't be opened"},
      {"c 99999999999999999999", "three.inc(1,3)", "'99999999999999999999' is not a valid integer value"},
      // Read to the end of the main file: the place is past its last character.
      {"{$IFDEF NOPE} c", "main.pas(3,4)", "Syntax error: {$ expected"},
  };
  for (const Row& row : rows) {
    Write("src/three.inc", row.three);
    Write("src/main.pas", "x {$I one.inc}\n\ny  ");
    try {
      Outline(*Open("src/main.pas"));
      ADD_FAILURE() << "no error: " << row.three;
    } catch (const ESourceError& e) {
      const SourcePosition& at = e.Place();
      EXPECT_EQ(at.File.substr(root_.size() + 4) + "(" + std::to_string(at.Line) + "," + std::to_string(at.Column) + ")",
                row.place)
          << row.three;
      EXPECT_EQ(e.Reason(), row.reason) << row.three;
    }
  }
}

TEST_F(DelphiLexAnInclude, ReadsAFileIncludedManyTimesOverAndLimitsTheNesting) {
  std::string many;
  // 10000 includes of one.inc each give one x.
  for (int i = 0; i < 10000; ++i) many += "{$I one.inc}";
  Write("src/one.inc", "x");
  Write("src/many.pas", many);
  auto lex = Open("src/many.pas");
  int count = 0;
  for (; lex->Token != tokEndOfInput; lex->NextToken()) ++count;
  EXPECT_EQ(count, 10000);

  // f0 through f299 form a chain in which each file includes the next. chain.pas is level 0, so
  // f255 is at level 256, and including f256 is refused.
  for (int i = 0; i < 300; ++i) Write("src/f" + std::to_string(i) + ".inc", "{$I f" + std::to_string(i + 1) + ".inc}");
  Write("src/chain.pas", "{$I f0.inc}");
  EXPECT_EQ(ErrorOf<EDelphiLexAn>("src/chain.pas"),
            root_ + "src/f255.inc: Include file " + root_ + "src/f256.inc is nested more than 256 levels deep");
}

TEST_F(DelphiLexAnInclude, SkipsAByteOrderMarkAtTheStartOfEachFile) {
  // The BOM is skipped at the start of each file, not only the main one.
  Write("src/main.pas", "\xEF\xBB\xBFunit {$I bom.inc} c");
  Write("src/bom.inc", "\xEF\xBB\xBF" "b");
  EXPECT_EQ(OutlineOf("src/main.pas"), "unit identifier(b) identifier(c)");
}

TEST_F(DelphiLexAnInclude, EndOfAnIncludedTextResumesAfterTheDirective) {
  Write("src/empty.inc", "");
  Write("src/open.inc", "{ never closed");
  Write("src/nul.inc", std::string("b\0ignored", 9));
  Write("src/cond.inc", "{$IFDEF NOPE} a");
  // Every kind of ending in an included text returns to the includer after the directive: an empty
  // file, an unclosed comment, a NUL, or a skipped branch left open. The $IFDEF NOPE opened in
  // cond.inc goes on in main.pas up to its $ENDIF, so "skipped" is never read. missing.inc, inside
  // a skipped branch, is never opened.
  Write("src/main.pas",
        "a {$I empty.inc} {$I open.inc} {$I nul.inc} {$IFDEF NOPE}{$I missing.inc}{$ENDIF} "
        "{$I cond.inc} skipped {$ENDIF} c {$I empty.inc}");
  EXPECT_EQ(OutlineOf("src/main.pas"), "identifier(a) identifier(b) identifier(c)");
}

TEST_F(DelphiLexAnInclude, ErrorsNameTheFileBeingRead) {
  Write("src/main.pas", "a {$I inc.inc} c");
  Write("src/inc.inc", "\tb");
  auto lex = Open("src/main.pas");
  lex->NextToken();
  try {
    // Error uses the file of the current token and its context: inside inc.inc the context is "
    // b", from the tab.
    lex->Error("Boom.");
    ADD_FAILURE();
  } catch (const ESyntaxError& e) {
    EXPECT_EQ(std::string(e.what()), root_ + "src/inc.inc: Boom.\r\nAt:  b");
  }
  lex->NextToken();
  try {
    lex->Error("Boom.");
    ADD_FAILURE();
  } catch (const ESyntaxError& e) {
    EXPECT_EQ(std::string(e.what()), root_ + "src/main.pas: Boom.\r\nAt:  c");
  }
}

TEST_F(DelphiLexAnInclude, RestoreStateCrossesIncludeBoundaries) {
  Write("src/main.pas", "a {$I inc.inc} c");
  Write("src/inc.inc", "b");
  auto lex = Open("src/main.pas");
  // The state saved at a in main.pas is restored after the lexer has entered inc.inc, and then
  // again after the lexer has left inc.inc.
  const TDelphiLexAnState before = lex->SaveState();
  lex->NextToken();
  EXPECT_EQ(lex->NestLevel(), 1);
  lex->RestoreState(before);
  EXPECT_EQ(lex->NestLevel(), 0);
  EXPECT_EQ(lex->FileName, root_ + "src/main.pas");
  lex->NextToken();
  // The state saved at b inside inc.inc is restored after the lexer has gone back to main.pas,
  // which returns it to level 1.
  const TDelphiLexAnState inside = lex->SaveState();
  lex->NextToken();
  EXPECT_EQ(lex->TokenText, "c");
  lex->RestoreState(inside);
  EXPECT_EQ(lex->TokenText, "b");
  EXPECT_EQ(lex->NestLevel(), 1);
  EXPECT_EQ(lex->FileName, root_ + "src/inc.inc");
  EXPECT_EQ(Outline(*lex), "identifier(b) identifier(c)");
  lex->RestoreState(before);
  EXPECT_EQ(Outline(*lex), "identifier(a) identifier(b) identifier(c)");
}
