/*
 * Tests the table of compiler targets. FindCompilerTarget finds a target by its full name in any
 * letter case, and TargetSymbols gives the conditional symbols that target defines. Sample symbols
 * that must and must not be present are checked for each family of targets. When an fpc binary is
 * installed, its verbose output is checked for each symbol the table lists for the x86_64 Free
 * Pascal targets.
 */
#include "lexer/compiler_targets.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(CompilerTargets, NamesAreFoundInAnyLetterCase) {
  ASSERT_NE(FindCompilerTarget("WIN64"), nullptr);
  EXPECT_EQ(FindCompilerTarget("WIN64")->Name, "Win64");
  EXPECT_EQ(FindCompilerTarget("X86_64-Linux")->Name, "x86_64-linux");
  // Only the exact full name matches: a part of a name ("x86_64", "linux") or a trailing space
  // gives nullptr.
  for (const char* unknown : {"", "Win16", "x86_64", "linux", "x86_64-linux "}) {
    EXPECT_EQ(FindCompilerTarget(unknown), nullptr) << unknown;
  }
}

// What each compiler's code tests for a platform: one row per family of
// targets, each symbol that must or must not be defined.
TEST(CompilerTargets, EachDefinesItsPlatformsSymbolsOnly) {
  struct Row {
    const char* target;
    std::vector<std::string> defined;
    std::vector<std::string> not_defined;
  };
  const Row rows[] = {
      {"Win32", {"MSWINDOWS", "WIN32", "CPUX86", "CPU32BITS", "DCC"}, {"WIN64", "CPUX64", "FPC", "POSIX", "LINUX"}},
      {"Win64", {"MSWINDOWS", "WIN64", "CPUX64", "CPU64BITS"}, {"WIN32", "CPUX86", "FPC"}},
      {"Linux64", {"LINUX", "POSIX", "CPUX64"}, {"MSWINDOWS", "MACOS"}},
      {"OSXARM64", {"MACOS", "OSX", "CPUARM64", "POSIX"}, {"CPUX64", "IOS"}},
      {"iOSDevice64", {"IOS", "MACOS", "CPUARM64"}, {"OSX"}},
      {"i386-win32", {"FPC", "WIN32", "MSWINDOWS", "WINDOWS", "CPU386", "CPU32"}, {"WIN64", "UNIX", "DCC"}},
      {"x86_64-linux", {"FPC", "LINUX", "UNIX", "CPUX86_64", "CPU64"}, {"MSWINDOWS", "BSD", "DCC"}},
      {"aarch64-darwin", {"DARWIN", "BSD", "UNIX", "CPUAARCH64"}, {"LINUX", "CPUX86_64"}},
  };
  for (const Row& row : rows) {
    const TCompilerTarget* target = FindCompilerTarget(row.target);
    ASSERT_NE(target, nullptr) << row.target;
    const std::vector<std::string> symbols = TargetSymbols(*target);
    auto defines = [&symbols](const std::string& s) { return std::find(symbols.begin(), symbols.end(), s) != symbols.end(); };
    for (const std::string& symbol : row.defined) EXPECT_TRUE(defines(symbol)) << row.target << " " << symbol;
    for (const std::string& symbol : row.not_defined) EXPECT_FALSE(defines(symbol)) << row.target << " " << symbol;
  }
}

// Free Pascal itself says what it defines: every symbol of a Free Pascal
// target that the installed compiler can be asked about (it runs for its
// own processor only) is one it reports as defined.
TEST(CompilerTargets, FreePascalDefinesWhatTheTableSays) {
  // system() runs the line through the shell, and `command -v` exits nonzero when fpc is not on
  // the PATH.
  if (system("command -v fpc > /dev/null 2>&1") != 0) GTEST_SKIP() << "fpc is not installed";
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "corvane-fpc-targets";
  std::filesystem::create_directories(dir);
  // The temporary stream is flushed and closed at the end of this statement, so the source file is
  // complete before any fpc run reads it.
  std::ofstream(dir / "empty.pas") << "program empty; begin end.\n";
  int asked = 0;
  for (const TCompilerTarget& target : CompilerTargets()) {
    const std::string name(target.Name);
    const std::size_t dash = name.find('-');
    // Keeps only names of the form cpu-os whose cpu is x86_64. For "x86_64-linux", dash is 6 and
    // the command becomes "fpc -Px86_64 -Tlinux -va empty.pas".
    if (dash == std::string::npos || name.substr(0, dash) != "x86_64") continue;
    // 2>&1 sends stderr into the same pipe, so popen sees every verbose line whichever stream fpc
    // writes it to.
    const std::string command = "cd '" + dir.string() + "' && fpc -P" + name.substr(0, dash) + " -T" +
                                name.substr(dash + 1) + " -va empty.pas 2>&1";
    std::set<std::string> reported;
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    char line[4096];
    while (fgets(line, sizeof line, out) != nullptr) {
      std::string text(line);
      const std::size_t at = text.find("Macro defined: ");
      if (at == std::string::npos) continue;
      // 15 is the length of "Macro defined: ", so "... Macro defined: FPC\n" leaves "FPC\n" before
      // the line end is trimmed.
      text = text.substr(at + 15);
      // If the text is only line-end characters, find_last_not_of gives npos, npos + 1 wraps to 0,
      // and the erase leaves it empty.
      text.erase(text.find_last_not_of("\r\n") + 1);
      reported.insert(text);
    }
    pclose(out);
    // A target for which fpc reported no macros is not counted.
    if (reported.empty()) continue;
    ++asked;
    for (const std::string& symbol : TargetSymbols(target)) {
      // The check goes one way only: fpc may define more symbols than the table lists.
      EXPECT_TRUE(reported.contains(symbol)) << name << " does not define " << symbol;
    }
  }
  // Stops the test passing with nothing checked when fpc ran but reported no macros for any x86_64
  // target.
  EXPECT_GT(asked, 0) << "fpc defined nothing for any x86_64 target";
}

}  // namespace
