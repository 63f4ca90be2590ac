/*
 * Tests the documentation driver, from the command line to loaded units. ParseArguments runs
 * ParseCommandLine and then CompleteSettings, as a run does, capturing stdout and any
 * runtime_error text. The tests check the settings, the printed banner and warnings, and the rules
 * of the source queue for names, pattern matches and used units. DriverFiles tests run in a
 * temporary working directory, so relative names and patterns see only the files each test writes.
 * LoadFiles then replaces the queue, loads units and reports their names, output and any error
 * that ended the run.
 */
#include "driver/Un_Main.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/Un_VersionReader.h"
#include "platform/platform.h"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

// What one parse gave: result is false when parsing stops the run (help, version, no file). output
// holds everything printed, including the banner.
struct Outcome {
  bool result = false;
  std::string output;
  std::string error;  // message of an exception that left the call
};

// Capture must begin before parsing, because the banner and warnings are printed during it. An
// exception skips CompleteSettings but still reaches the flush and the capture release below.
Outcome ParseArguments(TCorvane& corvane, const Strings& arguments) {
  Outcome outcome;
  testing::internal::CaptureStdout();
  try {
    outcome.result = corvane.ParseCommandLine(arguments);
    // As Run does: the banner and the defaults follow a command line that
    // lets the run go on.
    if (outcome.result) corvane.CompleteSettings();
  } catch (const std::runtime_error& error) {
    outcome.error = error.what();
  }
  // Output printed through the platform layer may still be buffered; flushing before
  // GetCapturedStdout makes it part of the captured text.
  platform::FlushOutput();
  outcome.output = testing::internal::GetCapturedStdout();
  return outcome;
}

// A function, not a constant: the program texts are set up during static
// initialisation, in an order this file cannot rely on.
std::string DefaultsOutput() {
  // The banner followed by the two warnings CompleteSettings prints when neither an output format
  // nor a language was chosen; tests add their own messages before or after it.
  return ProgramBanner + "\n" +
         "Warning: No output format specified, using default (\"HTML\").\n"
         "Warning: No output language specified, using default (\"English\").\n";
}

// Runs each test in a fresh temporary directory, since file names and
// patterns are taken relative to the current directory.
class DriverFiles : public testing::Test {
 protected:
  // mkdtemp replaces the XXXXXX in place, so pattern then names the directory it created. The
  // ASSERT ends SetUp early if none could be made, leaving the working directory unchanged.
  void SetUp() override {
    saved_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "corvane-driver.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::current_path(dir_);
  }
  // The old directory is restored before the removal, so the process is not left inside a
  // directory that no longer exists.
  void TearDown() override {
    fs::current_path(saved_);
    fs::remove_all(dir_);
  }
  // Binary mode writes "\r\n" and other bytes exactly as given, which the list-file and header
  // tests depend on. Parent directories are made first so names like "sub/one.pas" work.
  static void Write(const std::string& name, const std::string& bytes) {
    if (fs::path(name).has_parent_path()) fs::create_directories(fs::path(name).parent_path());
    std::ofstream(name, std::ios::binary) << bytes;
  }

  fs::path saved_;
  fs::path dir_;
};

}  // namespace

// One switch of each kind. -E and -I/-i gain a trailing slash, and repeated include paths are all
// kept. -T takes "My ""Docs""" with doubled quotes undone and drops " x" after the closing quote.
// -O matches the format name in any case. -P sets IncludePrivate whatever follows it. -v clears
// Quiet, and -D symbols are upper-cased after the fixed CONDITIONALEXPRESSIONS.
TEST(Main, SwitchValuesFillTheSettings) {
  TCorvane corvane;
  const Outcome outcome = ParseArguments(
      corvane, {"-Ccontents.txt", "-Eout", "-Iinc", "-iinc/", "-Iinc", "-NProject", "-T\"My \"\"Docs\"\"\" x",
                "-OhTmLhElP", "-Pignored", "-v", "-XhomePAGE", "-Ddebug", "a.pas", "-Drelease"});
  EXPECT_TRUE(outcome.result);
  EXPECT_EQ(corvane.ContentsFile, "contents.txt");
  EXPECT_EQ(corvane.OutputDir, "out/");
  EXPECT_EQ(corvane.IncludePaths, (Strings{"inc/", "inc/", "inc/"}));
  EXPECT_EQ(corvane.ProjectName, "Project");
  EXPECT_EQ(corvane.Title, "My \"Docs\"");
  EXPECT_EQ(corvane.OutputFormat, ofHtmlHelp);
  EXPECT_TRUE(corvane.IncludePrivate);
  EXPECT_FALSE(corvane.Quiet);
  EXPECT_TRUE(corvane.ExcludeHomePage);
  // A symbol given after the file names counts like one before them.
  EXPECT_EQ(corvane.Defines, (Strings{"CONDITIONALEXPRESSIONS", "DEBUG", "RELEASE"}));
  EXPECT_EQ(corvane.SourceFiles.Names(), Strings{"a.pas"});
  // Only the language warning appears, because -O already chose a format.
  EXPECT_EQ(outcome.output, ProgramBanner + "\nWarning: No output language specified, using default (\"English\").\n");
}

