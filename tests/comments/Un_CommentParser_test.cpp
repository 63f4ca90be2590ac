/*
 * Tests the comment parser on whole comments and on its parts. Most tests feed rows of raw text to
 * ParseComment, render the result with Show into a one-line outline, and compare that outline with
 * the expected string. The raw text is either a classic "*" comment with "@" tags or a "///"
 * block, which takes XML doc tags or a lenient tag syntax. Other tests drive the symbol reader,
 * the tag look-up and TTextList directly. The last groups check invariants over random input and
 * check that megabyte-sized or deeply nested input parses in one pass.
 */
#include "comments/Un_CommentParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/comment_outline.h"

namespace {

// Default options and no notes; the rows show that a comment with no content renders as "none".
std::string Parse(std::string_view raw) { return Show(TCommentParser::ParseComment(raw).get()); }

// One raw comment and the outline expected from it.
struct Row {
  const char* raw;
  const char* expected;
};

// Each failure prints the raw text, so the failing row can be found in a long table.
void CheckRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) EXPECT_EQ(Parse(row.raw), row.expected) << "raw: " << row.raw;
}

// The same as CheckRows but with explicit options; nullptr means no notes are collected.
void CheckRowsWith(const TCommentOptions& options, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    EXPECT_EQ(Show(TCommentParser::ParseComment(row.raw, options, nullptr).get()), row.expected) << "raw: " << row.raw;
  }
}

// The "@" words a lenient reading notes, each with how often it came before.
std::string Suspects(std::string_view raw, const TCommentOptions& options = {}) {
  // Each noted word's Earlier counts the same word noted before it, so "@returns one\n @returns
  // two" gives "@returns#0 @returns#1".
  TCommentNotes notes;
  TCommentParser::ParseComment(raw, options, &notes);
  std::string out;
  for (const TSuspectTag& suspect : notes.SuspectTags) {
    out += (out.empty() ? "" : " ") + suspect.Word + "#" + std::to_string(suspect.Earlier);
  }
  return out;
}

}  // namespace

// An unknown tag drops its own word, and the text after it starts a new item with a leading blank
// ("keep", " word"). Quotes are removed but keep "@", "(" and "," as plain text.
TEST(CommentParser, ReadsEveryRowOfTheCommentSyntax) {
  CheckRows({
      {"* Adds two numbers.", "Description='Adds two numbers.'"},
      {"* @author Jan Novak", "Author='Jan Novak'"},
      {"* @version 1.0", "Version='1.0'"},
      {"* @copyright (c) 2003 Someone", "Copyright='(c) 2003 Someone'"},
      {"* @raises EConvertError when the text is no number",
       "Raises 'EConvertError'='when the text is no number'"},
      {"* @param A the first value", "Param 'A'='the first value'"},
      {"* @return the sum", "Return='the sum'"},
      {"* @note Not thread-safe.", "Note='Not thread-safe.'"},
      {"* See @see(TFoo.Bar, the Bar method) for details",
       "Description='See' see(TFoo.Bar,'the Bar method') ' for details'"},
      {"* Visit @link(http://example.com/a.html) now",
       "Description='Visit' link(http://example.com/a.html) ' now'"},
      {"* one@br two @tab three", "Description='one' br ' two' tab ' three'"},
      {"* keep @UNKNOWNTAG word", "Description='keep' ' word'"},
      {"* a \"x @y, (z)\" b", "Description='a x @y, (z) b'"},
  });
}

TEST(CommentParser, CombinesSectionsInOrder) {
  CheckRows({
      {"* Returns the sum. @param A first value @param B second value @return the sum",
       "Description='Returns the sum.' | Param 'A'='first value' | Param 'B'='second value' | "
       "Return='the sum'"},
      {"* @author A @author B @return r1 @return r2",
       "Author='A' | Author='B' | Return='r1' | Return='r2'"},
      {"* @raises E1 one @param P p @raises E2 two",
       "Raises 'E1'='one' | Raises 'E2'='two' | Param 'P'='p'"},
      {"* @note first @note second", "Note='second'"},
      {"* @version 1 @version 2 @copyright a @copyright b", "Version='2' | Copyright='b'"},
      // Section tags and names keep their spelling; tag words ignore case.
      {"* @Param aValue x @RETURN y @NoTe z", "Param 'aValue'='x' | Return='y' | Note='z'"},
      {"* @param \"A B\" quoted name", "Param 'A B'='quoted name'"},
      {"* d @version 2", "Description='d' | Version='2'"},
  });
}

