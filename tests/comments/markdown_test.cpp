#include "comments/markdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/comment_outline.h"

namespace {

const TCommentOptions kMarkdown{.AsWritten = true, .Markdown = true};

struct Row {
  const char* raw;
  const char* expected;
};

void CheckRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    EXPECT_EQ(Show(TCommentParser::ParseComment(row.raw, kMarkdown, nullptr).get()), row.expected) << "raw: " << row.raw;
  }
}

std::string Repeat(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace

TEST(MarkdownSource, TakesOffTheCommentMarkers) {
  struct SourceRow {
    const char* raw;
    bool star_comment;
    const char* source;
  };
  const SourceRow rows[] = {
      // The opening stars, the closing star, a star column and one blank.
      {"** Summary.\n * - one\n *   - nested\n *\n * text *", true, "Summary.\n- one\n  - nested\n\ntext "},
      // Without a column on every line, a star at a line start is a bullet.
      {"* Summary.\n   * one\n   text", true, "Summary.\n* one\ntext"},
      // The first line begins after the marker; the others share indentation.
      {"*   Title\n      code?\n        deeper\n      back", true, "Title\ncode?\n  deeper\nback"},
      // A "///" block: every line loses the indentation all share.
      {" summary\n - item\n   more\n", false, "summary\n- item\n  more\n"},
      // Tabs count to the next multiple of four; white-space lines are empty.
      {" a\n\tb\n \t \n", false, "a\n   b\n\n"},
      // Control characters are blanks, CR LF and CR end lines.
      {" a\x01" "b\r\n c\rd", false, " a b\n c\nd"},
      {"", false, ""},
      {"*", true, ""},
  };
  for (const SourceRow& row : rows) EXPECT_EQ(MarkdownSource(row.raw, row.star_comment), row.source) << "raw: " << row.raw;
  // A NUL ends the text.
  EXPECT_EQ(MarkdownSource(std::string_view(" a\0b", 4), false), "a");
}

TEST(MarkdownComment, ReadsBlocks) {
  CheckRows({
      {"* Summary.\n * - one\n * - two", "Description='Summary.' list{ item{ 'one' }item item{ 'two' }item }list"},
      // The "// - item" lines of a "///" block.
      {"/ summary\n - item one\n - item two", "Description='summary' list{ item{ 'item one' }item item{ 'item two' }item }list"},
      {"* 3. a\n * 4. b\n *    - nested",
       "Description=list3{ item{ 'a' }item item{ 'b' list{ item{ 'nested' }item }list }item }list3"},
      {"* One.\n *\n * Two.", "Description='One.' para 'Two.'"},
      {"* # Title\n * text", "Description=b'Title' para 'text'"},
      {"* > quoted\n * ---\n * after", "Description=quote{ 'quoted' }quote rule 'after'"},
      {"* | a | b |\n * |---|--:|\n * | 1 | 2 |",
       "Description=table{ row{ cellh{ 'a' }cell cellhright{ 'b' }cell }row row{ cell{ '1' }cell cellright{ '2' }cell "
       "}row }table"},
      {"* Call:\n *\n *     X := 1;\n *       Y := 2;", "Description='Call:' pre'X := 1;\n  Y := 2;'"},
      {"*\n ```pascal\n X := @Y;\n @param Z\n ```\n after", "Description=pre'X := @Y;\n@param Z' 'after'"},
  });
}

TEST(MarkdownComment, ReadsInlineMarkup) {
  CheckRows({
      {"* *a* **b** `c` _d_", "Description=i'a' ' ' b'b' ' ' code'c' ' ' i'd'"},
      {"* [site](https://x.org) and <https://y.org>, www.z.org",
       "Description=link(https://x.org,'site') ' and ' link(https://y.org) ', ' link(http://www.z.org,'www.z.org')"},
      {"* e-mail admin@example.com", "Description='e-mail ' link(mailto:admin@example.com,'admin@example.com')"},
      {"* a ![the logo](logo.png \"title\")", "Description='a ' link(logo.png,'the logo')"},
      {"* &copy; &amp; &#65; &bogus;", "Description='\xC2\xA9 & A &bogus;'"},
      {"* line one  \n * line two\n * three", "Description='line one' br 'line two three'"},
      // Raw HTML is text; an address of any scheme stays the link's, for the
      // page to refuse.
      {"* a <script>alert(1)</script> <b>b</b> [js](javascript:alert(1))",
       "Description='a <script>alert(1)</script> <b>b</b> ' link(javascript:alert(1),'js')"},
  });
}

TEST(MarkdownComment, TagsKeepTheirMeaningAndMarkdownShapesTheirText) {
  CheckRows({
      {"* See @see(TFoo, the foo) now @br then", "Description='See ' see(TFoo,'the foo') ' now ' br ' then'"},
      {"/ summary\n @param X the *x*\n - one\n @return `0`",
       "Description='summary' | Param 'X'='the ' i'x' list{ item{ 'one' }item }list | Return=code'0'"},
      // A list mark that begins a tag's line is no empty item, nor makes the
      // line before it a heading.
      {"/ Creates a note\n - the title\n - @param X foo", "Description='Creates a note' list{ item{ 'the title' }item }list | Param 'X'='foo'"},
      {"/ Creates a note\n - @param X foo", "Description='Creates a note' | Param 'X'='foo'"},
      // A code span and a fence keep their "@" words.
      {"* Write `@param X` to describe", "Description='Write ' code'@param X' ' to describe'"},
      {"* ```\n * code @param X", "Description=pre'code @param X'"},
      {"* **@see(A, a)** and [@link(http://b)](c)", "Description=see(A,'a') ' and ' link(c,'http://b')"},
      // Lenient: an "@" that begins no tag stays, e-mail addresses too.
      {"* uses @self, @@x and a@b.c", "Description='uses @self, @@x and ' link(mailto:a@b.c,'a@b.c')"},
      // An address glued to an "@" is a link too.
      {"* see @https://x.y/page. More", "Description='see @' link(https://x.y/page) '. More'"},
  });
}

TEST(MarkdownComment, XmlDocumentationTextIsMarkdownToo) {
  CheckRows({
      {"/ <summary>Adds *two*:\n   - one\n   - two\n </summary>\n <param name=\"A\">the **a**</param>",
       "Description='Adds ' i'two' ':' list{ item{ 'one' }item item{ 'two' }item }list | Param 'A'='the ' b'a'"},
      {"/ <summary>\n   Uses <see cref=\"TFoo\"/> and <c>x</c>.\n </summary>",
       "Description='Uses ' see(TFoo,'TFoo') ' and ' code'x' '.'"},
      {"/ <summary>a &lt;b&gt; *c*</summary>", "Description='a <b> ' i'c'"},
  });
}

TEST(MarkdownComment, BadInputStaysBounded) {
  // 10,000 nested list items, a megabyte on one line, a table of 1,000
  // columns, an unclosed fence and unclosed code spans.
  const std::string nested = "* " + Repeat("- ", 10000) + "deep";
  auto comment = TCommentParser::ParseComment(nested, kMarkdown, nullptr);
  ASSERT_NE(comment, nullptr);
  EXPECT_GT(comment->Description->Count(), 10000);

  const std::string line = "* " + Repeat("word *em* `code` @x ", 50000);
  comment = TCommentParser::ParseComment(line, kMarkdown, nullptr);
  ASSERT_NE(comment, nullptr);

  const std::string table = "* " + Repeat("| a ", 1000) + "|\n " + Repeat("|---", 1000) + "|\n " + Repeat("| 1 ", 1000) + "|";
  comment = TCommentParser::ParseComment(table, kMarkdown, nullptr);
  ASSERT_NE(comment, nullptr);

  comment = TCommentParser::ParseComment("* ```\n" + Repeat(" @param x\n", 10000), kMarkdown, nullptr);
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(comment->ParamNames, std::nullopt);

  const std::string spans = "* " + Repeat("`", 1) + Repeat("a ``", 20000) + Repeat("`", 300);
  comment = TCommentParser::ParseComment(spans, kMarkdown, nullptr);
  ASSERT_NE(comment, nullptr);

  // A megabyte of code spans in one paragraph, and of unmatched backticks.
  comment = TCommentParser::ParseComment("* " + Repeat("`a` @x ", 150000), kMarkdown, nullptr);
  ASSERT_NE(comment, nullptr);
  comment = TCommentParser::ParseComment("* " + Repeat("` @x ", 200000), kMarkdown, nullptr);
  ASSERT_NE(comment, nullptr);
}