// With only a file name: output to "Documentation/", the default format, English, quiet, no
// private members, and the English project name "Help".
TEST(Main, DefaultsStayWithoutSwitches) {
  TCorvane corvane;
  const Outcome outcome = ParseArguments(corvane, {"a.pas"});
  EXPECT_TRUE(outcome.result);
  EXPECT_EQ(outcome.output, DefaultsOutput());
  EXPECT_EQ(corvane.OutputDir, "Documentation/");
  EXPECT_EQ(corvane.OutputFormat, DefaultOutputFormat);
  EXPECT_EQ(corvane.Language, lnEnglish);
  EXPECT_TRUE(corvane.Quiet);
  EXPECT_FALSE(corvane.IncludePrivate);
  EXPECT_FALSE(corvane.ExcludeHomePage);
  EXPECT_EQ(corvane.EffectiveProjectName(), "Help");
}

// Switch letters match in either case (-o, -n, -t). For each setting the last value wins, and
// -Efirst leaves no trace.
TEST(Main, LaterValuesReplaceEarlierOnes) {
  TCorvane corvane;
  const Outcome outcome =
      ParseArguments(corvane, {"-Efirst", "-Esecond/", "-OHtmlHelp", "-ohtml", "-Nx", "-ny", "-Ta", "-tb", "a.pas"});
  EXPECT_TRUE(outcome.result);
  EXPECT_EQ(corvane.OutputDir, "second/");
  EXPECT_EQ(corvane.OutputFormat, ofHtml);
  EXPECT_EQ(corvane.ProjectName, "y");
  EXPECT_EQ(corvane.Title, "b");
}

// Dequoting rules seen in the rows. A value that would come out empty ("") is kept with its
// quotes. An unclosed quote is dropped, and text not starting with a quote is kept whole. Text
// after a closing quote is discarded, and four quotes give one quote.
TEST(Main, DequotingKeepsValuesThatWouldBecomeEmpty) {
  struct Row { const char* argument; const char* title; };
  const Row rows[] = {
      {"-T\"Help\"", "Help"},          {"-T\"\"", "\"\""},          {"-T\"open", "open"},
      {"-Tplain \"x\"", "plain \"x\""}, {"-T\"a\"\"b\" rest", "a\"b"}, {"-T\"\"\"\"", "\""},
  };
  for (const Row& row : rows) {
    TCorvane corvane;
    ParseArguments(corvane, {row.argument, "a.pas"});
    EXPECT_EQ(corvane.Title, row.title) << row.argument;
  }
}

// Only "homepage", in any case, counts after -X. Other words neither set the flag nor print a
// message, so the output is just the defaults.
TEST(Main, OtherExcludeOptionsAreIgnoredSilently) {
  TCorvane corvane;
  const Outcome outcome = ParseArguments(corvane, {"-XHome", "-XHomePages", "a.pas"});
  EXPECT_FALSE(corvane.ExcludeHomePage);
  EXPECT_EQ(outcome.output, DefaultsOutput());
}

// A change is accepted while the language is still English or when the same language is requested
// again. Czech to English is refused: it prints the error, returns false and leaves Czech in
// place.
TEST(Main, SetLanguageAllowsOneChangeAwayFromEnglish) {
  struct Row { TLanguage current; TLanguage requested; bool result; TLanguage after; };
  const Row rows[] = {
      {lnEnglish, lnCzech, true, lnCzech},
      {lnEnglish, lnEnglish, true, lnEnglish},
      {lnCzech, lnCzech, true, lnCzech},
      {lnCzech, lnEnglish, false, lnCzech},
  };
  for (const Row& row : rows) {
    TCorvane corvane;
    corvane.Language = row.current;
    testing::internal::CaptureStdout();
    const bool result = corvane.SetLanguage(row.requested);
    platform::FlushOutput();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(corvane.Language, row.after);
    EXPECT_EQ(output, row.result ? "" : "Error - You can only define one language.\n");
  }
}

