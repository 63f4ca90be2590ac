// The HtmlHelp output seen from outside: the built program is run on a small
// unit, with a fake help compiler and hostile contents descriptions.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

// The source placed in run/ for every run: one unit holding one class with a method and one
// routine.
constexpr const char* kSoloUnit =
    "unit Solo;\n"
    "interface\n"
    "type\n"
    "  TWidget = class\n"
    "  public\n"
    "    procedure Show;\n"
    "  end;\n"
    "procedure Start;\n"
    "implementation\n"
    "end.\n";

// The exact line printed when a settings file exists but no compiler can be started; such runs end
// with status 1.
constexpr const char* kCompileError = "Error: Could not compile HtmlHelp.";

// Wraps text in single quotes for /bin/sh so that a path with spaces or quotes stays one argument.
// Each embedded quote closes the quoting, adds an escaped quote and reopens, so it's becomes
// 'it'\''s'.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string ReadFile(const fs::path& path) {
  // Binary mode keeps CR LF pairs as they are. A file that cannot be opened yields an empty
  // string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFile(const fs::path& path, const std::string& content) {
  // Parent directories are created first, so callers may write straight into new subtrees.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

Strings Lines(const std::string& text) {
  Strings lines;
  std::istringstream in(text);
  // getline drops each newline. A last line without one is still kept, and a trailing newline adds
  // no empty line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

/// Polls until `path` exists; false when it has not appeared within `seconds`.
bool WaitForFile(const fs::path& path, int seconds) {
  // The steady clock makes the deadline immune to changes of the wall clock.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

struct RunResult {
  std::string output;  // standard output and standard error, the time line removed
  // Stays -1 when popen fails or the program does not exit normally.
  int status = -1;
};

/// A temporary tree: run/ is the working directory (holding Solo.pas),
/// config/ the settings folder, and the root itself HOME.
class HtmlHelpRun : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, which is why it gets a writable buffer.
    std::string pattern = (fs::temp_directory_path() / "corvane-htmlhelp.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // Resolving symlinks lets these paths match the ones the fake compiler records with pwd -P.
    root_ = fs::canonical(pattern);
    fs::create_directories(root_ / "run");
    fs::create_directories(root_ / "config");
    WriteFile(root_ / "run/Solo.pas", kSoloUnit);
  }

  void TearDown() override {
    // A fake compiler still waiting for its release must not outlive the test.
    WriteFile(root_ / "release", "");
    // The wait happens only when a compiler really started; the release just written lets it
    // finish well within 20 s.
    if (fs::exists(root_ / "started")) WaitForFile(root_ / "done", 20);
    std::error_code ignored;
    // Errors are ignored so that cleanup never fails a test.
    fs::remove_all(root_, ignored);
  }

  // This lies under XDG_CONFIG_HOME, which RunCorvane points at root_/config.
  fs::path SettingsFile() const { return root_ / "config/corvane/htmlhelp.conf"; }

  void WriteSettings(const std::string& text) { WriteFile(SettingsFile(), text); }

  /// A compiler script that records its arguments, working directory and
  /// name, prints a line, and then waits (at most 20 s) for the file
  /// "release" before it marks itself done. Tests that do not look at the
  /// waiting write "release" first.
  fs::path WriteFakeCompiler(const fs::path& directory, const std::string& name) {
    const fs::path script = directory / name;
    const std::string r = Quote(root_.string());
    // The record holds the argument count, each argument on its own line, the physical working
    // directory and the script's name. It is written to started.tmp and then renamed, so a waiter
    // never reads a half-written file. The loop sleeps 0.1 s at most 200 times before touching
    // done.
    WriteFile(script,
              "#!/bin/sh\n"
              "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; pwd -P; basename \"$0\"; } > " + r +
                  "/started.tmp\n"
                  "mv " + r + "/started.tmp " + r + "/started\n"
                  "echo 'fake compiler output'\n"
                  "i=0\n"
                  "while [ ! -e " + r + "/release ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i+1)); done\n"
                  "touch " + r + "/done\n");
    // The execute bits are what set these scripts apart from the plain file in the not-executable
    // case.
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    return script;
  }

  RunResult RunCorvane(const Strings& args) {
    // timeout caps a hanging run at 60 s. LC_ALL and TZ fix the locale and time zone, and HOME and
    // XDG_CONFIG_HOME keep settings lookups inside the temporary tree.
    std::string command = "cd " + Quote((root_ / "run").string()) + " && timeout 60 env LC_ALL=C TZ=UTC" +
                          " HOME=" + Quote(root_.string()) +
                          " XDG_CONFIG_HOME=" + Quote((root_ / "config").string()) + " " + Quote(CORVANE_BINARY);
    for (const std::string& arg : args) command += " " + Quote(arg);
    // Standard error is merged into the pipe, so messages and errors are compared as one stream in
    // their printed order.
    command += " 2>&1";
    // A pipe, not a file: a compiler that kept our output open would hold
    // the read below until it ends.
    FILE* pipe = popen(command.c_str(), "r");
    RunResult run;
    if (pipe == nullptr) return run;
    std::string raw;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) raw.append(buffer, n);
    const int status = pclose(pipe);
    // WIFEXITED filters out runs ended by a signal, which keep the -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    for (const std::string& line : Lines(raw)) {
      // rfind from position 0 matches only at the start of the line, which makes this a prefix
      // test.
      if (line.rfind("Done, worked ", 0) != 0) run.output += line + "\n";
    }
    return run;
  }

  static std::string Expected(const std::string& message) {
    // Every run prints the banner and the default-language warning before any message of its own.
    return "Corvane 1.0 (c) The Corvane developers\n"
           "Warning: No output language specified, using default (\"English\").\n" +
           (message.empty() ? std::string() : message + "\n");
  }

  fs::path root_;
};

