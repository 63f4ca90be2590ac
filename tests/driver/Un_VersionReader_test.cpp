/*
 * Checks how the version reader packs four 16-bit version parts into two 32-bit words, reads them
 * back by index, and fills them into printf-like patterns. It also checks that the program's name
 * texts show only the first two parts.
 */
#include "driver/Un_VersionReader.h"

#include <gtest/gtest.h>

TEST(VersionReader, SplitsFileVersionIntoFourParts) {
  TVersionReader reader;
  // Each part takes a 16-bit half, with the higher part in the high half: 2 and 3 give 0x00020003
  // in the MS word, and 0 and 7 give 0x00000007 in the LS word.
  reader.SetFileVersion(2, 3, 0, 7);
  EXPECT_EQ(reader.FixedFileInfo.FileVersionMS, 0x00020003u);
  EXPECT_EQ(reader.FixedFileInfo.FileVersionLS, 0x00000007u);
  EXPECT_EQ(reader.GetVersionPart(0), 2);
  EXPECT_EQ(reader.GetVersionPart(1), 3);
  EXPECT_EQ(reader.GetVersionPart(2), 0);
  EXPECT_EQ(reader.GetVersionPart(3), 7);
  // Indexes outside 0..3, such as 4 or -1, yield 0 rather than failing.
  EXPECT_EQ(reader.GetVersionPart(4), 0);
  EXPECT_EQ(reader.GetVersionPart(-1), 0);
}

TEST(VersionReader, PartsKeepTheirFullSixteenBits) {
  TVersionReader reader;
  // Using 65535 and 65534 checks that no part is narrowed or sign-extended on its way into the
  // text.
  reader.SetFileVersion(65535, 1, 65534, 2);
  EXPECT_EQ(reader.FormatVersion("%d.%d.%d.%d"), "65535.1.65534.2");
}

TEST(VersionReader, FormatVersionTakesPartsInOrder) {
  TVersionReader reader;
  reader.SetFileVersion(2, 3, 0, 7);
  struct Row { const char* pattern; const char* expected; };
  // A fifth %d reads index 4 and so prints 0, and %% gives one percent sign. A lone % and every
  // conversion other than %d are copied through literally.
  const Row rows[] = {
      {"%d.%d", "2.3"},
      {"v%d.%d build %d", "v2.3 build 0"},
      {"%d.%d.%d.%d.%d", "2.3.0.7.0"},
      {"100%% %d", "100% 2"},
      // Conversions other than %d never read an argument.
      {"%s-%x %d", "%s-%x 2"},
      {"%", "%"},
      {"", ""},
  };
  for (const Row& row : rows) EXPECT_EQ(reader.FormatVersion(row.pattern), row.expected) << row.pattern;
}

TEST(VersionReader, OwnVersionIsTheBuildVersion) {
  TVersionReader reader;
  reader.ReadOwnVersion();
  EXPECT_EQ(reader.FormatVersion("%d.%d.%d.%d"), "1.0.0.58");
  EXPECT_EQ(reader.FixedFileInfo.Signature, 0xFEEF04BDu);
}

TEST(VersionReader, ProgramTextsShowMajorAndMinorOnly) {
  EXPECT_EQ(ProgramVersion, "1.0");
  EXPECT_EQ(ProgramName, "Corvane 1.0");
  EXPECT_EQ(ProgramBanner, "Corvane 1.0 " + std::string(kCreditLine));
}