// The -L value is matched in any case ("CZ", "e"). The chosen language supplies the default
// project name, and only the format warning is printed because a language was given.
TEST(Main, ChosenLanguageFillsThePhrases) {
  TCorvane czech;
  Outcome outcome = ParseArguments(czech, {"-LCZ", "a.pas"});
  EXPECT_TRUE(outcome.result);
  EXPECT_EQ(czech.Language, lnCzech);
  EXPECT_EQ(czech.EffectiveProjectName(), "N\xE1pov\xEC" "da");
  EXPECT_EQ(outcome.output, ProgramBanner + "\nWarning: No output format specified, using default (\"HTML\").\n");

  // Czech first and English after it would also leave Czech phrases behind.
  TCorvane english;
  outcome = ParseArguments(english, {"-Le", "a.pas"});
  EXPECT_EQ(english.EffectiveProjectName(), "Help");
  EXPECT_EQ(outcome.output, DefaultsOutput());
}

// AddDefine upper-cases only a..z and skips a symbol already present after folding. Bytes above
// 127 stay as they are, so "caf\xE9" and "CAF\xC9" remain two symbols. An empty symbol is kept
// once.
TEST(Main, AddDefineFoldsOnlyAsciiLettersAndDropsDuplicates) {
  TCorvane corvane;
  for (const char* symbol : {"debug", "DEBUG", "Debug", "caf\xE9", "CAF\xE9", "CAF\xC9", "", ""}) {
    corvane.AddDefine(symbol);
  }
  EXPECT_EQ(corvane.Defines, (Strings{"CONDITIONALEXPRESSIONS", "DEBUG", "CAF\xE9", "CAF\xC9", ""}));
}

// Help stops parsing at once: "-DB" after it is never added, and the unknown "-Zz" is never
// reported. The result is false, and the output begins with the banner and the help text.
TEST(Main, StopsAtHelpWithoutReadingFurther) {
  TCorvane corvane;
  const Outcome outcome = ParseArguments(corvane, {"-DA", "a.pas", "-?", "-DB", "-Zz"});
  EXPECT_FALSE(outcome.result);
  EXPECT_EQ(corvane.Defines, (Strings{"CONDITIONALEXPRESSIONS", "A"}));
  EXPECT_EQ(outcome.output.rfind(ProgramBanner + "\nDocumentation generator", 0), 0u);
  EXPECT_EQ(outcome.output.find("Unknown switch"), std::string::npos);
}

// Each row parses, checks XmlDoc and the single queued file, and expects any error messages
// printed before the banner and default warnings.
TEST(Main, LongOptionsFollowTheirConventions) {
  struct Row {
    Strings arguments;
    bool xml_doc;
    std::string messages;  // printed before the banner
  };
  const Row rows[] = {
      {{"--xmldoc", "a.pas"}, true, ""},
      {{"a.pas", "--xmldoc"}, true, ""},
      // Names are compared exactly; an unknown one is reported as written.
      {{"--XMLDOC", "a.pas"}, false, "Error: Unknown switch (\"--XMLDOC\"), skipping.\n"},
      {{"--xml", "--bogus=1", "a.pas"}, false,
       "Error: Unknown switch (\"--xml\"), skipping.\nError: Unknown switch (\"--bogus=1\"), skipping.\n"},
      {{"--", "a.pas"}, false, "Error: Unknown switch (\"--\"), skipping.\n"},
      // An option without a value refuses one, even an empty one.
      {{"--xmldoc=yes", "a.pas"}, false, "Error: Invalid value for option --xmldoc (yes), skipping.\n"},
      {{"--xmldoc=", "a.pas"}, false, "Error: Invalid value for option --xmldoc (), skipping.\n"},
      {{"--help=x", "a.pas"}, false, "Error: Invalid value for option --help (x), skipping.\n"},
      // One dash is still a switch: "-" followed by the letter "-".
      {{"-xmldoc", "a.pas"}, false, ""},
  };
  for (const Row& row : rows) {
    TCorvane corvane;
    const Outcome outcome = ParseArguments(corvane, row.arguments);
    SCOPED_TRACE(row.arguments[0]);
    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(corvane.Extensions.XmlDoc, row.xml_doc);
    EXPECT_EQ(corvane.SourceFiles.Names(), Strings{"a.pas"});
    EXPECT_EQ(outcome.output, row.messages + DefaultsOutput());
  }
}