// A section tag with no text gets a none entry, and a bare "@param" gets an empty name. A note
// with no text clears the note, and "@note n @note" ends with nothing at all, so the whole comment
// is none.
TEST(CommentParser, SectionsWithoutTextGetNoneEntries) {
  CheckRows({
      {"* text @return", "Description='text' | Return=none"},
      {"* @param", "Param ''=none"},
      {"* @param A", "Param 'A'=none"},
      {"* @raises E @param A", "Raises 'E'=none | Param 'A'=none"},
      {"* @author @author B", "Author=none | Author='B'"},
      {"* @note", "none"},
      {"* @note n @note", "none"},
      {"* @version", "none"},
      {"* @param A x @return", "Param 'A'='x' | Return=none"},
  });
}

TEST(CommentParser, DropsRunningTextAfterVersionAndCopyright) {
  CheckRows({
      {"* @version 1.0 @br dropped @link(x) @param A x", "Version='1.0' | Param 'A'='x'"},
      {"* @copyright me @unknown dropped too", "Copyright='me'"},
  });
}

// Running text is rebuilt from symbols. "*" columns and line breaks become single blanks, and a
// "(" gets a blank before it, so "f(x, y)" reads "f (x, y)". After an item such as br, a blank is
// added only before a letter: "42", "." and the quote of "\"quoted\"" decide here.
TEST(CommentParser, AppliesTheBlankRulesOfRunningText) {
  CheckRows({
      {"*\n * line one\n   *  line   two\r\n\t* end", "Description='line one line two end'"},
      {"* f(x, y) and g( z )", "Description='f (x, y) and g (z)'"},
      {"* see @link(x) here", "Description='see' link(x) ' here'"},
      {"* @link(x), then", "Description=link(x) ', then'"},
      // Only letters (ASCII or bytes of 128 and above) get a blank after an item.
      {"* @br 42", "Description=br '42'"},
      {"* @br \xE9t\xE9", "Description=br ' \xE9t\xE9'"},
      {"* @br .", "Description=br '.'"},
      {"* @br \"quoted\"", "Description=br ' quoted'"},
      // A star inside a line is text; only the column at a line start goes.
      {"* a * b", "Description='a * b'"},
      {"** text **", "Description='text *'"},
      {"* text *", "Description='text'"},
      {"* @ br", "Description=br"},
      {"* \"\" x", "Description='x'"},
  });
}

// Plain text joins symbols with blanks except after "(" and before ")": "(x)(y)" becomes "(x) (y)"
// and "1.0, beta" becomes "1.0 , beta".
TEST(CommentParser, AppliesTheBlankRulesOfPlainText) {
  CheckRows({
      {"* @version 1.0, beta", "Version='1.0 , beta'"},
      {"* @version 1.0 (beta) final", "Version='1.0 (beta) final'"},
      {"* @version (x)(y)", "Version='(x) (y)'"},
      {"* @version ) x", "Version=') x'"},
      // The first symbol is taken even when it is an "@".
      {"* @version @author x", "Version='@ author x'"},
      {"* @link(a , b)", "Description=link(a , b)"},
      {"* @link()", "Description=link()"},
  });
}

// The first symbol after "(" is the target; a caption after "," runs to the first ")", even one
// that closes an inner "(". So "@see (A, (B) C)" splits into see(A,'(B') and ' C)'. A missing ")"
// anywhere makes the comment none.
TEST(CommentParser, ReadsSeeAndLinkTargets) {
  CheckRows({
      {"* @see(A,B)", "Description=see(A,'B')"},
      {"* @see(\"A B\", c d)", "Description=see(A B,'c d')"},
      {"* @see (A, (B) C)", "Description=see(A,'(B') ' C)'"},
      {"* @link(a(b))", "Description=link(a (b) ')'"},
      {"* @link(../help/page.html#top)", "Description=link(../help/page.html#top)"},
      // Without a caption the reader runs on to the next ")".
      {"* @see(TFoo) rest) more", "Description=see(TFoo,'rest') ' more'"},
      {"* @see(TFoo) rest", "none"},
  });
}

TEST(CommentParser, HandlesAtSignsInsideWords) {
  CheckRows({
      {"* mail a@b.com now", "Description='mail a' ' now'"},
      {"* mail \"a@b.com\" now", "Description='mail a@b.com now'"},
      {"* @text and @unknown are dropped", "Description='and' ' are dropped'"},
  });
}

// Any syntax error, even after good sections, loses the whole comment rather than the part where
// it was found.
TEST(CommentParser, LosesTheWholeCommentOnSyntaxErrors) {
  CheckRows({
      {"* text @", "none"},
      {"* text @(x)", "none"},
      {"* @@br", "none"},
      {"* @,", "none"},
      {"* @see x", "none"},
      {"* @see(a, b", "none"},
      {"* @link x)", "none"},
      {"* @link(x", "none"},
      {"* good text @param A fine @see oops", "none"},
  });
}

