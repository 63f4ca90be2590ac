/*
 * Checks the resources built into the program, looked up by name. The style sheet must match byte
 * for byte, and only five names may be known. Each icon must be a GIF89a file ending in ';'.
 * Python decodes each icon and checks its colour; the test is skipped when that check cannot run.
 */
#include "resources/resources.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include "platform/platform.h"
#include "support/generator_fixture.h"

using test_support::TempDir;

namespace {

// Compared byte for byte, so the CRLF line ends are part of what is checked.
TEST(Resources, StyleSheetIsFifteenCrLfLines) {
  const std::string* css = resources::Find("CSS");
  ASSERT_NE(css, nullptr);
  EXPECT_EQ(*css,
            "/* Corvane style sheet */\r\n"
            "\r\n"
            "/* Define colors, fonts and other style attributes here to override the defaults  */\r\n"
            "\r\n"
            "/* Page background color */\r\n"
            "body { background-color: #FFFFFF }\r\n"
            "\r\n"
            "/* Navigation bar fonts and colors */\r\n"
            ".NavBarCell    { background-color:#EEEEFF;}/* Light mauve */\r\n"
            ".NavBarFont    { font-family: Arial, Helvetica, sans-serif; color:#000000;}\r\n"
            "\r\n"
            "/* Table styles */\r\n"
            ".TableHeading     { background: #CCCCFF; font-size: x-large } /* Dark mauve */\r\n"
            ".TableSubHeading  { background: #EEEEFF } /* Light mauve */\r\n"
            ".TableRow         { background: #FFFFFF } /* White */\r\n");
}

TEST(Resources, OnlyTheFiveNamesExist) {
  for (const char* name : {"CSS", "PRIVATE", "PROTECTED", "PUBLIC", "PUBLISHED"})
    EXPECT_NE(resources::Find(name), nullptr) << name;
  // Lookup is exact: an empty name, an unknown name and a name with a trailing space all give
  // null.
  for (const char* name : {"", "GIF", "PUBLIC "}) EXPECT_EQ(resources::Find(name), nullptr) << name;
}

// The icons are decoded by an independent decoder (PIL), which
// tools/ensure-deps.sh installs for `make test` when run as root.
TEST(Resources, IconsDecodeToTheirDrawing) {
  const char* python = "/usr/bin/python3";
  if (!platform::IsExecutableFile(python)) GTEST_SKIP() << "no " << python << " to decode the icons with";
  TempDir dir;
  struct Icon {
    const char* resource;
    const char* file;
    const char* colour;
  };
  const Icon icons[] = {
      {"PRIVATE", "private.gif", "FF3F00"},
      {"PROTECTED", "protected.gif", "FFBF00"},
      {"PUBLIC", "public.gif", "00BF00"},
      {"PUBLISHED", "published.gif", "00BFFF"},
  };
  // CORVANE_TEST_DATA is joined to the literals beside it, so it must be a string literal. The
  // script gets the folder, then one "file=colour" argument for each icon.
  std::string command = std::string(python) + " " CORVANE_TEST_DATA "/resources/check_icons.py " + dir.Path();
  for (const Icon& icon : icons) {
    ASSERT_TRUE(platform::WriteWholeFile(dir.File(icon.file), *resources::Find(icon.resource)));
    command += std::string(" ") + icon.file + "=" + icon.colour;
  }
  // Standard error is merged in, so any message from the script fails the empty-report check
  // below.
  command += " 2>&1";

  platform::FlushOutput();
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string report;
  char chunk[512];
  while (std::size_t n = fread(chunk, 1, sizeof chunk, pipe)) report.append(chunk, n);
  const int status = pclose(pipe);
  // The script must end normally; a signal fails the test and shows what it printed.
  ASSERT_TRUE(WIFEXITED(status)) << report;
  // Exit status 77 from the script leads to a skip rather than a failure.
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "PIL (Debian package python3-pil) is needed to decode the icons";
  EXPECT_EQ(WEXITSTATUS(status), 0) << report;
  EXPECT_EQ(report, "");
}

TEST(Resources, IconsAreSmallGif89aFiles) {
  for (const char* name : {"PRIVATE", "PROTECTED", "PUBLIC", "PUBLISHED"}) {
    const std::string& gif = *resources::Find(name);
    // The first six bytes must be the GIF89a header, and the last byte must be ';'.
    EXPECT_EQ(gif.substr(0, 6), "GIF89a") << name;
    EXPECT_EQ(gif.back(), ';') << name;
  }
  // The colour is the only difference between two icons.
  EXPECT_NE(*resources::Find("PUBLIC"), *resources::Find("PRIVATE"));
}

}  // namespace