// --help prints the same text as -? plus an Extensions section and, like -?, ignores everything
// after it. "--version" stops before "--help" is read, so its output equals that of -V.
TEST(Main, LongHelpAndVersionStopLikeTheirSwitches) {
  TCorvane short_help;
  const std::string classic = ParseArguments(short_help, {"-?"}).output;
  TCorvane long_help;
  const Outcome help = ParseArguments(long_help, {"-DA", "--help", "-DB", "a.pas"});
  EXPECT_FALSE(help.result);
  EXPECT_EQ(long_help.Defines, (Strings{"CONDITIONALEXPRESSIONS", "A"}));
  EXPECT_EQ(help.output,
            classic + "\nExtensions:\n"
                      " --xmldoc                     Read /// comments as documentation (XML or @tags)\n"
                      " --verbatim                   Show declarations and comment text as written\n"
                      " --markdown                   Read the text of documentation comments as Markdown\n"
                      " --records                    Document records with methods, and helpers, like classes\n"
                      " --hierarchy                  Write a class hierarchy page and each class's descendants\n"
                      " --inherited                  List the members each class inherits\n"
                      " --search                     Put a search field on every page (HTML output)\n"
                      " --site                       Write an HTML5 documentation site instead of the pages\n"
                      " --intro=FILE                 With --site: the landing page's introduction (Markdown)\n"
                      " --warnings[=KINDS]           Print warnings (undocumented,comments,references,params)\n"
                      " --coverage                   Print the documentation coverage\n"
                      " --fail-under=PCT             Exit status 1 when the coverage is below PCT\n"
                      " --werror                     Exit status 1 on a warning or a unit not documented\n"
                      " --json=FILE                  Write the documentation model as JSON to FILE\n"
                      " --target=NAME                Define the symbols a compiler defines for NAME:\n"
                      "                                Win32, Win64, Linux64, OSX64, OSXARM64,\n"
                      "                                Android, Android64, iOSDevice64, i386-linux,\n"
                      "                                x86_64-linux, aarch64-linux, i386-win32,\n"
                      "                                x86_64-win64, x86_64-darwin, aarch64-darwin,\n"
                      "                                x86_64-freebsd, arm-android, aarch64-android,\n"
                      "                                x86_64-android\n");

  TCorvane short_version;
  const std::string version = ParseArguments(short_version, {"-V"}).output;
  TCorvane long_version;
  const Outcome outcome = ParseArguments(long_version, {"--version", "--help"});
  EXPECT_FALSE(outcome.result);
  EXPECT_EQ(outcome.output, version);
}

// Six files and a directory named like a source, in and below the temporary directory.
TEST_F(DriverFiles, FileNameRuleExpandsPatternsAndSkipsListedNames) {
  for (const char* name : {"Alpha.pas", "beta.pas", "Gamma.inc", "sub/one.pas", "sub/two.pas", "sub/three.PAS"}) {
    Write(name, "unit X;");
  }
  fs::create_directories("sub/folder.pas");
  TCorvane corvane;
  const Outcome outcome = ParseArguments(
      corvane, {"sub/*.pas", "*.pas", "ALPHA.PAS", "alpha.pas", "b?ta.pas", "none*.pas", "nodir/*.pas",
                "Missing.pas", "missing.PAS", "sub/ONE.pas"});
  EXPECT_TRUE(outcome.result);
  // Patterns keep their directory part and may list a file twice; plain
  // names are queued once, whatever their case, and need not exist.
  EXPECT_EQ(corvane.SourceFiles.Names(), (Strings{"sub/one.pas", "sub/two.pas", "Alpha.pas", "beta.pas", "beta.pas",
                                          "Missing.pas"}));
  EXPECT_EQ(outcome.output, DefaultsOutput());
}