// ---- The help compiler ------------------------------------------------------

TEST_F(HtmlHelpRun, StartsCompilerOnAbsoluteProjectPathInOutputDirectoryWithoutWaiting) {
  WriteFakeCompiler(root_ / "tools", "chmcmd");
  // Lines starting with # or ;, and blank lines, are skipped, and blanks around = are allowed.
  WriteSettings("# where the compiler lives\n\n; another comment\nInstallDir = " + (root_ / "tools").string() + "\n");

  // The project is named Book and written to out/doc under run/, which gives out/doc/Book.hhp.
  const RunResult run = RunCorvane({"-OHtmlHelp", "-Eout/doc", "-NBook", "Solo.pas"});

  // The program has ended while its compiler still waits for the release.
  EXPECT_FALSE(fs::exists(root_ / "done"));
  EXPECT_EQ(run.output, Expected(""));
  EXPECT_EQ(run.status, 0);
  ASSERT_TRUE(WaitForFile(root_ / "started", 20));
  const fs::path output_dir = root_ / "run/out/doc";
  // The compiler got exactly one argument, the absolute project path, and ran with the output
  // directory as its working directory.
  EXPECT_EQ(Lines(ReadFile(root_ / "started")),
            (Strings{"1", (output_dir / "Book.hhp").string(), output_dir.string(), "chmcmd"}));
  EXPECT_TRUE(fs::exists(output_dir / "Book.hhp"));

  WriteFile(root_ / "release", "");
  ASSERT_TRUE(WaitForFile(root_ / "done", 20));
  // What the compiler prints goes to Book.log beside the project.
  EXPECT_EQ(ReadFile(output_dir / "Book.log"), "fake compiler output\n");
}

