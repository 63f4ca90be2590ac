// Faults on the output side, seen from outside: the built program documents
// the example units while a help file, a page or the whole disk cannot take
// what it writes. Each writer reports its own error, every other file is
// written exactly as in a run without the fault, nothing hangs, and the exit
// status is 1. (A directory in a page's place and an output directory that
// cannot be created are end-to-end cases under golden/.)
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

Strings Lines(const std::string& text) {
  Strings lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

/// The files of a folder (not below it) and their bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadFile(entry.path());
  }
  return files;
}

struct RunResult {
  Strings lines;  // standard output and standard error
  int status = -1;
};

/// run/ holds the example units and is the working directory; reference/
/// gets the documentation of a run without faults to compare with.
class OutputFaults : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "corvane-faults.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = fs::canonical(pattern);
    for (const char* folder : {"run", "reference", "config"}) fs::create_directories(root_ / folder);
    for (const auto& entry : fs::directory_iterator(fs::path(CORVANE_SOURCE_DIR) / "examples")) {
      if (entry.path().extension() == ".pas") {
        units_.push_back(entry.path().filename().string());
        fs::copy_file(entry.path(), root_ / "run" / entry.path().filename());
        fs::copy_file(entry.path(), root_ / "reference" / entry.path().filename());
      }
    }
    std::sort(units_.begin(), units_.end());
  }

  void TearDown() override {
    for (const fs::path& file : immutable_) std::system(("chattr -i " + Quote(file.string()) + " 2>/dev/null").c_str());
    if (!mounted_.empty()) umount(mounted_.c_str());
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  RunResult Run(const std::string& folder, const Strings& switches) {
    std::string command = "cd " + Quote((root_ / folder).string()) +
                          " && timeout 60 env LC_ALL=C TZ=UTC SOURCE_DATE_EPOCH=1700000000 HOME=" +
                          Quote(root_.string()) + " XDG_CONFIG_HOME=" + Quote((root_ / "config").string()) + " " +
                          Quote(CORVANE_BINARY);
    for (const std::string& argument : switches) command += " " + Quote(argument);
    for (const std::string& unit : units_) command += " " + Quote(unit);
    command += " 2>&1";
    RunResult run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::string raw;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) raw.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.lines = Lines(raw);
    return run;
  }

  /// The documentation a run without faults writes with these switches.
  std::map<std::string, std::string> Reference(const Strings& switches) {
    fs::remove_all(root_ / "reference/Documentation");
    const RunResult run = Run("reference", switches);
    EXPECT_EQ(run.status, 0);
    return Contents(root_ / "reference/Documentation");
  }

  fs::path Output() const { return root_ / "run/Documentation"; }

  /// Makes `file` impossible to overwrite: without root the permission bits
  /// do that; root passes them by, so the file is made immutable. False when
  /// neither works here.
  bool MakeReadOnly(const fs::path& file) {
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (geteuid() != 0) return true;
    if (std::system(("chattr +i " + Quote(file.string()) + " 2>/dev/null").c_str()) != 0) return false;
    immutable_.push_back(file);
    return true;
  }

  /// Mounts a tmpfs of `kilobytes` as the output folder. False when this
  /// process may not mount.
  bool MountSmallDisk(int kilobytes) {
    fs::create_directories(Output());
    const std::string options = "size=" + std::to_string(kilobytes) + "k";
    if (mount("tmpfs", Output().c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
    mounted_ = Output().string();
    return true;
  }

  fs::path root_;
  Strings units_;
  std::vector<fs::path> immutable_;
  std::string mounted_;
};

Strings ErrorLines(const RunResult& run) {
  Strings errors;
  for (const std::string& line : run.lines) {
    if (line.rfind("Error", 0) == 0) errors.push_back(line);
  }
  return errors;
}

/// The message a writer prints when it cannot write the file `name`.
std::string MessageFor(const std::string& name) {
  const std::string base = name.substr(0, name.rfind('.'));
  if (name.ends_with(".gif") || name.ends_with(".css") || name == "Legend.html")
    return "Error: Could not create file \"" + name + "\".";
  if (name == "Index.html") return "Error: Could not create HTML index file.";
  if (name == "AllUnits.html" || name == "AllIdent.html")
    return "Error: Could not create overview output file \"" + base + "\".";
  if (name.rfind("All", 0) == 0) return "Error: Could not create output file \"" + base + "\".";
  if (name == "Help.hhc") return "Error: Could not create HtmlHelp Content file \"Help.hhc\".";
  if (name == "Help.hhk") return "Error: Could not create HtmlHelp Index file \"Help.hhk\".";
  if (name == "Help.hhp") return "Error: Could not create HtmlHelp Project file \"Help.hhp\".";
  if (name == "Geometry.html" || name == "Shapes.html" || name == "SvgRenderer.html")
    return "Error: Could not create HTML unit doc file for unit " + base;
  return "Error: Could not create class/interface/object doc file.";
}

/// The names of the files that are missing, unexpected or different.
Strings Differences(const std::map<std::string, std::string>& actual,
                    const std::map<std::string, std::string>& expected) {
  Strings names;
  for (const auto& [name, bytes] : expected) {
    const auto file = actual.find(name);
    if (file == actual.end()) {
      names.push_back("missing " + name);
    } else if (file->second != bytes) {
      names.push_back("different " + name);
    }
  }
  for (const auto& [name, bytes] : actual) {
    if (!expected.count(name)) names.push_back("unexpected " + name);
  }
  return names;
}

// ---- A help file cannot be created --------------------------------------------

TEST_F(OutputFaults, HelpFileThatCannotBeCreatedStopsOnlyTheHelpFilesAfterIt) {
  const Strings help = {"-OHtmlHelp"};
  const std::map<std::string, std::string> reference = Reference(help);
  ASSERT_EQ(reference.size(), 26u);
  struct Row {
    const char* blocked;
    Strings not_written;
  };
  const Row rows[] = {
      {"Help.hhc", {"Help.hhk", "Help.hhp", "Legend.html"}},
      {"Help.hhk", {"Help.hhp", "Legend.html"}},
      {"Help.hhp", {"Legend.html"}},
      {"Legend.html", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.blocked);
    fs::remove_all(Output());
    fs::create_directories(Output() / row.blocked);  // a directory in the file's place

    const RunResult run = Run("run", help);

    EXPECT_EQ(ErrorLines(run), Strings{MessageFor(row.blocked)});
    EXPECT_EQ(run.status, 1);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back().rfind("Done, worked ", 0), 0u);
    std::map<std::string, std::string> expected = reference;
    expected.erase(row.blocked);
    for (const std::string& name : row.not_written) expected.erase(name);
    EXPECT_EQ(Differences(Contents(Output()), expected), Strings{});
  }
}