// Holds compares with a..z folded and also sees names that arrived through AddMatch, so a later
// plain name that folds onto a match is not queued again.
TEST(Main, SourceQueueHoldsNamesQueuedEveryWay) {
  TCorvane corvane;
  corvane.AddSourceFileName("Shapes.pas");
  EXPECT_TRUE(corvane.SourceFiles.Holds("SHAPES.PAS"));
  EXPECT_FALSE(corvane.SourceFiles.Holds("Geometry.pas"));
  // Names queued without a look (pattern matches) count for later look-ups.
  corvane.SourceFiles.AddMatch("Geometry.pas");
  EXPECT_TRUE(corvane.SourceFiles.Holds("geometry.PAS"));
  corvane.AddSourceFileName("GEOMETRY.pas");
  EXPECT_EQ(corvane.SourceFiles.Names(), (Strings{"Shapes.pas", "Geometry.pas"}));
  EXPECT_FALSE(corvane.SourceFiles.Holds("Geometry.pa"));
  // Only a..z fold: bytes above 127 compare as they are.
  corvane.AddSourceFileName("caf\xE9.pas");
  EXPECT_TRUE(corvane.SourceFiles.Holds("CAF\xE9.PAS"));
  EXPECT_FALSE(corvane.SourceFiles.Holds("CAF\xC9.PAS"));
}

// A used unit's file is one more name for a file already queued when it
// folds to a queued name or leads to the same file on disk.
TEST_F(DriverFiles, UsedUnitFilesAreQueuedOncePerFile) {
  Write("Alpha.pas", "unit Alpha;");
  Write("sub/Beta.pas", "unit Beta;");
  // Link.pas is a symbolic link to Alpha.pas, so it leads to a file already queued.
  fs::create_symlink("Alpha.pas", "Link.pas");
  SourceQueue queue(Strings{"Alpha.pas", "sub/Beta.pas"});
  struct Row { std::string file; bool queued; };
  // Existing files are compared by where they lead on disk: case, "./", "..", a doubled slash, an
  // absolute path and the link all reach a queued file. Gamma.pas does not exist, so its absolute
  // path is used, and "sub/../Gamma.pas" reaches the same one. "sub/Gamma.pas" is a different path
  // and is queued.
  const Row rows[] = {
      {"ALPHA.PAS", false},        {"./Alpha.pas", false},   {"sub/../Alpha.pas", false},
      {"Link.pas", false},         {"sub//Beta.pas", false}, {(dir_ / "sub/Beta.pas").string(), false},
      // Files that are not there yet count by their absolute path.
      {"Gamma.pas", true},         {"gamma.PAS", false},     {"sub/../Gamma.pas", false},
      {"sub/Gamma.pas", true},
  };
  for (const Row& row : rows) EXPECT_EQ(queue.AddUsedUnitFile(row.file), row.queued) << row.file;
  EXPECT_EQ(queue.Names(), (Strings{"Alpha.pas", "sub/Beta.pas", "Gamma.pas", "sub/Gamma.pas"}));
}

// Names from the command line fold; pattern matches queue again; loading
// passes over exactly the names a unit was loaded under.
TEST(Main, SourceQueueRulesForNamesMatchesAndLoads) {
  // Add refuses a name that folds onto a queued one. AddMatch queues every time, even an exact
  // repeat. WasLoaded compares exactly, so "A.pas" was not loaded though "a.pas" was.
  SourceQueue queue;
  EXPECT_TRUE(queue.Add("a.pas"));
  EXPECT_FALSE(queue.Add("A.PAS"));
  queue.AddMatch("a.pas");
  queue.AddMatch("A.pas");
  EXPECT_EQ(queue.Names(), (Strings{"a.pas", "a.pas", "A.pas"}));
  queue.MarkLoaded("a.pas");
  EXPECT_TRUE(queue.WasLoaded("a.pas"));
  EXPECT_FALSE(queue.WasLoaded("A.pas"));
}

// A pattern with no match queues nothing. Parsing fails with the no-file error alone, printed
// before any banner, and "-DX" changes nothing about that.
TEST_F(DriverFiles, PatternMatchingNothingLeavesNoFile) {
  TCorvane corvane;
  const Outcome outcome = ParseArguments(corvane, {"*.pas", "-DX"});
  EXPECT_FALSE(outcome.result);
  EXPECT_TRUE(corvane.SourceFiles.empty());
  EXPECT_EQ(outcome.output, "Error: No file has been specified.\n");
}

// List lines are queued without CR or LF but otherwise as written: the first blank line becomes
// "", and spaces around a name stay. "*.pas" is not expanded although x.pas exists, and the last
// line needs no line end. "B.pas" and "A.PAS" fold onto names already queued.
TEST_F(DriverFiles, SourceListKeepsEveryLineAsWritten) {
  Write("list.txt", "a.pas\r\nB.pas\r\n\r\nA.PAS\r\n*.pas\r\n  spaced.pas \n\nlast.pas");
  Write("x.pas", "");
  TCorvane corvane;
  const Outcome outcome = ParseArguments(corvane, {"b.PAS", "-Slist.txt"});
  EXPECT_TRUE(outcome.result);
  EXPECT_EQ(corvane.SourceFiles.Names(), (Strings{"b.PAS", "a.pas", "", "*.pas", "  spaced.pas ", "last.pas"}));
}

