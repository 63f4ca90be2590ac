#include "model/compact_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/Un_DelphiClasses.h"

namespace {

TEST(CompactText, KeepsEveryByteOfTextsOfAnySize) {
  const std::string with_nul("a\0b", 3);
  const std::vector<std::string> rows = {
      "",
      "x",
      std::string(15, 'a'),
      std::string(16, 'b'),
      std::string(254, 'e'),            // the longest count in one byte
      std::string(255, 'f'),
      std::string(256, 'g'),
      with_nul,
      "\xC3\xA9t\xC3\xA9 <T>",
      std::string(8 * 1024 + 1, 'c'),   // larger than a shared block takes
      std::string(200 * 1024, 'd'),     // larger than a block
  };
  TItem owner("Owner", "");
  std::vector<CompactText> texts;
  for (const std::string& row : rows) texts.emplace_back(row);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(texts[i].size(), rows[i].size()) << i;
    EXPECT_EQ(texts[i].view(), rows[i]) << i;
    EXPECT_EQ(texts[i].empty(), rows[i].empty()) << i;
  }
}

TEST(CompactText, AssignsFromItsOwnCharacters) {
  TItem item("Name", "");
  item.FullDeclaration = "procedure P(A: Integer);";
  item.FullDeclaration = item.FullDeclaration.view().substr(10);
  EXPECT_EQ(item.FullDeclaration, "P(A: Integer);");
  item.FullDeclaration = item.FullDeclaration + " inline;";
  EXPECT_EQ(item.FullDeclaration, "P(A: Integer); inline;");
  item.FullDeclaration = "";
  EXPECT_TRUE(item.FullDeclaration.empty());
  EXPECT_EQ(item.FullDeclaration.view(), "");
}

TEST(CompactText, CopiesShareTheirCharacters) {
  TItem first("First", "");
  TItem second("Second", "");
  first.FullDeclaration = std::string(100, 'z');
  second.FullDeclaration = first.FullDeclaration;
  EXPECT_EQ(second.FullDeclaration.data(), first.FullDeclaration.data());
}

TEST(CompactText, StaysValidWhileAnyItemLivesAndIsFreedWithTheLast) {
  auto survivor = std::make_unique<TItem>("Survivor", "kept comment");
  {
    // Enough texts for several blocks, made while both items live.
    TItem passing("Passing", "");
    for (int i = 0; i < 5000; ++i) passing.FullDeclaration = std::string(40, static_cast<char>('a' + i % 26));
    survivor->FullDeclaration = passing.FullDeclaration;
  }
  EXPECT_GT(TextStoreBytes(), 0u);
  EXPECT_EQ(survivor->Name, "Survivor");
  EXPECT_EQ(survivor->RawDescription, "kept comment");
  EXPECT_EQ(survivor->FullDeclaration, std::string(40, static_cast<char>('a' + 4999 % 26)));
  survivor.reset();
  EXPECT_EQ(TextStoreBytes(), 0u);
}

}  // namespace
