// Replays every input that a fuzz target found a fault with
// (tests/fuzz_regressions/<target>/) through the same entry the fuzz target
// drives: none may crash, hang or end in an outcome the program does not
// document. A fixture NAME may come with NAME.outcome: its first line is the
// kind of outcome expected, its second (if any) the start of the detail.
// Fixtures listed in the target's PENDING file still fail and are skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../../fuzz/fuzz_entries.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Splits at '\n' only, so a '\r' at the end of a line stays in it.
std::vector<std::string> ReadLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One replayed input: its file name, its bytes and the lines of its .outcome file.
struct Fixture {
  std::string name;
  std::string bytes;
  std::vector<std::string> expected;  // the .outcome lines, if any
};

/// The target's fixtures, by name; `pending` gets those listed in PENDING.
std::vector<Fixture> LoadFixtures(const std::string& target, std::vector<std::string>& pending) {
  // PENDING is read before the folder is checked, and a missing folder yields no fixtures.
  const fs::path folder = fs::path(CORVANE_TEST_DATA) / "fuzz_regressions" / target;
  std::vector<std::string> pending_names;
  if (fs::exists(folder / "PENDING")) {
    for (const std::string& line : ReadLines(folder / "PENDING")) {
      // The name is the first word of the line; find_first_of gives npos when there is no blank or
      // tab, so the whole line is used. Blank lines and lines starting with '#' are ignored.
      const std::string name = line.substr(0, line.find_first_of(" \t"));
      if (!name.empty() && name[0] != '#') pending_names.push_back(name);
    }
  }
  std::vector<Fixture> fixtures;
  if (!fs::is_directory(folder)) return fixtures;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name == "PENDING" || name.starts_with("README") || name.ends_with(".outcome"))
      continue;
    if (std::find(pending_names.begin(), pending_names.end(), name) != pending_names.end()) {
      pending.push_back(name);
      continue;
    }
    Fixture fixture{name, ReadBytes(entry.path()), {}};
    // The outcome file is the fixture name with ".outcome" appended, as in "x.pas" and
    // "x.pas.outcome".
    const fs::path outcome = entry.path().string() + ".outcome";
    if (fs::exists(outcome)) fixture.expected = ReadLines(outcome);
    fixtures.push_back(std::move(fixture));
  }
  // directory_iterator has no set order, so fixtures are sorted by name to replay in the same
  // order every time.
  std::sort(fixtures.begin(), fixtures.end(), [](const Fixture& a, const Fixture& b) { return a.name < b.name; });
  return fixtures;
}

// Replays one target's fixtures. Each must pass `safe`, run through `run` without throwing and end
// in a documented outcome. When a .outcome file exists, its first line must equal the kind and its
// second must start the detail.
void Replay(const std::string& target, const std::function<bool(const std::string&)>& safe,
            const std::function<fuzz_entry::Outcome(const std::string&)>& run) {
  std::vector<std::string> pending;
  for (const Fixture& fixture : LoadFixtures(target, pending)) {
    SCOPED_TRACE(target + "/" + fixture.name);
    // The fuzz target never runs what its filter turns away, so a fixture
    // that the filter refuses could not have been found.
    ASSERT_TRUE(safe(fixture.bytes));
    fuzz_entry::Outcome outcome;
    testing::internal::CaptureStdout();
    // If `run` throws, `outcome` keeps its default value and the checks below judge that.
    EXPECT_NO_THROW(outcome = run(fixture.bytes));
    // Ends the capture begun above and discards what was printed, so the replay stays quiet.
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(outcome.documented) << outcome.kind << ": " << outcome.detail;
    if (!fixture.expected.empty()) {
      EXPECT_EQ(outcome.kind, fixture.expected[0]);
    }
    if (fixture.expected.size() > 1) {
      EXPECT_TRUE(outcome.detail.starts_with(fixture.expected[1])) << outcome.detail;
    }
  }
  // The skip comes only after every other fixture has run, so pending names never hide a failure
  // among the rest.
  if (!pending.empty()) {
    std::string names;
    for (const std::string& name : pending) names += " " + name;
    GTEST_SKIP() << "pending fix:" << names;
  }
}

// Only the parser and command-line targets filter their input; the other targets accept any bytes.
TEST(FuzzRegressions, ParserFixturesEndInAUnitOrADocumentedError) {
  Replay(
      "parser", [](const std::string& bytes) { return fuzz_entry::ParserInputIsSafe(bytes); },
      [](const std::string& bytes) { return fuzz_entry::RunParser(bytes); });
}

TEST(FuzzRegressions, CommentFixturesParseAndRender) {
  Replay(
      "comment", [](const std::string&) { return true; },
      [](const std::string& bytes) { return fuzz_entry::RunComment(bytes); });
}

TEST(FuzzRegressions, XmlDocFixturesLexReadAndRender) {
  Replay(
      "xmldoc", [](const std::string&) { return true; },
      [](const std::string& bytes) { return fuzz_entry::RunXmlDoc(bytes); });
}

TEST(FuzzRegressions, MarkdownFixturesReadNestAndRenderSafely) {
  Replay(
      "markdown", [](const std::string&) { return true; },
      [](const std::string& bytes) { return fuzz_entry::RunMarkdown(bytes); });
}

TEST(FuzzRegressions, ContentsFixturesFinishOrStopAtAnInvalidLevel) {
  Replay(
      "contents", [](const std::string&) { return true; },
      [](const std::string& bytes) { return fuzz_entry::RunContents(bytes); });
}

