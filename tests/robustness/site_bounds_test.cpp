// The site (--site) of inputs far beyond real code: a unit of 50,000 lines,
// a class of 5,000 members, 200 levels of ancestry, and markup characters
// in every place a source can put them. Everything is written, escaped and
// bounded, and the run succeeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "driver/Un_Main.h"
#include "platform/platform.h"
#include "support/generator_fixture.h"

using namespace test_support;

namespace {

std::size_t Count(const std::string& text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

std::string BigUnit() {
  std::string text = "unit Big;\n{$mode objfpc}\ninterface\ntype\n  TRec = record X: Integer; end;\n";
  text += "  {* Says </script><script>alert(1)</script> & \"quoted\". }\n  T0 = class\n    procedure P; virtual;\n  end;\n";
  for (int i = 1; i < 200; ++i) {
    text += "  T" + std::to_string(i) + " = class(T" + std::to_string(i - 1) + ")\n    procedure P; override;\n  end;\n";
  }
  text += "  TBig = class(T199)\n";
  for (int i = 0; i < 5000; ++i) text += "    {* Member " + std::to_string(i) + " < & > }\n    procedure M" + std::to_string(i) + ";\n";
  text += "  end;\nfunction Dummy: Integer;\n{* Compares </script> names. }\noperator < (const A, B: TRec): Boolean;\nconst &Begin = '</script>';\n"
          "implementation\n";
  for (int i = 0; i < 5000; ++i) text += "procedure TBig.M" + std::to_string(i) + ";\nbegin\nend;\n\n";
  for (auto lines = std::count(text.begin(), text.end(), '\n'); lines < 50000; ++lines) {
    text += "// '</script>' & filler\n";
  }
  return text + "end.\n";
}

TEST(SiteBounds, LargeAndHostileInputsAreWrittenEscapedAndBounded) {
  TempDir dir;
  ASSERT_TRUE(platform::WriteWholeFile(dir.File("Big.pas"), BigUnit()));
  TCorvane corvane;
  const std::string printed =
      CaptureOutput([&] { corvane.Run({"--site", "-E" + dir.File("site"), dir.File("Big.pas")}); });
  ASSERT_EQ(corvane.Messages.ExitStatus(false), 0) << printed;
  const std::string site = dir.File("site/");

  const std::string source = ReadFile(site + "src/Big.pas.html");
  EXPECT_NE(source.find("id=\"L50000\""), std::string::npos);
  EXPECT_EQ(Count(source, "</script>"), 1u);  // the page's own script element

  const std::string big = ReadFile(site + "TBig.html");
  EXPECT_EQ(Count(big, "<section class=\"entry\""), 5000u);
  EXPECT_EQ(Count(big, "implementation</a>"), 5000u);
  // The ancestry line and the drawing stop at their bounds.
  const std::string ancestry = big.substr(big.find("<p class=\"anc\">"), big.find("</p>", big.find("<p class=\"anc\">")) -
                                                                            big.find("<p class=\"anc\">"));
  EXPECT_EQ(Count(ancestry, "<a "), 100u);
  const std::string drawing = big.substr(big.find("<svg"), big.find("</svg>") - big.find("<svg"));
  EXPECT_EQ(Count(drawing, "<rect"), 12u);  // "...", ten ancestors, the class
  EXPECT_NE(ReadFile(site + "T0.html").find("Overridden in <a href=\"T1.html#method.P\">"), std::string::npos);

  for (const std::string& name : ListFiles(site)) {
    if (name == "src") continue;
    const std::string text = ReadFile(site + name);
    const std::size_t scripts = name.ends_with(".html") ? 1 : 0;
    EXPECT_EQ(Count(text, "</script>"), scripts) << name;
    EXPECT_EQ(text.find("<script>alert"), std::string::npos) << name;
  }
}

// The source listing is written in pieces through a buffer of its own: a
// line far longer than the buffer, line ends of both kinds, a comment over
// many lines and more lines than one piece holds all come out whole.
TEST(SiteBounds, SourceListingKeepsEveryLineAndEveryCharacter) {
  std::string text = "unit Lines;\r\ninterface\r\n{ A comment\nover\r\nthree lines }\nconst Quote = '<&\">';\n";
  text += "{ " + std::string(40000, 'x');
  for (int i = 0; i < 3000; ++i) text += " <&\"> ";
  text += " }\nimplementation\n";
  for (int i = 0; i < 1200; ++i) text += "// line " + std::to_string(i) + " & more\n";
  text += "end.";  // the last line has no line end
  TempDir dir;
  ASSERT_TRUE(platform::WriteWholeFile(dir.File("Lines.pas"), text));
  TCorvane corvane;
  const std::string printed =
      CaptureOutput([&] { corvane.Run({"--site", "-E" + dir.File("site"), dir.File("Lines.pas")}); });
  ASSERT_EQ(corvane.Messages.ExitStatus(false), 0) << printed;
  const std::string page = ReadFile(dir.File("site/src/Lines.pas.html"));
  const std::size_t start = page.find("<code>", page.find("<pre class=\"src\"")) + 6;
  const std::string listing = page.substr(start, page.find("</code></pre>", start) - start);

  const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  EXPECT_EQ(Count(listing, "<span id=\"L"), lines);
  EXPECT_NE(listing.find("<span id=\"L" + std::to_string(lines) + "\">"), std::string::npos);
  EXPECT_EQ(Count(listing, "<span"), Count(listing, "</span>"));
  // Without its markup the listing is the text, line ends left out.
  std::string shown;
  for (std::size_t at = 0; at < listing.size();) {
    if (listing[at] == '<') {
      at = listing.find('>', at) + 1;
      continue;
    }
    std::size_t next = at + 1;
    if (listing[at] == '&') {
      next = listing.find(';', at) + 1;
      const std::string entity = listing.substr(at, next - at);
      shown += entity == "&lt;" ? '<' : entity == "&gt;" ? '>' : entity == "&amp;" ? '&' : entity == "&quot;" ? '"' : '?';
    } else {
      shown += listing[at];
    }
    at = next;
  }
  std::string expected;
  for (char c : text) {
    if (c != '\r' && c != '\n') expected += c;
  }
  EXPECT_EQ(shown, expected);
}

}  // namespace
