#include "program/program_texts.h"

#include <gtest/gtest.h>

#include "driver/Un_VersionReader.h"

namespace {

// The texts and the version record are both made from the version the build
// passes in: they must not drift apart.
TEST(ProgramTexts, NameTheVersionOfTheVersionRecord) {
  TVersionReader reader;
  reader.ReadOwnVersion();
  EXPECT_EQ(ProgramVersion, reader.FormatVersion("%d.%d"));
  EXPECT_EQ(ProgramName, "Corvane " + ProgramVersion);
  EXPECT_EQ(ProgramBanner, ProgramName + " " + std::string(kCreditLine));
}

}  // namespace