TEST(FuzzRegressions, CommandLineFixturesRunOrStopWithTheirMessages) {
  // The bytes are split into arguments once for the filter and again for the run.
  Replay(
      "cmdline",
      [](const std::string& bytes) { return fuzz_entry::CommandLineIsSafe(fuzz_entry::SplitArguments(bytes)); },
      [](const std::string& bytes) { return fuzz_entry::RunCommandLine(fuzz_entry::SplitArguments(bytes)); });
}

// The entries themselves: each reaches every kind of outcome it reports, so
// a replay that passes means something.
TEST(FuzzEntries, ReachEveryKindOfOutcome) {
  struct Row {
    std::function<fuzz_entry::Outcome()> run;
    std::string kind;
    std::string detail_start;
  };
  // Each row gives an input, the outcome kind it must reach and the start of its detail; an empty
  // start matches any detail.
  const Row rows[] = {
      {[] { return fuzz_entry::RunParser("unit U; interface {$I chain.inc} implementation end."); }, "unit", "U"},
      {[] { return fuzz_entry::RunParser("begin end."); }, "none", ""},
      {[] { return fuzz_entry::RunParser("unit U; interface {$I self.inc}"); }, "error", ""},
      {[] { return fuzz_entry::RunParser("unit U; interface const X = 99999999999999999999;"); }, "error", "'99999999999999999999'"},
      {[] { return fuzz_entry::RunParser("unit U; interface begin"); }, "error", ""},
      {[] { return fuzz_entry::RunComment("* Shows @see(TWidget.Show, the method) and @link(http://x/?a=1&b=2)."); }, "comment", ""},
      {[] { return fuzz_entry::RunComment(" \t\r\n "); }, "none", ""},
      {[] { return fuzz_entry::RunXmlDoc("<summary>Shows <see cref=\"P\"/>.</summary>\r\n<param name=\"A\">a"); },
       "comment", ""},
      {[] { return fuzz_entry::RunXmlDoc("Shows @param A a"); }, "comment", ""},
      {[] { return fuzz_entry::RunXmlDoc("<b></b>\n \t"); }, "none", ""},
      {[] { return fuzz_entry::RunMarkdown("* Shows:\n - one <script>x</script>\n - [two](javascript:x) @param A a"); },
       "comment", ""},
      {[] { return fuzz_entry::RunMarkdown("/\n\n   "); }, "none", ""},
      {[] { return fuzz_entry::RunContents("Intro=intro.html\n Units=@Units\n"); }, "finished", ""},
      {[] { return fuzz_entry::RunContents("A=a.html\n  Deep=d.html\n"); }, "stopped", ""},
      {[] { return fuzz_entry::RunCommandLine({"-OHtmlHelp", "-Slist.txt", "*.pas"}); }, "run", "7 source files"},
      {[] { return fuzz_entry::RunCommandLine({"-V"}); }, "stop", ""},
      {[] { return fuzz_entry::RunCommandLine({"-Smissing.txt"}); }, "error", "Could not read file \"missing.txt\""},
  };
  for (const Row& row : rows) {
    testing::internal::CaptureStdout();
    const fuzz_entry::Outcome outcome = row.run();
    testing::internal::GetCapturedStdout();
    // Set after the run, so a failing row shows the kind and detail it actually produced.
    SCOPED_TRACE(outcome.kind + ": " + outcome.detail);
    EXPECT_TRUE(outcome.documented);
    EXPECT_EQ(outcome.kind, row.kind);
    EXPECT_TRUE(outcome.detail.starts_with(row.detail_start));
  }
}

// Include paths and command-line paths are refused when they are absolute or climb out with "..",
// whatever the slash or case. A relative include is accepted even when the source text contains
// "device". "/?" is accepted with relative paths, and so is -E with an absolute path.
TEST(FuzzEntries, FiltersKeepFilesInsideTheFixture) {
  EXPECT_FALSE(fuzz_entry::ParserInputIsSafe("{$I /proc/kcore}"));
  EXPECT_FALSE(fuzz_entry::ParserInputIsSafe("{$I ..\\..\\..\\PROC\\KCORE}"));
  EXPECT_FALSE(fuzz_entry::ParserInputIsSafe("{$I /Dev/zero}"));
  EXPECT_TRUE(fuzz_entry::ParserInputIsSafe("{$I deeper/deep.inc} unit device;"));
  using Args = std::vector<std::string>;
  EXPECT_FALSE(fuzz_entry::CommandLineIsSafe(Args{"-S/etc/passwd"}));
  EXPECT_FALSE(fuzz_entry::CommandLineIsSafe(Args{"/H/dev/zero"}));
  EXPECT_FALSE(fuzz_entry::CommandLineIsSafe(Args{"-Hsub/../../x"}));
  EXPECT_FALSE(fuzz_entry::CommandLineIsSafe(Args{"/usr/*"}));
  EXPECT_TRUE(fuzz_entry::CommandLineIsSafe(Args{"/?", "-Ssub/list.txt", "sub/*", "-E/anywhere"}));
  // Arguments are split at NUL bytes, so a trailing NUL gives a last empty argument; empty input
  // gives no arguments at all.
  EXPECT_EQ(fuzz_entry::SplitArguments(std::string("-v\0a.pas\0", 9)), (Args{"-v", "a.pas", ""}));
  EXPECT_EQ(fuzz_entry::SplitArguments(""), Args{});
}

}  // namespace