TEST_F(HtmlHelpRun, PicksFirstExecutableCompilerInOrder) {
  struct Case {
    Strings present;
    std::string expected;
  };
  // The name listed last in the first case wins whenever it exists, then the middle one, and the
  // first name is used only when it is alone.
  const Case cases[] = {
      {{"chmcmd", "hhc.exe", "hhc"}, "hhc"},
      {{"chmcmd", "hhc.exe"}, "hhc.exe"},
      {{"chmcmd"}, "chmcmd"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Each case gets a fresh directory, so scripts from earlier cases cannot be picked.
    const fs::path tools = root_ / ("tools" + std::to_string(n++));
    for (const std::string& name : c.present) WriteFakeCompiler(tools, name);
    // The trailing slash checks that InstallDir may end in a separator.
    WriteSettings("InstallDir=" + tools.string() + "/\n");
    // The previous case's record is removed so that the wait below sees only this run's compiler.
    fs::remove(root_ / "started");

    const RunResult run = RunCorvane({"-OHtmlHelp", "Solo.pas"});

    EXPECT_EQ(run.output, Expected(""));
    ASSERT_TRUE(WaitForFile(root_ / "started", 20));
    EXPECT_EQ(Lines(ReadFile(root_ / "started")).back(), c.expected);
  }
}

TEST_F(HtmlHelpRun, TakesRelativeInstallDirFromWhereTheRunStarted) {
  WriteFile(root_ / "release", "");
  WriteFakeCompiler(root_ / "run/tools", "hhc");
  // A relative InstallDir is resolved against the run's working directory run/, not the settings
  // folder.
  WriteSettings("InstallDir=tools\n");

  const RunResult run = RunCorvane({"-OHtmlHelp", "Solo.pas"});

  EXPECT_EQ(run.output, Expected(""));
  EXPECT_EQ(run.status, 0);
  ASSERT_TRUE(WaitForFile(root_ / "started", 20));
  // Without -E and -N the project is Documentation/Help.hhp.
  EXPECT_EQ(Lines(ReadFile(root_ / "started"))[1], (root_ / "run/Documentation/Help.hhp").string());
}

TEST_F(HtmlHelpRun, SettingsDecideBetweenSilenceAndCompileError) {
  fs::create_directories(root_ / "empty");
  // plain/hhc has no execute permission; if it ever ran it would create started, which the last
  // check forbids. broken/hhc is executable, but its interpreter does not exist, so starting it
  // fails.
  WriteFile(root_ / "plain/hhc", "#!/bin/sh\ntouch " + Quote((root_ / "started").string()) + "\n");
  WriteFile(root_ / "broken/hhc", "#!/nonexistent/interpreter\n");
  fs::permissions(root_ / "broken/hhc", fs::perms::owner_all);
  struct Case {
    const char* name;
    const char* settings;  // nullptr: no settings file
    const char* message;   // empty: nothing printed
  };
  // Only a missing settings file means silence. Every settings file that yields no usable compiler
  // gives the compile error and status 1.
  const Case cases[] = {
      {"no settings file", nullptr, ""},
      {"no InstallDir line", "# InstallDir=/usr/bin\n; comment\n\nOther=1\n", kCompileError},
      {"empty InstallDir", "InstallDir=\n", kCompileError},
      {"InstallDir missing", "InstallDir=@ROOT@/nowhere\n", kCompileError},
      {"InstallDir is a file", "InstallDir=@ROOT@/run/Solo.pas\n", kCompileError},
      {"directory without compiler", "InstallDir=@ROOT@/empty\n", kCompileError},
      {"compiler not executable", "InstallDir=@ROOT@/plain\n", kCompileError},
      {"compiler cannot be started", "InstallDir=@ROOT@/broken\n", kCompileError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(SettingsFile());
    if (c.settings != nullptr) {
      std::string settings = c.settings;
      const std::size_t at = settings.find("@ROOT@");
      // Only the first @ROOT@ is replaced; 6 is the length of that marker.
      if (at != std::string::npos) settings.replace(at, 6, root_.string());
      WriteSettings(settings);
    }

    const RunResult run = RunCorvane({"-OHtmlHelp", "Solo.pas"});

    EXPECT_EQ(run.output, Expected(c.message));
    EXPECT_EQ(run.status, *c.message != '\0' ? 1 : 0);
    // The project file is written in every case, before any compiler is looked for.
    EXPECT_TRUE(fs::exists(root_ / "run/Documentation/Help.hhp"));
  }
  EXPECT_FALSE(fs::exists(root_ / "started"));
}

TEST_F(HtmlHelpRun, SettingsThatAreNoPlainFileAreNotOpened) {
  fs::create_directories(SettingsFile().parent_path());
  // A FIFO at the settings path would block a reader until a writer appeared. The run has to
  // refuse it without opening it, so it reports the compile error.
  ASSERT_EQ(mkfifo(SettingsFile().c_str(), 0600), 0);

  const RunResult run = RunCorvane({"-OHtmlHelp", "Solo.pas"});

  EXPECT_EQ(run.output, Expected(kCompileError));
  EXPECT_EQ(run.status, 1);
}

TEST_F(HtmlHelpRun, HtmlOutputStartsNoCompiler) {
  WriteFile(root_ / "release", "");
  WriteFakeCompiler(root_ / "tools", "hhc");
  WriteSettings("InstallDir=" + (root_ / "tools").string() + "\n");

  const RunResult run = RunCorvane({"-OHtml", "Solo.pas"});

  EXPECT_EQ(run.output, Expected(""));
  // The compiler's log is opened before it starts; no log, no compiler.
  EXPECT_FALSE(fs::exists(root_ / "run/Documentation/Help.log"));
  EXPECT_FALSE(fs::exists(root_ / "run/Documentation/Help.hhp"));
}

TEST_F(HtmlHelpRun, CompilerStartsEvenAfterAnInvalidContentsLevel) {
  WriteFile(root_ / "release", "");
  WriteFakeCompiler(root_ / "tools", "hhc");
  WriteSettings("InstallDir=" + (root_ / "tools").string() + "\n");
  // Two leading blanks on the first line go deeper by more than one step at once, which the
  // contents reader rejects.
  WriteFile(root_ / "run/contents.txt", "  Deep=deep.html\n");

  const RunResult run = RunCorvane({"-OHtmlHelp", "-Ccontents.txt", "Solo.pas"});

  // The message gives the level as the count of leading blanks and counts lines from 0.
  EXPECT_EQ(run.output, Expected("Error: Invalid level 2in Content file (line 0)."));
  EXPECT_EQ(run.status, 1);
  // The compiler is started even though the run fails.
  EXPECT_TRUE(WaitForFile(root_ / "started", 20));
  EXPECT_FALSE(fs::exists(root_ / "run/Documentation/Help.hhp"));
}

// ---- Hostile contents descriptions -------------------------------------------

std::string Entry(const std::string& name, const std::string& local) {
  // One sitemap entry as the contents file holds it, with CR LF line ends. The Local parameter is
  // left out when the target is empty.
  std::string entry = "<LI><OBJECT type=\"text/sitemap\">\r\n<PARAM name=\"Name\" value=\"" + name + "\">\r\n";
  if (!local.empty()) entry += "<PARAM name=\"Local\" value=\"" + local + "\">\r\n";
  return entry + "</OBJECT>\r\n";
}

std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  // Searching resumes after each match, so overlapping occurrences are not counted.
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
  return count;
}

TEST_F(HtmlHelpRun, HostileContentsDescriptionsGiveEntriesOrMessages) {
  // A 1 MiB caption and target check that line length has no limit.
  const std::string long_caption(1 << 20, 'c');
  const std::string long_target(1 << 20, 't');
  std::string staircase;  // each line one blank deeper than the one before
  // Line n starts with n blanks, so each line goes exactly one level deeper, through 10000 levels.
  for (int level = 0; level < 10000; ++level) staircase += std::string(level, ' ') + "Step=step.html\n";
  // The explicit length 13 keeps the embedded NUL bytes, which a plain literal would cut at the
  // first one.
  const std::string nul_line = std::string("A\0B=x\0y.html\n", 13);

  struct Case {
    const char* name;
    std::string contents;
    std::string message;          // empty: nothing printed
    std::string expected_entry;   // must appear in the contents file
    std::size_t open_lists;       // "<UL>" lines in the contents file: the outer
                                  // list, the description's, ten of the default
    bool default_layout;          // the units section follows
  };
  // A valid file gives 11 <UL> lines, and the staircase adds one per extra level. An empty file
  // falls back to the default Units entry, and = alone gives an entry with an empty name and no
  // Local parameter. An invalid level stops writing after the outer list, so there is no default
  // layout and no closing </HTML>.
  const Case cases[] = {
      {"long line", long_caption + "=" + long_target + "\n", "", Entry(long_caption, long_target), 11, true},
      {"NUL bytes", nul_line, "", Entry(std::string("A\0B", 3), std::string("x\0y.html", 8)), 11, true},
      {"equals sign only", "=\n", "", Entry("", ""), 11, true},
      {"empty file", "", "", Entry("Units", "AllUnits.html"), 11, true},
      {"10000 levels, one at a time", staircase, "", Entry("Step", "step.html"), 1 + 9999 + 10, true},
      {"10000 blanks at once", "Top=top.html\n" + std::string(10000, ' ') + "Deep=deep.html\n",
       "Error: Invalid level 10000in Content file (line 1).", Entry("Top", "top.html"), 1, false},
      {"10000 tabs at once", std::string(10000, '\t') + "=@Units\n",
       "Error: Invalid level 10000in Content file (line 0).", "", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The output folder is removed each time so that files from an earlier case cannot satisfy the
    // existence checks.
    fs::remove_all(root_ / "run/Documentation");
    WriteFile(root_ / "run/contents.txt", c.contents);

    const RunResult run = RunCorvane({"-OHtmlHelp", "-Ccontents.txt", "Solo.pas"});

    EXPECT_EQ(run.output, Expected(c.message));
    EXPECT_EQ(run.status, c.message.empty() ? 0 : 1);
    const std::string hhc = ReadFile(root_ / "run/Documentation/Help.hhc");
    EXPECT_NE(hhc.find(c.expected_entry), std::string::npos);
    EXPECT_EQ(Count(hhc, "<UL>\r\n"), c.open_lists);
    EXPECT_EQ(hhc.find("AllUnits.html") != std::string::npos, c.default_layout);
    // The other files exist exactly when the contents file was finished.
    const bool finished = c.message.empty();
    // A finished contents file ends in </HTML> followed by CR LF, which is 9 bytes.
    EXPECT_EQ(hhc.size() >= 9 && hhc.compare(hhc.size() - 9, 9, "</HTML>\r\n") == 0, finished);
    EXPECT_EQ(fs::exists(root_ / "run/Documentation/Help.hhk"), finished);
    EXPECT_EQ(fs::exists(root_ / "run/Documentation/Legend.html"), finished);
  }
}

}  // namespace
