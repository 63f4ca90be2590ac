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
  TTextStore store;
  std::vector<CompactText> texts;
  std::vector<NameText> names;
  for (const std::string& row : rows) {
    texts.emplace_back(store, row);
    names.emplace_back(store, row);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(texts[i].size(), rows[i].size()) << i;
    EXPECT_EQ(texts[i].view(), rows[i]) << i;
    EXPECT_EQ(texts[i].empty(), rows[i].empty()) << i;
    EXPECT_EQ(names[i].view(), rows[i]) << i;
    EXPECT_EQ(names[i].empty(), rows[i].empty()) << i;
  }
}

// Most names are also in their declaration and are kept only there; a name
// that the declaration does not hold byte for byte at the place given keeps
// its own characters.
TEST(NameText, AnItemsNameIsAViewOfItsDeclarationWhereItHoldsIt) {
  struct Row {
    std::string name;
    std::string declaration;
    std::size_t offset, length;
    bool shared;
  };
  const std::string long_name(300, 'L');
  const std::vector<Row> rows = {
      {"Foo", "Foo = 1;", 0, 3, true},
      {"Run", "procedure Run(A: Run);", 10, 3, true},
      {"Run", "procedure Run(A: Run);", 17, 3, true},
      {"Run", "procedure Run(A: Run);", 9, 3, false},       // " Ru"
      {"run", "procedure Run;", 10, 3, false},              // the case differs
      {"Foo", "Foo = 1;", 6, 3, false},                     // past the end
      {"Foo", "Foo = 1;", 100, 3, false},
      {long_name, long_name + " = 1;", 0, 300, false},   // too long to be a view
      {"&Begin", "&Begin = 1;", 0, 6, true},
  };
  TTextStore store;
  for (const Row& row : rows) {
    TItem item(store, row.name, "");
    item.SetFullDeclaration(store, row.declaration, row.offset, row.length);
    EXPECT_EQ(item.Name, row.name) << row.declaration << " " << row.offset;
    EXPECT_EQ(item.FullDeclaration, row.declaration);
    const std::string_view declaration = item.FullDeclaration;
    const bool inside = item.Name.data() >= declaration.data() &&
                        item.Name.data() < declaration.data() + declaration.size();
    EXPECT_EQ(inside, row.shared) << row.declaration << " " << row.offset;
  }
}

TEST(TextStore, GivesBackOnlyTheLastRoomItHandedOut) {
  TTextStore store;
  char* first = store.Allocate(10);
  char* second = store.Allocate(20);
  EXPECT_FALSE(store.GiveBack(first, 10));
  EXPECT_FALSE(store.GiveBack(second, 19));
  EXPECT_TRUE(store.GiveBack(second, 20));
  EXPECT_EQ(store.Allocate(5), second);
  EXPECT_TRUE(store.GiveBack(second, 5));
  EXPECT_TRUE(store.GiveBack(first, 10));
  EXPECT_EQ(store.Allocate(30), first);
  // A text larger than a shared block has a block of its own and stays.
  char* own = store.Allocate(100 * 1024);
  EXPECT_FALSE(store.GiveBack(own, 100 * 1024));
  EXPECT_NE(store.Allocate(1), own);
}

// A comment keeps where it begins beside its characters, whatever their
// count and wherever the store's block leaves them.
TEST(PlacedText, KeepsItsPlaceWithTextsOfAnySize) {
  TTextStore store;
  const std::vector<std::string> rows = {"x", "ab", std::string(254, 'e'), std::string(255, 'f'),
                                         std::string(9 * 1024, 'g')};
  std::vector<PlacedText> texts;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    texts.emplace_back(store, rows[i], TSourcePlace{static_cast<uint16_t>(i + 1), 70000 + static_cast<uint32_t>(i), 3});
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(texts[i].view(), rows[i]) << i;
    const TSourcePlace place = texts[i].Place();
    EXPECT_EQ(place.FileIndex, i + 1) << i;
    EXPECT_EQ(place.Line, 70000 + i) << i;
    EXPECT_EQ(place.Column, 3u) << i;
  }
  // The empty text, which most declarations have, keeps nothing.
  const std::size_t before = store.Bytes();
  const PlacedText none(store, "", TSourcePlace{1, 2, 3});
  EXPECT_EQ(store.Bytes(), before);
  EXPECT_EQ(none.Place().Line, 0u);
}

