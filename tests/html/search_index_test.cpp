/*
 * Tests the search index script that WriteSearchIndex produces from a unit list. IndexOf has the
 * generator assign link targets first, because the index takes page and anchor from them, then
 * writes the index to a temporary file and reads it back. Entries cuts the "entries" string into
 * one record per declaration, so tests can compare fields. The tests check the kind, owner and
 * page tables, the order of entries by name, how names become pure ASCII escapes, and the kind
 * words of another language.
 */
#include "html/search_index.h"

#include <gtest/gtest.h>

#include <regex>

#include "html/Un_HTMLDocGen.h"
#include "platform/platform.h"
#include "support/generator_fixture.h"
#include "support/html_generator_probe.h"

using namespace test_support;

namespace {

// The index of `units` as written, link targets assigned by the generator.
std::string IndexOf(TFileList& units, TLanguage language = lnEnglish) {
  // The folder lives only for this call, so the index is read back into a string before it is
  // removed.
  TempDir dir;
  HtmlGeneratorProbe gen(true);
  gen.Units = &units;
  gen.Settings.OutputDir = dir.Path();
  // Link targets must exist before writing: an item's target such as "TShape.html#13" supplies its
  // page number and anchor field.
  gen.AssignLinks();
  platform::OutputFile file;
  EXPECT_TRUE(file.Open(dir.File("search-index.js")));
  WriteSearchIndex(units, language, file);
  EXPECT_TRUE(file.Close());
  return ReadFile(dir.File("search-index.js"));
}

// The entries, one line each as the script reads them ("\n" undone).
std::vector<std::string> Entries(const std::string& index) {
  // 12 is the length of the "entries" key, its colon, blank and opening quote, so start is the
  // first character of the string; end is its closing quote before the pages key.
  const std::size_t start = index.find("\"entries\": \"") + 12;
  const std::size_t end = index.find("\",\n\"pages\"");
  std::vector<std::string> lines;
  std::string text = index.substr(start, end - start);
  // The separator is the two characters backslash and n as written in the script. The last piece
  // has no separator after it and is still kept, because npos minus at takes the rest of the text.
  for (std::size_t at = 0;;) {
    const std::size_t next = text.find("\\n", at);
    lines.push_back(text.substr(at, next - at));
    if (next == std::string::npos) break;
    at = next + 2;
  }
  return lines;
}

TEST(SearchIndex, EveryDocumentedDeclarationWithKindOwnerAndTargetInNameOrder) {
  TFileList units;
  TFile* shapes = AddUnit(units, "Shapes");
  TCIO* shape = AddClass(*shapes, "TShape");
  AddMethod(*shape, "Draw", "procedure Draw;");
  AddField(*shape, "FOrigin", "FOrigin: TPoint;");
  AddProperty(*shape, "Origin", "property Origin: TPoint;");
  AddClass(*shapes, "IDrawable", ctInterface);
  AddRoutine(*shapes, "Area", "function Area(S: TShape): Double;");
  AddRoutine(*shapes, "Clear", "procedure Clear;");
  AddRoutine(*shapes, "<", "operator <(const A, B: TShape): Boolean;");
  AddConstant(*shapes, "MaxShapes", "MaxShapes = 10;");
  AddType(*shapes, "TColor", "TColor = Integer;");
  AddVariable(*shapes, "Current", "Current: TShape;");

  const std::string index = IndexOf(units);
  EXPECT_NE(index.find("\"kinds\": [\"unit\", \"class\", \"interface\", \"object\", \"dispinterface\", \"method\", "
                       "\"field\", \"property\", \"function\", \"procedure\", \"type\", \"constant\", \"variable\"]"),
            std::string::npos);
  EXPECT_NE(index.find("\"owners\": [\"Shapes\",\"Shapes.IDrawable\",\"Shapes.TShape\"]"), std::string::npos)
      << index;
  // kind|owner|page|anchor|name, the anchors those of the pages; page
  // numbers in the order the entries first name them.
  const std::vector<std::string> expected = {
      "8|0|0|5|\\u003c",  "8|0|0|6|Area",  "9|0|0|7|Clear", "12|0|0|3|Current", "5|2|1|13|Draw",
      "6|2|1|12|FOrigin", "2|0|2||IDrawable", "11|0|0|2|MaxShapes", "7|2|1|14|Origin", "0||0||Shapes",
      "10|0|0|4|TColor", "1|0|1||TShape"};
  // Draw's target gives its entry page 1, the second name in pages, and anchor 13. Kind 5 is
  // "method" in the kinds list, and owner 2 is "Shapes.TShape" in the sorted owners.
  EXPECT_EQ(shapes->FindItem("Draw")->LinkTarget(), "TShape.html#13");
  EXPECT_EQ(Entries(index), expected);
  EXPECT_NE(index.find("\"pages\": [\"Shapes.html\",\"TShape.html\",\"IDrawable.html\"]"), std::string::npos)
      << index;
}

TEST(SearchIndex, NamesAreAsciiAndCannotLeaveTheirString) {
  struct Case {
    std::string name;
    std::string written;
  };
  const std::vector<Case> cases = {
      {"A\"B", "A\\u0022B"},
      {"A\\B", "A\\u005cB"},
      {"</script>", "\\u003c/script\\u003e"},
      {"A&B'C", "A\\u0026B\\u0027C"},
      {"Bar|Tab\tLine\n", "Bar\\u007cTab Line "},
      {"\xC3\xA9t\xC3\xA9", "\\u00e9t\\u00e9"},                 // UTF-8
      {"\xF0\x9F\x98\x80", "\\ud83d\\ude00"},                    // beyond the first plane
      {"Caf\xE9", "Caf\\u00e9"},                                 // a lone byte stands for itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    TFileList units;
    AddConstant(*AddUnit(units, "U"), c.name, "X = 1;");
    const std::string index = IndexOf(units);
    // Every byte of the whole index is checked, not only the entry, so no raw UTF-8 is left
    // anywhere.
    for (const char ch : index) ASSERT_TRUE(static_cast<unsigned char>(ch) < 0x80) << index;
    const std::vector<std::string> entries = Entries(index);
    ASSERT_EQ(entries.size(), 2u);
    // One of the two entries is the unit U. The name order can put the constant on either side, so
    // the entry that does not end in "|U" is taken.
    const std::string& entry = entries[0].ends_with("|U") ? entries[1] : entries[0];
    // The name is the last field. A pipe inside a name is escaped, so rfind always finds the
    // separator before it.
    EXPECT_EQ(entry.substr(entry.rfind('|') + 1), c.written);
  }
}

TEST(SearchIndex, CzechKindWords) {
  TFileList units;
  AddClass(*AddUnit(units, "U"), "TA");
  const std::string index = IndexOf(units, lnCzech);
  EXPECT_NE(index.find("\"kinds\": [\"jednotka\", \"t\\u0159\\u00edda\", \"rozhran\\u00ed\", \"objekt\""),
            std::string::npos)
      << index;
}

}  // namespace
