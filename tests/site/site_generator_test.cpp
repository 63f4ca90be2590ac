/*
 * Checks the site generator's text handling and its output: escaping and UTF-8 repair of plain
 * text, anchor names and addresses, the link targets assigned to a parsed model, and the pages a
 * whole run writes. Most tests parse Pascal source into a TestModel, build a SiteRun over it,
 * which assigns the links when it is constructed, then call WriteSite and CloseStream and read the
 * pages back from the run's temporary directory. Pages are checked by searching for exact markup
 * fragments, so the expected strings follow the generator's formatting byte for byte.
 */
#include "site/site_generator.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <regex>
#include <stdexcept>

#include "site/site_text.h"
#include "support/generator_fixture.h"
#include "support/model_fixture.h"

using test_support::TestModel;

namespace {

// Each case pairs a raw input with the exact bytes Text must return; the fourth case shows that
// NUL, 0x01 and 0x7F each become the same three-byte replacement sequence, while the last case
// shows that tab, CR and LF pass through unchanged.
TEST(SiteText, TextIsUtf8AndEscaped) {
  const struct {
    // Views rather than strings, so that a case can carry an embedded NUL by giving its length, as
    // the fourth case does; a view built from the bare literal would stop at the NUL.
    std::string_view in, out;
  } cases[] = {
      {"a < b & \"c\" > d", "a &lt; b &amp; &quot;c&quot; &gt; d"},
      {"Gr\xC3\xBC\xC3\x9F" "e", "Gr\xC3\xBC\xC3\x9F" "e"},           // UTF-8 stays
      {"Gr\xFC\xDF" "e \x80", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"},  // Windows-1252 becomes UTF-8
      {std::string_view("a\0b\x01\x7F", 5), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xC2\x85|\xEF\xBF\xBE|\x81", "\xEF\xBF\xBD|\xEF\xBF\xBD|\xEF\xBF\xBD"},  // C1, noncharacter, unmapped
      {"tab\tline\r\n", "tab\tline\r\n"},
  };
  // Streaming the input on failure names the case that went wrong.
  for (const auto& c : cases) EXPECT_EQ(site::Text(c.in), c.out) << c.in;
}

// Plain text is passed over several bytes at a time: a byte that needs
// escaping or checking is found wherever it stands in a long run.
TEST(SiteText, EveryPlaceInALongRunIsLookedAt) {
  const struct {
    std::string_view in, out;
  } specials[] = {{"<", "&lt;"}, {"&", "&amp;"}, {">", "&gt;"},          {"\"", "&quot;"},
                  {"\x01", "\xEF\xBF\xBD"}, {"\x7F", "\xEF\xBF\xBD"}, {"\xFC", "\xC3\xBC"}, {"\xC3\xBC", "\xC3\xBC"},
                  {"\xC2\x85", "\xEF\xBF\xBD"}};
  // Twenty letters, none needing escaping, so any change in the output comes from the special
  // alone.
  const std::string plain = "abcdefghijklmnopqrst";
  for (const auto& special : specials) {
    // `at` runs from 0 to the length inclusive, so each special is placed before the first letter,
    // between every pair and after the last: 21 placements per special.
    for (std::size_t at = 0; at <= plain.size(); ++at) {
      const std::string in = plain.substr(0, at) + std::string(special.in) + plain.substr(at);
      EXPECT_EQ(site::Text(in), plain.substr(0, at) + std::string(special.out) + plain.substr(at)) << in;
    }
  }
}

// AppendAnchorName keeps letters and writes other bytes as '-' and two uppercase hex digits; so
// "a.b</script>" becomes "a-2Eb-3C-2Fscript-3E", with nothing left for HTML to interpret.
TEST(SiteText, AnchorsAndAddressesNeedNoFurtherEscaping) {
  auto anchor = [](std::string_view name) {
    std::string out;
    site::AppendAnchorName(out, name);
    return out;
  };
  EXPECT_EQ(anchor("Add"), "Add");
  EXPECT_EQ(anchor("+"), "-2B");
  EXPECT_EQ(anchor("a.b</script>"), "a-2Eb-3C-2Fscript-3E");
  EXPECT_EQ(anchor("Gr\xC3\xB6\xC3\x9F" "e"), "Gr\xC3\xB6\xC3\x9F" "e");
  // Here each byte is written as hex, including a lone byte that is not valid UTF-8.
  EXPECT_EQ(anchor("\xC2\xA0\xFC"), "-C2-A0-FC");
  std::string href, address;
  // AppendHref percent-encodes the space, '%', '"' and '<', but keeps '.' and '#' so the fragment
  // still works, and writes '&' as "&amp;" for the attribute.
  site::AppendHref(href, "A b%&\"<.html#x");
  EXPECT_EQ(href, "A%20b%25&amp;%22%3C.html#x");
  // AppendAddress leaves the existing "%20" as it is rather than encoding its '%' again, keeps '?'
  // and '=', and escapes '&', '<' and '>'.
  site::AppendAddress(address, "https://x.org/a%20b?q=1&r=<2>");
  EXPECT_EQ(address, "https://x.org/a%20b?q=1&amp;r=%3C2%3E");
}

// A generator of a site for the units of `model`, its links assigned.
struct SiteRun {
  // The default bound is the largest size_t, so a run without a bound never reaches one;
  // AssignLinks runs here so every LinkTarget is ready as soon as the run exists.
  explicit SiteRun(TestModel& model, std::size_t bound = static_cast<std::size_t>(-1)) {
    TGeneratorSettings settings;
    settings.OutputDir = dir.Path();
    settings.VerbatimDeclarations = true;
    settings.OutputBound = bound;
    settings.Comments.AsWritten = true;
    generator = std::make_unique<TSiteGenerator>(std::move(settings), TSiteSettings{}, messages);
    // A raw pointer to the model's units: the model must outlive the run.
    generator->Units = &model.Units;
    generator->AssignLinks();
  }
  // Declared before `generator`, so it is destroyed after it; the generator goes while its output
  // directory and its messages still exist.
  test_support::TempDir dir;
  // The sink drops every message, keeping test output quiet.
  Diagnostics messages{[](std::string_view) {}};
  std::unique_ptr<TSiteGenerator> generator;
};

// The link target of each item, named by its path ("U.TBox.Items").
struct TTargetCase {
  std::string_view path, target;
};
// Each path is looked up in the model and printed on failure, so a wrong target names its item.
void ExpectLinkTargets(TestModel& model, std::initializer_list<TTargetCase> cases) {
  for (const TTargetCase& c : cases) EXPECT_EQ(model.Item(c.path).LinkTarget().view(), c.target) << c.path;
}

// Unit-level items get anchors on the unit's page and a class gets a page of its own; "Add" and
// "ADD" count as one overload set, so the second keeps its own spelling and gets ".2".
TEST(SiteGenerator, AnchorsAreKindAndNameWithOverloadsNumbered) {
  TestModel model;
  model.Unit(R"(unit U;
interface
const Limit = 3;
var Count: Integer;
type TSize = Integer;
  TBox = class
    FItems: Integer;
    procedure Add(A: Integer); overload;
    procedure ADD(const S: string); overload;
    property Items: Integer read FItems;
  end;
procedure Run;
procedure Run(A: Integer);
implementation
end.)", true);
  SiteRun run(model);
  ExpectLinkTargets(model, {
      {"U", "U.html"},
      {"U.Limit", "U.html#const.Limit"},
      {"U.Count", "U.html#var.Count"},
      {"U.TSize", "U.html#type.TSize"},
      {"U.TBox", "TBox.html"},
      {"U.TBox.FItems", "TBox.html#field.FItems"},
      {"U.TBox.Items", "TBox.html#property.Items"},
  });
  // Methods and routines are reached by index, in the order they are declared.
  const TCIO& box = model.Class("U.TBox");
  EXPECT_EQ(box.Methods->GetItem(0)->LinkTarget().view(), "TBox.html#method.Add");
  EXPECT_EQ(box.Methods->GetItem(1)->LinkTarget().view(), "TBox.html#method.ADD.2");
  const TFile& unit = *model.Units.GetFile(0);
  EXPECT_EQ(unit.FuncsProcs->GetItem(0)->LinkTarget().view(), "U.html#routine.Run");
  EXPECT_EQ(unit.FuncsProcs->GetItem(1)->LinkTarget().view(), "U.html#routine.Run.2");
}

TEST(SiteGenerator, LongNamesStayWithinALinkTargetAndApart) {
  const std::string stem(200, 'A');
  TestModel model;
  // Both method names pass 200 characters and differ only in their last one, so the shortened
  // targets must still keep the two apart.
  model.Unit("unit U; interface type T" + stem + " = class procedure " + stem + "1; procedure " + stem +
             "2; end; implementation end.", true);
  SiteRun run(model);
  const TCIO& cio = *model.Units.GetFile(0)->CIOs->GetItem(0);
  const std::string first(cio.Methods->GetItem(0)->LinkTarget().view());
  const std::string second(cio.Methods->GetItem(1)->LinkTarget().view());
  EXPECT_LE(first.size(), kMaxLinkTarget);
  EXPECT_NE(first, second);
  // The page part of a method's target is exactly its class's target, so shortening keeps both on
  // one page.
  EXPECT_EQ(first.substr(0, first.find('#')), cio.LinkTarget().view());
}

// Every byte of every file written is well-formed UTF-8.
bool AllUtf8(const std::string& text) {
  // An ASCII byte advances one; otherwise Utf8SequenceLength gives the length of a valid sequence
  // at `i`, and zero rejects the text. Empty text counts as valid.
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
    } else if (const std::size_t length = platform::Utf8SequenceLength(text, i)) {
      i += length;
    } else {
      return false;
    }
  }
  return true;
}

// The comment holds a script-closing tag, single bytes that are not UTF-8 and quotes; the class
// comment holds a javascript link and an address with a space.
TEST(SiteGenerator, HostileTextStaysTextInEveryFile) {
  TestModel model;
  model.Unit("unit U; interface type\n"
             "{* Says </script><script>alert(1)</script> & \xE9t\xE9 \"quoted\" 'single' }\n"
             "TBox = class\n"
             "{* @link(javascript:alert(1)) and @link(https://x.org/a b) }\n"
             "procedure Run; end;\n"
             "implementation end.", true);
  SiteRun run(model);
  run.generator->WriteSite();
  // Every file written is checked, not only the class page, so no other page or index can carry
  // the raw text.
  for (const std::string& name : test_support::ListFiles(run.dir.Path())) {
    const std::string text = test_support::ReadFile(run.dir.File(name));
    EXPECT_TRUE(AllUtf8(text)) << name;
    EXPECT_EQ(text.find("<script>alert"), std::string::npos) << name;
    EXPECT_EQ(text.find("href=\"javascript"), std::string::npos) << name;
  }
  const std::string page = test_support::ReadFile(run.dir.File("TBox.html"));
  EXPECT_NE(page.find("Says &lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt; &amp; \xC3\xA9t\xC3\xA9 &quot;quoted&quot;"),
            std::string::npos);
  EXPECT_NE(page.find("href=\"https://x.org/a%20b\""), std::string::npos);
}

// Counts occurrences that do not overlap, resuming the search just past each match.
std::size_t CountOf(const std::string& text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

// A long summary is written as lists of full runs, skipped by the browser
// until they come near the screen, and a short last list; a row without an
// abstract has no empty span for one. The entries come in runs too.
TEST(SiteGenerator, LongSummariesAreWrittenInRuns) {
  const std::size_t run = TSiteGenerator::kSummaryRun;
  // Counts at and next to each multiple of the run cover a single list, exactly one full run, and
  // a run plus a short remainder.
  for (const std::size_t members : {std::size_t{1}, run, run + 1, 2 * run, 2 * run + 1}) {
    TestModel model;
    // Only Add has a comment, so exactly one row has an abstract span, whatever the count.
    std::string source = "unit U; interface type TBox = class\n{* Adds. } procedure Add;\n";
    for (std::size_t i = 1; i < members; ++i) source += "procedure M" + std::to_string(i) + ";\n";
    model.Unit(source + "end; implementation end.", true);
    SiteRun site(model);
    site.generator->WriteSite();
    site.generator->CloseStream();
    const std::string page = test_support::ReadFile(site.dir.File("TBox.html"));
    // Rounds up: with 2*run+1 members there are 3 lists, two marked as runs and a last plain one
    // holding a single row; with exactly run members there is just the plain list.
    const std::size_t lists = (members + run - 1) / run;
    EXPECT_EQ(CountOf(page, "<ul class=\"sum run\">\n"), lists - 1) << members;
    EXPECT_EQ(CountOf(page, "<ul class=\"sum\">\n"), 1u) << members;
    EXPECT_EQ(CountOf(page, "</ul>\n"), lists) << members;
    const std::size_t first = page.find("<ul class=\"sum");
    const std::size_t end = page.rfind("</ul>\n");
    // Rows are counted only between the first list and the last list's end, so lists elsewhere on
    // the page are not counted.
    EXPECT_EQ(CountOf(page.substr(first, end - first), "<li>"), members) << members;
    EXPECT_EQ(CountOf(page, "<span class=\"ab\">"), 1u) << members;
    // The entries likewise, each full run in a block.
    const std::size_t runs = members / TSiteGenerator::kEntryRun;
    EXPECT_EQ(CountOf(page, "<div class=\"er\">\n"), runs) << members;
    // A block ends with a section closing right before the div closing.
    EXPECT_EQ(CountOf(page, "</section>\n</div>\n"), runs) << members;
    EXPECT_EQ(CountOf(page, "<section class=\"entry\""), members) << members;
    EXPECT_NE(page.find("<span class=\"ab\">Adds.</span></li>"), std::string::npos) << members;
  }
}

// With --records, constants and types declared in a class are members
// with entries of their own under their kind, and an heir lists them among
// what it inherits; a class among them has its own page. Every link to a
// page's anchor, in the pages and the search index, finds it.
TEST(SiteGenerator, ConstantsAndTypesInAClassHaveSectionsOfTheirOwn) {
  TestModel model;
  // ReadRecords turns on the reading of constants and types inside a class.
  model.ReadRecords().Unit(R"(unit U;
interface
type
  TBase = class
  protected const
    cDefault = 3;
    cRow: SmallInt = -1;
  public type
    TState = (stIdle, stBusy);
    TInner = class
      Value: Integer;
    end;
  public
    State: TState;
    property Size: Integer read State default cDefault;
  end;
  TDerived = class(TBase)
  public const
    cOther = 4;
  end;
implementation
end.)", true);
  SiteRun run(model);
  ExpectLinkTargets(model, {
      {"U.TBase.cDefault", "TBase.html#const.cDefault"},
      {"U.TBase.cRow", "TBase.html#const.cRow"},
      {"U.TBase.TState", "TBase.html#type.TState"},
      {"U.TBase.State", "TBase.html#field.State"},
      {"U.TBase.TInner", "TBase.TInner.html"},
      {"U.TDerived.cOther", "TDerived.html#const.cOther"},
  });
  run.generator->WriteSite();
  run.generator->CloseStream();
  const std::string base = test_support::ReadFile(run.dir.File("TBase.html"));
  for (std::string_view id : {"id=\"constants\"", "id=\"types\"", "id=\"const.cDefault\"", "id=\"const.cRow\"",
                              "id=\"type.TState\"", "<a href=\"TBase.TInner.html\">"}) {
    EXPECT_NE(base.find(id), std::string::npos) << id;
  }
  // The nested class is a row, not an entry without an anchor.
  EXPECT_EQ(base.find("id=\"\""), std::string::npos);
  const std::string derived = test_support::ReadFile(run.dir.File("TDerived.html"));
  // The heir links to its ancestor's anchors, not to copies on its own page.
  EXPECT_NE(derived.find("href=\"TBase.html#const.cDefault\""), std::string::npos);
  EXPECT_NE(derived.find("href=\"TBase.html#type.TState\""), std::string::npos);
  // Every "page#anchor" written anywhere names an anchor of that page.
  std::map<std::string, std::string> pages;
  for (const std::string& name : test_support::ListFiles(run.dir.Path())) {
    pages[name] = test_support::ReadFile(run.dir.File(name));
  }
  // Group 1 is a page name of letters and dots, group 2 an anchor "kind.Name" of letters only, so
  // anchors with digits, such as numbered overloads, are not matched.
  const std::regex link(R"(([A-Za-z.]+\.html)#([A-Za-z]+\.[A-Za-z]+))");
  for (const auto& [name, text] : pages) {
    for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
      const auto page = pages.find((*it)[1]);
      // ASSERT ends the test at a link to an unwritten page, since the next line reads that page's
      // text.
      ASSERT_NE(page, pages.end()) << name << ": " << it->str();
      EXPECT_NE(page->second.find("id=\"" + (*it)[2].str() + "\""), std::string::npos) << name << ": " << it->str();
    }
  }
}

TEST(SiteGenerator, OutputBoundStopsTheSite) {
  TestModel model;
  std::string source = "unit U; interface type TBox = class\n";
  // 400 commented methods produce far more text than the 40000-byte bound below.
  for (int i = 0; i < 400; ++i) source += "{* A method with a comment long enough to count. } procedure M" + std::to_string(i) + ";\n";
  model.Unit(source + "end; implementation end.", true);
  SiteRun run(model, 40000);
  // All three calls are inside the try, because the bound may be reported by any of them; reaching
  // FAIL means none of them threw.
  try {
    run.generator->WriteSite();
    run.generator->CloseStream();
    run.generator->CheckOutputBound();
    FAIL() << "the bound was not enforced";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("passed its bound of 40000 bytes"), std::string::npos) << error.what();
  }
}

}  // namespace