// Each line of the -d file goes through AddDefine: upper-cased, the second blank line and "DEBUG"
// dropped as repeats.
TEST_F(DriverFiles, DefinesFileAddsEachLineOnce) {
  Write("defines.txt", "debug\r\n\r\nRelease\n\nDEBUG\r\n");
  TCorvane corvane;
  const Outcome outcome = ParseArguments(corvane, {"-ddefines.txt", "a.pas"});
  EXPECT_TRUE(outcome.result);
  EXPECT_EQ(corvane.Defines, (Strings{"CONDITIONALEXPRESSIONS", "DEBUG", "", "RELEASE"}));
}

// A missing list file or a directory throws a runtime_error carrying the system's reason. That
// ends parsing before any banner is printed, so the output is empty.
TEST_F(DriverFiles, UnreadableListFilesEndTheRun) {
  fs::create_directories("folder");
  struct Row { const char* argument; const char* message; };
  const Row rows[] = {
      {"-Smissing.txt", "Could not read file \"missing.txt\" (No such file or directory)"},
      {"-dmissing.txt", "Could not read file \"missing.txt\" (No such file or directory)"},
      {"-Sfolder", "Could not read file \"folder\" (Is a directory)"},
      {"-dfolder", "Could not read file \"folder\" (Is a directory)"},
  };
  for (const Row& row : rows) {
    TCorvane corvane;
    const Outcome outcome = ParseArguments(corvane, {"a.pas", row.argument, "b.pas"});
    EXPECT_EQ(outcome.error, row.message) << row.argument;
    EXPECT_EQ(outcome.output, "") << row.argument;
  }
}

// The length argument keeps the embedded NUL that would otherwise end the literal. The header must
// come back with CR LF, NUL and the 0xFF byte unchanged, and an empty footer file gives an empty
// footer.
TEST_F(DriverFiles, HeaderAndFooterAreReadByteForByte) {
  const std::string bytes("<p>\r\nline\0\xFF end\n", 17);
  Write("head.html", bytes);
  Write("empty.html", "");
  TCorvane corvane;
  const Outcome outcome = ParseArguments(corvane, {"-Hhead.html", "-fempty.html", "a.pas"});
  EXPECT_TRUE(outcome.result);
  EXPECT_EQ(corvane.Header, bytes);
  EXPECT_EQ(corvane.Footer, "");
}

// An unreadable header or footer prints an error and returns false instead of throwing. Nothing
// after it is parsed, so "-Zz" is never reported and no banner appears.
TEST_F(DriverFiles, UnreadableHeaderOrFooterStops) {
  fs::create_directories("folder");
  struct Row { Strings arguments; const char* output; };
  const Row rows[] = {
      {{"a.pas", "-Hmissing.html", "-Zz"}, "Error: Could not open file \"missing.html\" for reading.\n"},
      {{"-ffolder", "a.pas"}, "Error: Could not open file \"folder\" for reading.\n"},
  };
  for (const Row& row : rows) {
    TCorvane corvane;
    const Outcome outcome = ParseArguments(corvane, row.arguments);
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.output, row.output);
  }
}

// notes.txt holds no unit, so the run prints the defaults, then the error, and creates no output
// directory. OutputDir still shows the trailing slash the -E value received.
TEST_F(DriverFiles, RunWithoutUnitsWritesNothing) {
  Write("notes.txt", "Just notes.\n");
  TCorvane corvane;
  testing::internal::CaptureStdout();
  corvane.Run({"-Eout/deeper", "notes.txt"});
  platform::FlushOutput();
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(output, DefaultsOutput() + "Error: At least one unit must have been successfully parsed to write docs.\n");
  EXPECT_FALSE(fs::exists("out"));
  EXPECT_EQ(corvane.OutputDir, "out/deeper/");
}