// ---- A page cannot be written -------------------------------------------------

TEST_F(OutputFaults, PageThatCannotBeOpenedOrWrittenIsReportedAndTheRestWritten) {
  const std::map<std::string, std::string> reference = Reference({});
  ASSERT_EQ(reference.size(), 23u);
  struct Row {
    const char* how;
    const char* page;
    Strings not_written;  // besides the page itself
  };
  const Row rows[] = {
      // Nothing reads the pipe: opening it must fail at once, not wait.
      {"named pipe", "AllTypes.html", {"AllVaria.html", "AllConst.html", "AllFuncs.html", "AllIdent.html"}},
      {"named pipe", "TShape.html", {}},
      {"named pipe",
       "Shapes.html",
       {"IShapeRenderer.html", "TCircle.html", "TRectangle.html", "TShape.html", "TShapeList.html", "TSquare.html"}},
      // Every write fails as on a full disk: the page is reported after it
      // was written, and its class pages follow all the same.
      {"/dev/full", "Shapes.html", {}},
      {"/dev/full", "AllConst.html", {}},
      {"/dev/full", "Index.html", {}},
      {"/dev/full", "styles.css", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.how) + " as " + row.page);
    fs::remove_all(Output());
    fs::create_directories(Output());
    const fs::path page = Output() / row.page;
    if (std::string(row.how) == "named pipe") {
      ASSERT_EQ(mkfifo(page.c_str(), 0644), 0);
    } else {
      if (!fs::exists(row.how)) GTEST_SKIP() << row.how << " is needed to make every write fail";
      fs::create_symlink(row.how, page);
    }

    const RunResult run = Run("run", {});

    EXPECT_EQ(ErrorLines(run), Strings{MessageFor(row.page)});
    EXPECT_EQ(run.status, 1);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back().rfind("Done, worked ", 0), 0u);
    std::map<std::string, std::string> expected = reference;
    expected.erase(row.page);
    for (const std::string& name : row.not_written) expected.erase(name);
    EXPECT_EQ(Differences(Contents(Output()), expected), Strings{});
    EXPECT_FALSE(fs::is_regular_file(page));
  }
}