// A comment made only of stars, blanks, control bytes or dropped tags has no content and comes
// back as none.
TEST(CommentParser, GivesNoneForCommentsWithoutContent) {
  CheckRows({
      {"", "none"},
      {"*", "none"},
      {"**", "none"},
      {"*\n  *\n  *  \r\n\t", "none"},
      {"* @unknown @text", "none"},
      {"* \x01\x02\x0c", "none"},
  });
}

// Outside quotes, control bytes separate words like blanks; inside quotes they are kept. A form
// feed is no line break, so the second "*" of "*\x0c*" is text.
TEST(CommentParser, PassesOverControlCharactersAsWhiteSpace) {
  CheckRows({
      {"* a\x0c" "b\x1b" "c", "Description='a b c'"},
      {"* \"a\x0c" "b\"", "Description='a\x0c" "b'"},
      {"* @version 1\x7f", "Version='1\x7f'"},
      {"*\x0c*\x0c text", "Description='* text'"},
  });
}

// The string_view lengths include the NUL byte, so the parser, not the C string, must stop there.
TEST(CommentParser, EndsTheTextAtANul) {
  EXPECT_EQ(Parse(std::string_view("* a\0 b @param", 13)), "Description='a'");
  EXPECT_EQ(Parse(std::string_view("* \"a\0b\" c", 9)), "Description='a'");
}

TEST(CommentParser, ReadsSymbolsWithStarColumnsAndQuotedWords) {
  // Each symbol is shown as its text, and words get a "w:" mark. A quote opens a word only at the
  // word's start (`a"b"` keeps its quotes), and an unterminated quote runs to the end.
  struct SymbolRow {
    const char* raw;
    const char* expected;
  };
  const SymbolRow rows[] = {
      {"* (a), \"b c\" @d", "( w:a ) , w:b c @ w:d"},
      {"*\n   ** x * y\r\n\t*z", "w:x w:* w:y w:z"},
      {"* a\"b\" \"unterminated (x", "w:a\"b\" w:unterminated (x"},
      {"* \"\"", "w:"},
      {"* foo.bar/#:1.0", "w:foo.bar/#:1.0"},
      {"", ""},
  };
  for (const SymbolRow& row : rows) {
    TCommentParser parser(row.raw);
    std::string out;
    // The guard stops the loop after 100 symbols, in case a reader never reaches csEnd.
    for (int guard = 0; parser.Symbol != csEnd && guard < 100; ++guard) {
      if (!out.empty()) out += ' ';
      out += parser.Symbol == csWord ? "w:" + parser.SymbolText : parser.SymbolText;
      parser.ReadSymbol();
    }
    EXPECT_EQ(out, row.expected) << "raw: " << row.raw;
    // Reading past the end must keep giving csEnd with empty text.
    parser.ReadSymbol();
    EXPECT_EQ(parser.Symbol, csEnd) << "the end repeats";
    EXPECT_EQ(parser.SymbolText, "");
  }
}

TEST(CommentParser, ExpectSymbolThrowsCheckSymbolError) {
  TCommentParser parser("* word");
  // ExpectSymbol consumes the word it expects, which leaves csEnd; CheckSymbol on a mismatch
  // throws with the fixed message.
  parser.ExpectSymbol(csWord);
  EXPECT_EQ(parser.Symbol, csEnd);
  try {
    parser.CheckSymbol(csLParen);
    FAIL() << "no exception";
  } catch (const ECommentException& e) {
    EXPECT_STREQ(e.what(), "Check symbol error.");
  }
}

// Only whole words match, with ASCII case folded: "se" and "returns" are unknown, and so is
// "param" followed by a byte of 128 or above. The empty word is also unknown.
TEST(CommentTagIndex, MatchesTagWordsIgnoringAsciiCase) {
  const std::pair<const char*, TCommentTag> rows[] = {
      {"see", tgSee},         {"LINK", tgLink},       {"Br", tgBr},
      {"tab", tgTab},         {"Author", tgAuthor},   {"version", tgVersion},
      {"COPYRIGHT", tgCopyright}, {"raises", tgRaises}, {"pAram", tgParam},
      {"return", tgReturn},   {"note", tgNote},       {"text", tgText},
      {"unknown", tgUnknown}, {"returns", tgUnknown}, {"", tgUnknown},
      {"se", tgUnknown},      {"param\xE9", tgUnknown},
  };
  for (const auto& [word, tag] : rows) EXPECT_EQ(CommentTagIndex(word), tag) << word;
}