namespace {

// What LoadUnits left behind: the names of the loaded units in order, everything printed, and the
// text of a runtime_error that stopped loading.
struct Loading {
  std::vector<std::string> units;  // names of the units loaded, in order
  std::string output;
  std::string error;  // message of an exception that ended the run
};

// The queue is replaced with exactly the given names, so nothing from command-line parsing is
// loaded. Unit names are collected even after an exception, from whatever was loaded before it.
Loading LoadFiles(TCorvane& corvane, const Strings& files) {
  Loading loading;
  corvane.SourceFiles = SourceQueue(files);
  testing::internal::CaptureStdout();
  try {
    corvane.LoadUnits();
  } catch (const std::runtime_error& error) {
    loading.error = error.what();
  }
  platform::FlushOutput();
  loading.output = testing::internal::GetCapturedStdout();
  for (const TFile& unit : corvane.Units) loading.units.push_back(unit.Name.str());
  return loading;
}

}  // namespace

TEST_F(DriverFiles, AnErrorAtTheFirstTokenFailsThatFileOnly) {
  // Named like every other error of a unit, classic and in the editor form.
  struct Row { std::string first; std::string message; std::string editor; };
  const Row rows[] = {
      {"{$I missing.inc} unit A; interface implementation end.", "a.pas: File MISSING.INC coudn't be opened\n",
       "a.pas(1,1) Error: File MISSING.INC coudn't be opened\n"},
      {"\n  99999999999999999999 unit A;", "a.pas: '99999999999999999999' is not a valid integer value\n",
       "a.pas(2,3) Error: '99999999999999999999' is not a valid integer value\n"},
      // At the end of the text: the column after its last character.
      {"{$IFDEF NOPE} unit A;", "a.pas: Syntax error: {$ expected\nAt: \n",
       "a.pas(1,22) Error: Syntax error: {$ expected\n"},
  };
  for (const Row& row : rows) {
    Write("a.pas", row.first);
    Write("b.pas", "unit B; interface implementation end.");
    // Both message forms are tried on fresh drivers. In each, a.pas fails with one message, no
    // exception escapes, and b.pas still loads as unit B.
    for (const bool editor_form : {false, true}) {
      TCorvane corvane;
      corvane.Messages.SetEditorForm(editor_form);
      const Loading loading = LoadFiles(corvane, {"a.pas", "b.pas"});
      EXPECT_EQ(loading.error, "") << row.first;
      EXPECT_EQ(loading.output, editor_form ? row.editor : row.message) << row.first;
      EXPECT_EQ(loading.units, Strings{"B"}) << row.first;
    }
  }
}

// A queued name that cannot be opened, an empty one included, throws and stops loading. A was
// already loaded; b.pas is never reached.
TEST_F(DriverFiles, ANamedFileThatCannotBeOpenedEndsTheRun) {
  Write("a.pas", "unit A; interface implementation end.");
  for (const Strings& files : {Strings{"a.pas", "missing.pas", "b.pas"}, Strings{"a.pas", "", "b.pas"}}) {
    Write("b.pas", "unit B; interface implementation end.");
    TCorvane corvane;
    const Loading loading = LoadFiles(corvane, files);
    EXPECT_EQ(loading.error, "File " + files[1] + " coudn't be opened");
    EXPECT_EQ(loading.units, Strings{"A"});
  }
}

// Rows with no mode set load once the file is read again with nested brace comments. With {$MODE
// DELPHI} there is no second reading, so the classic error stands. When both readings fail, the
// message and the symbol ONE from the first reading are kept in the shared Defines.
TEST_F(DriverFiles, AFileWithoutModeIsReadAgainWithNestedCommentsWhenThatHelps) {
  struct Row { std::string text; std::string output; Strings units; Strings defines; };
  const Row rows[] = {
      // Free Pascal's default mode nests brace comments.
      {"unit A; interface { old: { procedure P; } } procedure Q; implementation end.", "", {"A"},
       {"CONDITIONALEXPRESSIONS"}},
      {"{ header { with braces } } unit A; interface implementation end.", "", {"A"}, {"CONDITIONALEXPRESSIONS"}},
      // A file that sets a mode is read in it only.
      {"{$MODE DELPHI} unit A; interface { x { y } z } implementation end.",
       "a.pas: Unknown construct encountered.\nAt:  z } implementation end.\n", {}, {"CONDITIONALEXPRESSIONS"}},
      // Failing both ways, the first reading's message and symbols stand.
      {"{$DEFINE ONE} unit A; interface { x { y } z } ) implementation end.",
       "a.pas: Unknown construct encountered.\nAt:  z } ) implementation end.\n", {},
       {"CONDITIONALEXPRESSIONS", "ONE"}},
  };
  for (const Row& row : rows) {
    Write("a.pas", row.text);
    TCorvane corvane;
    const Loading loading = LoadFiles(corvane, {"a.pas"});
    EXPECT_EQ(loading.output, row.output) << row.text;
    EXPECT_EQ(loading.units, row.units) << row.text;
    EXPECT_EQ(corvane.Defines, row.defines) << row.text;
  }
}