TEST_F(OutputFaults, ReadOnlyPagesAreReportedAndLeftAsTheyWere) {
  const std::map<std::string, std::string> reference = Reference({});
  const Strings pages = {"Geometry.html", "TShape.html", "AllFuncs.html", "public.gif"};
  fs::create_directories(Output());
  for (const std::string& page : pages) {
    std::ofstream(Output() / page) << "an older " << page;
    if (!MakeReadOnly(Output() / page))
      GTEST_SKIP() << "cannot make a file read-only for root here (chattr +i failed)";
  }

  const RunResult run = Run("run", {});

  Strings expected_errors;
  for (const char* page : {"public.gif", "Geometry.html", "TShape.html", "AllFuncs.html"}) {
    expected_errors.push_back(MessageFor(page));
  }
  EXPECT_EQ(ErrorLines(run), expected_errors);
  EXPECT_EQ(run.status, 1);
  std::map<std::string, std::string> expected = reference;
  for (const std::string& page : pages) expected[page] = "an older " + page;
  expected.erase("AllIdent.html");  // a failed overview page stops the later ones
  EXPECT_EQ(Differences(Contents(Output()), expected), Strings{});
}

// ---- The disk is full ---------------------------------------------------------

TEST_F(OutputFaults, FullDiskReportsEveryFileThatDidNotFit) {
  const std::map<std::string, std::string> reference = Reference({});
  if (!MountSmallDisk(64)) GTEST_SKIP() << "cannot mount a 64 KiB tmpfs here (needs root and mount rights)";

  const RunResult run = Run("run", {});

  EXPECT_EQ(run.status, 1);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines.back().rfind("Done, worked ", 0), 0u);
  // Each file is written in full, or its writer reported it (class pages
  // share one message, so they are counted).
  const Strings errors = ErrorLines(run);
  const std::map<std::string, std::string> written = Contents(Output());
  std::size_t class_pages_lost = 0;
  std::size_t files_lost = 0;
  for (const auto& [name, bytes] : reference) {
    const auto file = written.find(name);
    if (file != written.end() && file->second == bytes) continue;
    ++files_lost;
    const std::string message = MessageFor(name);
    if (message == "Error: Could not create class/interface/object doc file.") {
      ++class_pages_lost;
    } else {
      EXPECT_NE(std::find(errors.begin(), errors.end(), message), errors.end()) << name << " lost silently";
    }
  }
  EXPECT_GT(files_lost, 0u) << "the small disk took everything: the test proves nothing";
  EXPECT_LT(files_lost, reference.size()) << "nothing fitted: the test proves little";
  EXPECT_EQ(static_cast<std::size_t>(
                std::count(errors.begin(), errors.end(), "Error: Could not create class/interface/object doc file.")),
            class_pages_lost);
  for (const auto& [name, bytes] : written) EXPECT_TRUE(reference.count(name)) << name;
}

}  // namespace