TEST(CompactText, AssignsFromItsOwnCharacters) {
  TTextStore store;
  TItem item(store, "Name", "");
  item.FullDeclaration.Assign(store, "procedure P(A: Integer);");
  item.FullDeclaration.Assign(store, item.FullDeclaration.view().substr(10));
  EXPECT_EQ(item.FullDeclaration, "P(A: Integer);");
  item.FullDeclaration.Assign(store, item.FullDeclaration + " inline;");
  EXPECT_EQ(item.FullDeclaration, "P(A: Integer); inline;");
  item.FullDeclaration.Assign(store, "");
  EXPECT_TRUE(item.FullDeclaration.empty());
  EXPECT_EQ(item.FullDeclaration.view(), "");
}

TEST(CompactText, CopiesShareTheirCharacters) {
  TTextStore store;
  TItem first(store, "First", "");
  TItem second(store, "Second", "");
  first.FullDeclaration.Assign(store, std::string(100, 'z'));
  second.FullDeclaration = first.FullDeclaration;
  EXPECT_EQ(second.FullDeclaration.data(), first.FullDeclaration.data());
}

// Two models in one process keep their texts apart: dropping one leaves the
// other's texts whole.
TEST(TextStore, EachModelOwnsItsTextsAndFreesThemWithItsLastUnit) {
  std::weak_ptr<TTextStore> first_store;
  TFileList second;
  {
    TFileList first;
    first_store = first.Texts();
    first.Add(std::make_unique<TFile>(first.Texts(), "First", ""));
    for (int i = 0; i < 5000; ++i) first.GetFile(0)->FullDeclaration.Assign(*first.Texts(), std::string(40, 'a'));
    second.Add(std::make_unique<TFile>(second.Texts(), "Second", "kept comment"));
    EXPECT_GT(first.Texts()->Bytes(), 64u * 1024);
    EXPECT_LT(second.Texts()->Bytes(), 64u * 1024 + 1);
  }
  EXPECT_TRUE(first_store.expired());
  EXPECT_EQ(second.GetFile(0)->Name, "Second");
  EXPECT_EQ(second.GetFile(0)->RawDescription(), "kept comment");
  // A unit keeps its store alive after its list is gone.
  std::unique_ptr<TFile> loose;
  {
    TFileList third;
    loose = std::make_unique<TFile>(third.Texts(), "Third", "a comment that stays");
    first_store = third.Texts();
  }
  EXPECT_FALSE(first_store.expired());
  EXPECT_EQ(loose->RawDescription(), "a comment that stays");
  loose.reset();
  EXPECT_TRUE(first_store.expired());
}

TEST(TextStore, RollBackGivesBackWhatWasMadeSinceTheMark) {
  TTextStore store;
  CompactText kept(store, "kept");
  const TTextStore::TMark mark = store.Mark();
  const std::size_t bytes = store.Bytes();
  std::vector<CompactText> dropped;
  for (int i = 0; i < 3000; ++i) dropped.emplace_back(store, std::string(50, 'x'));
  dropped.emplace_back(store, std::string(100 * 1024, 'y'));  // a block of its own
  EXPECT_GT(store.Bytes(), bytes);
  dropped.clear();
  store.RollBack(mark);
  EXPECT_EQ(store.Bytes(), bytes);
  EXPECT_EQ(kept, "kept");
  CompactText after(store, "after");
  EXPECT_EQ(after, "after");
  EXPECT_EQ(kept, "kept");
  // The file names are a table beside the blocks.
  EXPECT_EQ(store.InternFileName(""), 0);
  const uint16_t a = store.InternFileName("a.pas");
  EXPECT_EQ(store.InternFileName("b.inc"), a + 1);
  EXPECT_EQ(store.InternFileName("a.pas"), a);
  EXPECT_EQ(store.FileName(a), "a.pas");
  EXPECT_EQ(store.FileName(60000), "");
}

}  // namespace