// Sources shaped to make a message long or its place odd: each failure is
// one message that names the file and its place, and the next file loads.
TEST_F(DriverFiles, UnusualFailuresGiveOneClearMessage) {
  // "unit A; interface " is 18 characters, so "begin" starts at column 18 + 10,000,000 + 1 =
  // 10,000,019, as the editor row expects.
  const std::string long_line = "unit A; interface " + std::string(10'000'000, ' ') + "begin";
  const std::string long_unit = std::string(255, 'U');
  const std::string long_file = std::string(250, 'f') + ".pas";
  struct Row {
    std::string file;
    std::string text;
    std::string message;
    std::string editor;
  };
  const Row rows[] = {
      // The excerpt is the design's: thirty characters from the white space
      // before the token.
      {"a.pas", long_line, "a.pas: Unknown construct encountered.\nAt: " + std::string(30, ' ') + "...\n",
       "a.pas(1,10000019) Error: Unknown construct encountered.\n"},
      {long_file, "unit " + long_unit + "; interface begin", long_file + ": Unknown construct encountered.\nAt:  begin\n",
       long_file + "(1,273) Error: Unknown construct encountered.\n"},
      // Past the end of its line: the text ends inside a declaration.
      {"a.pas", "unit A;\ninterface\nconst C =", "a.pas: Could not skip declaration of constant C\nAt: \n",
       "a.pas(3,10) Error: Could not skip declaration of constant C\n"},
  };
  for (const Row& row : rows) {
    Write(row.file, row.text);
    Write("b.pas", "unit B; interface implementation end.");
    for (const bool editor_form : {false, true}) {
      TCorvane corvane;
      corvane.Messages.SetEditorForm(editor_form);
      const Loading loading = LoadFiles(corvane, {row.file, "b.pas"});
      EXPECT_EQ(loading.output, editor_form ? row.editor : row.message) << row.file;
      EXPECT_EQ(loading.units, Strings{"B"}) << row.file;
    }
  }
}

// A program, library or package is no unit: named as skipped, with no page;
// a program's used units are still loaded. A second unit of a name is
// skipped and counts among the units not documented.
TEST_F(DriverFiles, FilesThatAreNoNewUnitAreNamedAndSkipped) {
  Write("Main.dpr", "program Main;\nuses U;\nbegin end.");
  Write("U.pas", "unit U; interface implementation end.");
  Write("other/u.pas", "\n  unit U; interface implementation end.");
  Write("P.dpk", "package P; contains U; end.");
  // The program and the package each give a warning and no unit. The program's "uses U" queues
  // U.pas after the named files, so U from other/u.pas is read first and U.pas fails as a second
  // U. That one unit error leaves status 0 without werror and 1 with it. The editor columns point
  // at each name: 9 after "program " and "package ", and 6 after "unit ".
  for (const bool editor_form : {false, true}) {
    TCorvane corvane;
    corvane.Messages.SetEditorForm(editor_form);
    const Loading loading = LoadFiles(corvane, {"Main.dpr", "other/u.pas", "P.dpk"});
    // The program's used unit is queued after the files named: the unit
    // of that name read first is the one documented.
    EXPECT_EQ(loading.output, editor_form ? "Main.dpr(1,9) Warning: a program, not a unit; skipped.\n"
                                            "P.dpk(1,9) Warning: a package, not a unit; skipped.\n"
                                            "U.pas(1,6) Error: unit U was already read from other/u.pas; skipped.\n"
                                          : "Main.dpr: a program, not a unit; skipped.\n"
                                            "P.dpk: a package, not a unit; skipped.\n"
                                            "U.pas: unit U was already read from other/u.pas; skipped.\n");
    EXPECT_EQ(loading.units, Strings{"U"});
    EXPECT_EQ(corvane.Messages.Count(Severity::kUnitError), 1u);
    EXPECT_EQ(corvane.Messages.ExitStatus(false), 0);
    EXPECT_EQ(corvane.Messages.ExitStatus(true), 1);
  }
}