// Items must throw out_of_range both below zero and at Count, which is 2 here.
TEST(TextList, ItemsChecksTheIndexRange) {
  TTextList list;
  EXPECT_EQ(list.AddItem(tiText, "a", ""), 0);
  EXPECT_EQ(list.AddItem(tiLink, "", "x"), 1);
  EXPECT_EQ(list.Items(1).Target, "x");
  for (int index : {-1, 2}) {
    try {
      (void)list.Items(index);
      FAIL() << "no exception for " << index;
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "Index out of range");
    }
  }
}

// ---- Bad input -------------------------------------------------------------

namespace {

// The invariants that every parsed comment keeps, whatever the input.
void CheckList(const TTextList* list, bool may_be_none, const std::string& raw) {
  if (list == nullptr) {
    EXPECT_TRUE(may_be_none) << raw;
    return;
  }
  EXPECT_GT(list->Count(), 0) << raw;
  for (const TTextItem& item : list->All()) {
    const bool has_text = item.Kind == tiText || item.Kind == tiSee;
    const bool has_target = item.Kind == tiSee || item.Kind == tiLink;
    if (item.Kind == tiText) {
      EXPECT_FALSE(item.Text.empty()) << raw;
    }
    if (!has_text) {
      EXPECT_TRUE(item.Text.empty()) << raw;
    }
    if (!has_target) {
      EXPECT_TRUE(item.Target.empty()) << raw;
    }
  }
}

// An absent section is fine, but a present one must hold at least one entry; each entry may be
// none.
void CheckEntries(const std::optional<TTextLists>& entries, const std::string& raw) {
  if (!entries) return;
  EXPECT_FALSE(entries->empty()) << raw;
  for (const auto& entry : *entries) CheckList(entry.get(), true, raw);
}

void CheckInvariants(const TComment* comment, const std::string& raw) {
  if (comment == nullptr) return;
  CheckList(comment->Description.get(), true, raw);
  CheckList(comment->Note.get(), true, raw);
  CheckEntries(comment->Authors, raw);
  CheckEntries(comment->Returns, raw);
  CheckEntries(comment->RaisesTexts, raw);
  CheckEntries(comment->ParamTexts, raw);
  // Names and texts of raises and params are parallel vectors: both present or both absent, and of
  // equal size.
  EXPECT_EQ(comment->RaisesNames.has_value(), comment->RaisesTexts.has_value()) << raw;
  EXPECT_EQ(comment->ParamNames.has_value(), comment->ParamTexts.has_value()) << raw;
  if (comment->RaisesNames && comment->RaisesTexts) {
    EXPECT_EQ(comment->RaisesNames->size(), comment->RaisesTexts->size()) << raw;
  }
  if (comment->ParamNames && comment->ParamTexts) {
    EXPECT_EQ(comment->ParamNames->size(), comment->ParamTexts->size()) << raw;
  }
  // A parsed comment must never render as "no content"; the rows elsewhere show that empty
  // comments come back as none.
  EXPECT_NE(Show(comment), "no content") << raw;
}

// Xorshift with shifts 13, 17 and 5. A zero state would stay zero, so the seed must be nonzero; it
// is fixed so every run tests the same inputs.
uint32_t NextRandom(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

}  // namespace

// Even rounds join pieces that are meaningful to the parser, so tags and quotes meet often; odd
// rounds use raw bytes 1 to 255. No NUL is ever made, and each input is 0 to 39 pieces or bytes
// long.
TEST(CommentParser, SurvivesRandomInput) {
  const char* const pieces[] = {"@",     "(",    ")",      ",",       "\"",    "*",     "\n",
                                " ",     "\t",   "\r",     "\x0c",    "\x01",  "\xff",  "\x7f",
                                "see",   "link", "br",     "tab",     "param", "raises", "version",
                                "return", "note", "author", "copyright", "x",   "Ab",    "1.0"};
  uint32_t state = 2463534242u;
  for (int round = 0; round < 20000; ++round) {
    std::string raw;
    const uint32_t length = NextRandom(state) % 40;
    for (uint32_t i = 0; i < length; ++i) {
      if (round % 2 == 0) {
        raw += pieces[NextRandom(state) % std::size(pieces)];
      } else {
        raw += static_cast<char>(1 + NextRandom(state) % 255);
      }
    }
    CheckInvariants(TCommentParser::ParseComment(raw).get(), raw);
  }
}

// Each input is about a megabyte and must finish quickly, so a parser that reread text per tag or
// per symbol would show up here as a slow test.
TEST(CommentParser, ParsesMegabyteCommentsInOnePass) {
  constexpr std::size_t kSize = 1 << 20;
  auto repeat = [](std::string_view piece, std::size_t size) {
    std::string out;
    out.reserve(size + piece.size());
    while (out.size() < size) out += piece;
    return out;
  };

  EXPECT_EQ(Parse(repeat("@", kSize)), "none");
  EXPECT_EQ(Parse("* " + repeat("@(", kSize)), "none");
  EXPECT_EQ(Parse("* text " + repeat("@x ", kSize)), "Description='text'");
  EXPECT_EQ(Parse(repeat("\n *", kSize)), "none");
  EXPECT_EQ(Parse(repeat("\x01", kSize)), "none");
  EXPECT_EQ(Parse("* @see(" + repeat("a ", kSize)), "none");

  const std::string parens = repeat("(", kSize);
  EXPECT_EQ(Parse("* " + parens), "Description='" + parens + "'");

  // "word " repeated up to the size gives one Description item whose text is the input minus its
  // final blank: single blanks are kept and the trailing one is dropped.
  const std::string words = repeat("word ", kSize);
  auto comment = TCommentParser::ParseComment("* " + words);
  ASSERT_NE(comment, nullptr);
  ASSERT_EQ(comment->Description->Count(), 1);
  EXPECT_EQ(comment->Description->All()[0].Text.size(), words.size() - 1);

  // The quote is never closed, so everything after it, trailing blank included, is one verbatim
  // word.
  const std::string quoted = repeat("a@(,) ", kSize);
  EXPECT_EQ(Parse("* \"" + quoted), "Description='" + quoted + "'");

  comment = TCommentParser::ParseComment("* @version " + repeat("( ) ", kSize));
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(comment->Version.size(), kSize / 2 - 1);

  // "@param p x " is 11 bytes, so about 95,000 params are written; the test only asks for more
  // than kSize/12 and equal counts of names and texts.
  comment = TCommentParser::ParseComment("* " + repeat("@param p x ", kSize));
  ASSERT_NE(comment, nullptr);
  ASSERT_TRUE(comment->ParamNames.has_value());
  EXPECT_EQ(comment->ParamNames->size(), comment->ParamTexts->size());
  EXPECT_GT(comment->ParamNames->size(), kSize / 12);

  // "@br" is added until at least kSize bytes, which takes (1048576+2)/3 = 349526 copies, and each
  // one must become exactly one item.
  comment = TCommentParser::ParseComment("* " + repeat("@br", kSize));
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(comment->Description->Count(), static_cast<int>((kSize + 2) / 3));
}

// ---- "///" blocks ------------------------------------------------------------
// The lexer hands a block over with the third "/" of its first line in front.

TEST(XmlDocComment, BlocksWithoutXmlTagsUseTheTagSyntax) {
  // A block with no tag of the XML vocabulary is read with the "@" tag syntax. Angle brackets and
  // entities that form no known tag stay as written, and the line break becomes a blank.
  CheckRows({
      {"/ Opens the file.\n - the name is relative", "Description='Opens the file. - the name is relative'"},
      {"/ Adds. @param A the first @return the sum", "Description='Adds.' | Param 'A'='the first' | Return='the sum'"},
      // Not tags of the vocabulary, or no well-formed tags at all.
      {"/ Returns a TList<T> of <Item>s", "Description='Returns a TList<T> of <Item>s'"},
      {"/ if a<b then c>d", "Description='if a<b then c>d'"},
      {"/ &lt; stays", "Description='&lt; stays'"},
      {"/", "none"},
      {"/   \n  ", "none"},
  });
}

// Elements map onto comment parts. Repeated remarks join with a br, a note element fills Note,
// typeparam goes to Param, value goes to Return, and exception's cref gives the Raises name. A
// summary with no text leaves the comment none.
TEST(XmlDocComment, FillsEachPartOfTheComment) {
  CheckRows({
      {"/ <summary>Adds two numbers.</summary>", "Description='Adds two numbers.'"},
      {"/ before <summary>inside</summary> after", "Description='before inside after'"},
      {"/ <remarks>Slow.</remarks>", "Remarks='Slow.'"},
      {"/ <remarks>One.</remarks><note type=\"caution\">Two.</note><example>Three.</example><remarks>Four.</remarks>",
       "Note='Two.' | Remarks='One.' br 'Four.' | Example='Three.'"},
      {"/ <param name=\"A\">the first</param>\n <typeparam name=\"T\">item type</typeparam>",
       "Param 'A'='the first' | Param 'T'='item type'"},
      {"/ <param name=\"A\"/><param name='B'></param>", "Param 'A'=none | Param 'B'=none"},
      {"/ <returns>the sum</returns><value>the count</value>", "Return='the sum' | Return='the count'"},
      {"/ <exception cref=\"EConvertError\">bad text</exception>", "Raises 'EConvertError'='bad text'"},
      {"/ <summary></summary>", "none"},
      {"/ <summary/>", "none"},
  });
}

// Blanks next to inline elements are kept as written, and runs of blanks collapse to one. paramref
// and langword become code items, and a <c> nested in <b> comes out as its own item after the bold
// text.
TEST(XmlDocComment, KeepsBlanksAroundInlineMarkupAsWritten) {
  CheckRows({
      {"/ <summary>Opens the <b>file</b> named <c>Name</c></summary>",
       "Description='Opens the ' b'file' ' named ' code'Name'"},
      {"/ <summary>a<i>b</i>c</summary>", "Description='a' i'b' 'c'"},
      {"/ <summary>  many \n   blanks  <b> bold </b> end  </summary>",
       "Description='many blanks ' b'bold' ' end'"},
      {"/ <summary><c>A</c> <c>B</c></summary>", "Description=code'A' ' ' code'B'"},
      {"/ <summary>Uses <paramref name=\"Index\"/>.</summary>", "Description='Uses ' code'Index' '.'"},
      {"/ <summary><b>bold <c>code</c></b></summary>", "Description=b'bold' ' ' code'code'"},
  });
}

// A reference with no content takes its cref as the caption. The target drops prefixes such as
// "T:", generic braces or angle lists, and parameter lists; entities in an href are decoded.
TEST(XmlDocComment, ReadsReferencesAndLinks) {
  CheckRows({
      {"/ <summary>See <see cref=\"TList.Add\"/> now</summary>", "Description='See' see(TList.Add,'TList.Add') ' now'"},
      {"/ <summary>See <see cref=\"TList\">the  list</see>.</summary>",
       "Description='See' see(TList,'the list') '.'"},
      {"/ <summary>x</summary><seealso cref=\"TOther\"/>", "Description='x' | SeeAlso=see(TOther,'TOther')"},
      {"/ <summary>At <see href=\"http://a.b/c\"/></summary>", "Description='At' link(http://a.b/c)"},
      {"/ <summary>At <a href=\"http://a.b/?x=1&amp;y=2\">the site</a></summary>",
       "Description='At' link(http://a.b/?x=1&y=2,'the site')"},
      {"/ <summary>Is <see langword=\"nil\"/></summary>", "Description='Is ' code'nil'"},
      // The target drops what the look-up cannot read; the caption stays as written.
      {"/ <see cref=\"T:Lib.TList{T}\"/> <see cref=\"M:TList`1.Add(Integer)\"/> <seealso cref=\"TMap<K, V>.Find\"/>",
       "Description=see(Lib.TList,'T:Lib.TList{T}') see(TList`1.Add,'M:TList`1.Add(Integer)') | "
       "SeeAlso=see(TMap.Find,'TMap<K, V>.Find')"},
  });
}

// Paragraphs and <br/> give br items, and list items and headers become "- " lines. A code block
// becomes a pre item with its outer blank lines removed and its common indent taken off: 3 and 5
// leading blanks leave 0 and 2.
TEST(XmlDocComment, BreaksLinesForParagraphsListsAndBlocks) {
  CheckRows({
      {"/ <summary><para>First.</para><para>Second.</para></summary>", "Description='First.' br 'Second.'"},
      {"/ <summary>One<br/>two</summary>", "Description='One' br 'two'"},
      {"/ <summary>Kinds:<list type=\"bullet\"><item><description>one</description></item>"
       "<item><term>two</term><description>more</description></item></list>Then.</summary>",
       "Description='Kinds:' br '- one' br '- two more' br 'Then.'"},
      {"/ <summary><list><listheader>head</listheader><item>a</item></list></summary>",
       "Description='- head' br '- a'"},
      {"/ <summary>Call:<code>\n   X := 1;\n     if X < 2 then Y;\n</code>done</summary>",
       "Description='Call:' pre'X := 1;\n  if X < 2 then Y;' 'done'"},
      {"/ <example><code>A &amp; B</code></example>", "Example=pre'A & B'"},
  });
}

// Malformed markup loses tags, never words. An unclosed element runs to the end, a closing tag
// closes everything opened inside its element, and entities that cannot be decoded stay as
// written.
TEST(XmlDocComment, ReadsMalformedMarkupWithoutLosingWords) {
  CheckRows({
      // An unclosed element runs to the end of the block.
      {"/ <summary>Opens <b>it\n and more", "Description='Opens ' b'it and more'"},
      {"/ <param name=\"A\">the first", "Param 'A'='the first'"},
      // A closing tag closes what was opened inside its element.
      {"/ <summary>a <b>b <i>c</summary> d", "Description='a ' b'b' ' ' i'c' ' d'"},
      // Closing tags that match nothing, and unknown tags, go; their words stay.
      {"/ <summary>x</b> y</summary></remarks>", "Description='x y'"},
      {"/ <summary><foo bar=\"1\">kept</foo> words</summary>", "Description='kept words'"},
      // A lone "<" or "&" and an unknown entity stay as written.
      {"/ <summary>a < b && c &nbsp; d &#0; e &#xD800;</summary>",
       "Description='a < b && c &nbsp; d &#0; e &#xD800;'"},
      {"/ <summary>&lt;&gt;&amp;&quot;&apos; &#65;&#x42; &#233;</summary>", "Description='<>&\"\' AB \xC3\xA9'"},
      // Tag names are lower case; other spellings are no tags of the vocabulary.
      {"/ <SUMMARY>Upper</SUMMARY>", "Description='<SUMMARY>Upper</SUMMARY>'"},
      {"/ <summary>x <Summary>y</Summary></summary>", "Description='x y'"},
  });
}

// ---- The lenient reading: "///" blocks and Markdown ----------------------------
// An "@" that begins no well-formed tag is a word; nothing of the text is lost.

TEST(LenientComment, KeepsEveryAtThatBeginsNoTag) {
  // In "///" blocks an "@" that begins no well-formed tag stays in the text, doubled or alone. A
  // known word such as "@text" is kept as text too, and a web address after "@" still becomes a
  // link.
  CheckRows({
      {"/ see @https://example.com/page for details",
       "Description='see @' link(https://example.com/page) ' for details'"},
      {"/ - TSocket(@self) is used, mail admin@example.com",
       "Description='- TSocket (@self) is used, mail admin@example.com'"},
      {"/ @@var, a@@b and @UNKNOWN word", "Description='@@var, a@@b and @UNKNOWN word'"},
      {"/ mail me @ home", "Description='mail me @ home'"},
      {"/ the end @", "Description='the end @'"},
      {"/ a BSD mark @(#) here", "Description='a BSD mark @(#) here'"},
      {"/ @text stays", "Description='@text stays'"},
  });
}

// A malformed "@see" or "@link" keeps its words as text instead of losing the comment, and a
// reference without a caption shows its target.
TEST(LenientComment, KeepsTheWordsOfMalformedReferences) {
  CheckRows({
      {"/ see @see(TFoo for more", "Description='see @see (TFoo for more'"},
      {"/ see @see TFoo.Bar", "Description='see @see TFoo.Bar'"},
      {"/ @link(http://x.y/ unclosed", "Description='@link (' link(http://x.y/) ' unclosed'"},
      // A reference without a caption shows its target.
      {"/ see @see(TFoo) now", "Description='see' see(TFoo,'TFoo') ' now'"},
      {"/ @see(A, the a) and @link(../b.html)", "Description=see(A,'the a') ' and' link(../b.html)"},
  });
}

TEST(LenientComment, TagsKeepTheirMeaning) {
  CheckRows({
      {"/ Adds. @param A the first @return the sum", "Description='Adds.' | Param 'A'='the first' | Return='the sum'"},
      {"/ one@br two @tab three", "Description='one@br two' tab ' three'"},
      {"/ one @br two", "Description='one' br ' two'"},
      // The mark of a "// - @param" line is the tag's.
      {"/ Creates a note\n - the title\n - @param X foo\n 2. @return r", "Description='Creates a note - the title' | Param 'X'='foo' | Return='r'"},
      {"/ a - @param X x", "Description='a -' | Param 'X'='x'"},
      // Several notes, versions and copyrights are all kept.
      {"/ @note one @note two @note", "Note='one' br 'two'"},
      {"/ @version 1 @version 2 @copyright a @copyright b", "Version='1; 2' | Copyright='a; b'"},
      // A value ends only at a section tag: no word of it is dropped.
      {"/ @version 1.0 @br more, mail a@b.c @param A x", "Version='1.0 @br more , mail a@b.c' | Param 'A'='x'"},
  });
}

// Only the listed schemes with something after "//" or ":" are linked. Balanced parentheses stay
// in the address, while trailing punctuation and unbalanced ")" stay outside it.
TEST(LenientComment, LinksWebAddresses) {
  CheckRows({
      {"/ list 'https://a,https://b' here", "Description='list '' link(https://a,https://b) '' here'"},
      {"/ (see https://en.wikipedia.org/wiki/A_(b)). Next",
       "Description='(see' link(https://en.wikipedia.org/wiki/A_(b)) ') . Next'"},
      {"/ write to mailto:x@y.z, or HTTP://X.Y/.", "Description='write to' link(mailto:x@y.z) ', or' link(HTTP://X.Y/) '.'"},
      {"/ http:// alone, ftp://x", "Description='http:// alone, ftp://x'"},
  });
}

TEST(LenientComment, NotesAtWordsThatLookLikeMisspeltTags) {
  EXPECT_EQ(Suspects("/ Adds.\n @retrun the sum\n @seee(X, y) and @self, a@b.c"), "@retrun#0 @seee#0");
  EXPECT_EQ(Suspects("/ @returns one\n @returns two"), "@returns#0 @returns#1");
  EXPECT_EQ(Suspects("/ see @see TFoo\n @link(x"), "@see#0 @link#0");
  // Classic comments follow the design: no lenient reading, nothing noted.
  EXPECT_EQ(Suspects("* @retrun x"), "");
  // The Markdown option turns on the lenient reading for classic comments as well, and with it the
  // notes.
  EXPECT_EQ(Suspects("* @retrun x", TCommentOptions{.Markdown = true}), "@retrun#0");
}

// ---- Running text as written (--verbatim) -----------------------------------------

TEST(AsWrittenComment, KeepsTheAuthorsSpacingAndQuotes) {
  // AsWritten keeps the author's blanks, quotes and punctuation inside running text and plain
  // values; only a line break with its star column and indent collapses to one blank.
  CheckRowsWith(TCommentOptions{.AsWritten = true}, {
      {"* call f(x,y); then g('a,b')  \"quoted  text\"", "Description='call f(x,y); then g('a,b')  \"quoted  text\"'"},
      // Line breaks, with the star column and indentation, are one blank.
      {"*\n * line one\r\n   *  line   two\n\tend", "Description='line one line   two end'"},
      {"* see @link(x) here, @br then", "Description='see ' link(x) ' here, ' br ' then'"},
      {"* @link(x), then", "Description=link(x) ', then'"},
      {"* @version 1.0,  beta (rc)", "Version='1.0,  beta (rc)'"},
      {"* @see(A,  the  a) x", "Description=see(A,'the  a') ' x'"},
      {"* d @param A  first,  second", "Description='d' | Param 'A'='first,  second'"},
  });
}

TEST(AsWrittenComment, ClassicCommentsKeepTheirTagSyntax) {
  // In classic comments AsWritten changes only spacing: unknown tags still drop their word, a bad
  // "@see" still loses everything, and quote marks stay in the text.
  CheckRowsWith(TCommentOptions{.AsWritten = true}, {
      {"* keep @UNKNOWNTAG word; mail a@b.com now", "Description='keep' ' word; mail a' ' now'"},
      {"* text @see x", "none"},
      {"* \"@\" in quotes", "Description='\"@\" in quotes'"},
  });
  // In "///" blocks AsWritten keeps double blanks and addresses that contain "@" as written.
  CheckRowsWith(TCommentOptions{.AsWritten = true}, {
      {"/ mail admin@example.com  now", "Description='mail admin@example.com  now'"},
      {"/ see @https://x.y/", "Description='see @' link(https://x.y/)"},
  });
}

// A hostile block (a megabyte of tags) reads in one pass: elements nest 64
// deep at most, tags deeper are words; an unquoted value ends before a "<".
TEST(XmlDocComment, DeepNestingIsReadAsTextInOnePass) {
  // With the <summary> element, 64 levels.
  std::string open, close;
  // 63 <i> levels plus <summary> make 64, the deepest allowed, so the <b> inside is read as text.
  for (int i = 0; i < 63; ++i) {
    open += "<i>";
    close += "</i>";
  }
  const std::string deepest = "/ <summary>" + open + "<b>deep</b>" + close + " out</summary>";
  // The closing tag of a tag read as text is text as well.
  const std::string closed = "/ <summary>" + open + "<i>x</i>" + close + " y</summary>";
  CheckRows({
      {deepest.c_str(), "Description=i'<b>deep</b>' ' out'"},
      {closed.c_str(), "Description=i'<i>x</i>' ' y'"},
      // A value cannot hold a "<": no tag, every word kept.
      {"/ <summary><see cref=A<b>x</b>y</see></summary>", "Description='<see cref=A' b'x' 'y'"},
  });
  // 300000 unclosed <b> tags: everything past the depth limit is text, and a comment must still
  // come back.
  std::string nested;
  for (int i = 0; i < 300000; ++i) nested += "<b>";
  const std::unique_ptr<TComment> deep = TCommentParser::ParseComment("/ <summary>" + nested + "x");
  ASSERT_NE(deep, nullptr);
  std::string attributes;
  // Each "<a y=" starts a value that ends before the next "<", so no attribute swallows the rest
  // of the block.
  for (int i = 0; i < 200000; ++i) attributes += "<a y=";
  EXPECT_NE(TCommentParser::ParseComment("/ <summary>" + attributes), nullptr);
}
