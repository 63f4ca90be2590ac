/*
 * Tests parts of the report pipeline through their public calls. It covers the reasons the comment
 * parser gives for dropping a comment, how pipeline options are checked and stored in settings,
 * the source places recorded for declarations and their comments, the coverage line format, and
 * how `ValidUtf8` repairs bytes that are not UTF-8. `ParseUnit` lexes and parses text held in
 * memory, with no include paths and no defines, so each place the tests expect can be counted by
 * hand in the source string.
 */
#include "report/pipeline_report.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comments/Un_CommentParser.h"
#include "json/model_json.h"
#include "lexer/Un_DelphiLexAn.h"
#include "parser/Un_DelphiParser.h"

namespace {


// Lexes and parses `text` as a file named `name`. The include paths and defines are function
// statics, so every call shares the same two objects. Messages the parser emits stay in `quiet`
// and are never checked; callers assert only on the returned unit.
std::unique_ptr<TFile> ParseUnit(std::string text, const std::string& name = "Places.pas") {
  static const std::vector<std::string> include_paths;
  static TConditionalSymbols defines;
  auto lexer = std::make_unique<TDelphiLexAn>(name, TSourceText{std::move(text)}, include_paths, defines, true);
  Diagnostics quiet;
  TDelphiParser parser(std::move(lexer), quiet);
  return parser.Parse();
}

// Where `item` of `unit` stands, as the warnings say it.
std::string PlaceOf(const TFile& unit, const TItem& item) {
  // Formats a place as "File(line,column)", for example "Places.pas(4,2)".
  return std::string(unit.Texts->FileName(item.FileIndex)) + "(" + std::to_string(item.Line) + "," +
         std::to_string(item.Column) + ")";
}

// Why a comment is dropped, said so that its writer can mend it; asking
// for the reason never changes what the parser makes of a comment.
TEST(CommentReasons, NameWhatToMend) {
  struct Case {
    const char* raw;
    const char* reason;
  };
  // Each raw text is a comment body with its leading star, paired with the exact reason the parser
  // must report for dropping it.
  const Case cases[] = {
      {"* Trailing @", "\"@\" at the end"},
      {"* An @(x) here", "\"@\" followed by \"(\" instead of a tag name"},
      {"* Mail a@,b", "\"@\" followed by \",\" instead of a tag name"},
      {"* See @see TFoo", "@see without \"(\""},
      {"* See @SEE TFoo", "@SEE without \"(\""},
      {"* See @see(TFoo) for more", "@see(TFoo) without a caption; write @see(TFoo, caption)"},
      {"* See @see(TFoo, the foo", "\")\" missing after @see(TFoo"},
      {"* Go to @link http://x", "@link without \"(\""},
      {"* Go to @link(http://x", "\")\" missing after @link(http://x"},
      {"*", "it holds no text, only stars and white space"},
      {"*****\n  ***  ", "it holds no text, only stars and white space"},
      {"* @unknown", "it holds no text in any section"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    std::string reason;
    // Asks once with a reason and once without; both must give null, which shows that the reason
    // pointer does not change the parse.
    EXPECT_EQ(TCommentParser::ParseComment(c.raw, &reason), nullptr);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(TCommentParser::ParseComment(c.raw), nullptr);
  }
  for (const char* good : {"* Fine.", "* See @see(TFoo, the foo).", "* Go @link(http://x) now"}) {
    SCOPED_TRACE(good);
    // The sentinel shows that a comment that parses leaves the reason as it was.
    std::string reason = "untouched";
    EXPECT_NE(TCommentParser::ParseComment(good, &reason), nullptr);
    EXPECT_EQ(reason, "untouched");
  }
}

// Names and values must match whole. Case matters ("Params"), and a trailing comma or an empty
// list is refused. A missing value differs from an empty one: "warnings" alone applies,
// "warnings=" is invalid and "json=" needs a value. fail-under takes 0 to 100 inclusive, with
// decimals, and refuses a sign, "%" or "nan".
TEST(PipelineOptions, ValuesAreCheckedWhole) {
  struct Case {
    const char* name;
    std::optional<std::string_view> value;
    TOptionResult result;
  };
  const Case cases[] = {
      {"warnings", std::nullopt, TOptionResult::kApplied},
      {"warnings", "undocumented,comments,references,params", TOptionResult::kApplied},
      {"warnings", "params", TOptionResult::kApplied},
      {"warnings", "Params", TOptionResult::kInvalidValue},
      {"warnings", "params,", TOptionResult::kInvalidValue},
      {"warnings", "", TOptionResult::kInvalidValue},
      {"coverage", std::nullopt, TOptionResult::kApplied},
      {"coverage", "1", TOptionResult::kInvalidValue},
      {"werror", "", TOptionResult::kInvalidValue},
      {"fail-under", "80", TOptionResult::kApplied},
      {"fail-under", "77.5", TOptionResult::kApplied},
      {"fail-under", "0", TOptionResult::kApplied},
      {"fail-under", "100", TOptionResult::kApplied},
      {"fail-under", "100.5", TOptionResult::kInvalidValue},
      {"fail-under", "-1", TOptionResult::kInvalidValue},
      {"fail-under", "80%", TOptionResult::kInvalidValue},
      {"fail-under", "nan", TOptionResult::kInvalidValue},
      {"fail-under", std::nullopt, TOptionResult::kNeedsValue},
      {"json", "out.json", TOptionResult::kApplied},
      {"json", "", TOptionResult::kNeedsValue},
      {"jsonx", "a", TOptionResult::kUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + std::string(c.value.value_or("<none>")));
    // Fresh settings for each case, so no case depends on an earlier one.
    TPipelineSettings settings;
    EXPECT_EQ(ApplyPipelineOption(settings, c.name, c.value), c.result);
  }
  TPipelineSettings settings;
  ASSERT_EQ(ApplyPipelineOption(settings, "warnings", "params,undocumented"), TOptionResult::kApplied);
  // Order in the list does not matter; the kinds are ORed into one mask.
  EXPECT_EQ(settings.WarningKinds, wkParams | wkUndocumented);
  ASSERT_EQ(ApplyPipelineOption(settings, "fail-under", "77.5"), TOptionResult::kApplied);
  // FailUnderText keeps the text as given, and FailUnder holds the parsed number.
  EXPECT_EQ(settings.FailUnderText, "77.5");
  EXPECT_DOUBLE_EQ(*settings.FailUnder, 77.5);
}

TEST(Places, NamesAreFoundByLineAndByteColumn) {
  // A byte-order mark is no column; a tab is one byte.
  std::unique_ptr<TFile> unit = ParseUnit(
      "\xEF\xBB\xBFunit Places;\ninterface\nconst\n\tC1 = 1; C2 = 2;\ntype\n  TFoo = class\n"
      "    procedure Run(A: Integer);\n    property Size: Integer read FSize;\n  end;\n"
      "var V1, V2: Integer;\nfunction F: Integer;\nimplementation\nend.\n");
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(PlaceOf(*unit, *unit), "Places.pas(1,6)");
  EXPECT_EQ(PlaceOf(*unit, *unit->Constants->FindName("C1")), "Places.pas(4,2)");
  EXPECT_EQ(PlaceOf(*unit, *unit->Constants->FindName("C2")), "Places.pas(4,10)");
  // The first class of the unit; its place is the position of its name TFoo.
  const TCIO* foo = unit->GetCIO(0);
  EXPECT_EQ(PlaceOf(*unit, *foo), "Places.pas(6,3)");
  EXPECT_EQ(PlaceOf(*unit, *foo->Methods->FindName("Run")), "Places.pas(7,15)");
  EXPECT_EQ(PlaceOf(*unit, *foo->Properties->FindName("Size")), "Places.pas(8,14)");
  EXPECT_EQ(PlaceOf(*unit, *unit->Variables->FindName("V2")), "Places.pas(10,9)");
  EXPECT_EQ(PlaceOf(*unit, *unit->FuncsProcs->FindName("F")), "Places.pas(11,10)");
}

// A warning about a reference points at the comment that holds it: where
// the comment begins, a multi-line one and a /// block included.
TEST(Places, CommentsAreFoundWhereTheyBegin) {
  const std::vector<std::string> include_paths;
  TConditionalSymbols defines;
  auto lexer = std::make_unique<TDelphiLexAn>(
      "Notes.pas",
      TSourceText{"unit Notes;\ninterface\nconst\n  {* one }\n  C1 = 1;\n  (** two,\n      lines *) C2 = 2;\n"
                  "  //* three\n  C3 = 3;\n    /// four\n    // and more\n  C4 = 4;\n  C5 = 5;\nimplementation\n"},
      include_paths, defines, true, TLexOptions{.XmlDoc = true});
  Diagnostics quiet;
  TDelphiParser parser(std::move(lexer), quiet);
  const std::unique_ptr<TFile> unit = parser.Parse();
  ASSERT_NE(unit, nullptr);
  auto comment_at = [&unit](const char* name) {
    const TSourcePlace at = unit->Constants->FindName(name)->RawDescription().Place();
    return std::string(unit->Texts->FileName(at.FileIndex)) + "(" + std::to_string(at.Line) + "," +
           std::to_string(at.Column) + ")";
  };
  EXPECT_EQ(comment_at("C1"), "Notes.pas(4,3)");
  EXPECT_EQ(comment_at("C2"), "Notes.pas(6,3)");
  EXPECT_EQ(comment_at("C3"), "Notes.pas(8,3)");
  EXPECT_EQ(comment_at("C4"), "Notes.pas(10,5)");
  EXPECT_EQ(unit->Constants->FindName("C5")->RawDescription().Place().Line, 0u);
}

// One decimal with a point, rounded: 2/3 gives 66.7, and 1999/2000 is 99.95, which rounds up to
// 100.0.
TEST(Coverage, PercentWithOneDecimalAndAPoint) {
  struct Case {
    int documented;
    int total;
    const char* line;
  };
  const Case cases[] = {
      {2, 3, "Coverage: U 2/3 (66.7%)"},
      {0, 4, "Coverage: U 0/4 (0.0%)"},
      {779, 1000, "Coverage: U 779/1000 (77.9%)"},
      {1999, 2000, "Coverage: U 1999/2000 (100.0%)"},
      {1, 1, "Coverage: U 1/1 (100.0%)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TPipelineReport::FormatCoverage(TCoverage{"U", c.documented, c.total}), c.line);
  }
}

// Valid UTF-8 passes unchanged. Any byte that is not part of a valid sequence, including a lone
// lead byte, a surrogate form and an overlong form, is turned into the two-byte UTF-8 of that byte
// read as Latin-1.
TEST(ModelJson, BytesThatAreNoUtf8AreReadAsLatin1) {
  EXPECT_EQ(ValidUtf8("Caf\xE9"), "Caf\xC3\xA9");
  EXPECT_EQ(ValidUtf8("Caf\xC3\xA9"), "Caf\xC3\xA9");
  EXPECT_EQ(ValidUtf8("\xC3"), "\xC3\x83");                  // cut sequence
  EXPECT_EQ(ValidUtf8("\xED\xA0\x80"), "\xC3\xAD\xC2\xA0\xC2\x80");  // a surrogate
  EXPECT_EQ(ValidUtf8("\xC0\xAF"), "\xC3\x80\xC2\xAF");      // overlong
}

}  // namespace
