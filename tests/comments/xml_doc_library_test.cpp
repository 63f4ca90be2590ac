// A unit commented the two ways Delphi libraries comment themselves: plain
// "///" lines followed by "// - detail" lines, and XML documentation with
// summary, param, returns, see, seealso, c, para, list, typeparam, exception
// and remarks. Read with "///" blocks as documentation, nearly every
// declaration that carries such a block must show a description.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comments/Un_CommentParser.h"
#include "model/Un_DelphiClasses.h"
#include "parser/Un_DelphiParser.h"

namespace {

const std::string kFixtures = std::string(CORVANE_TEST_DATA) + "/comments/fixtures/";

std::unique_ptr<TFile> ParseFixture(bool xml_doc) {
  const std::vector<std::string> include_paths = {kFixtures};
  TConditionalSymbols defines;
  Diagnostics quiet;
  TDelphiParser parser(kFixtures + "DocStyles.pas", include_paths, defines, quiet, xml_doc);
  auto unit = parser.Parse();
  if (!unit) throw std::runtime_error("DocStyles.pas gave no unit");
  return unit;
}

// The unit and every declaration in it, members of classes included.
std::vector<TItem*> Declarations(TFile& unit) {
  std::vector<TItem*> items = {&unit};
  auto add = [&items](const TItemList* list) {
    if (list == nullptr) return;
    for (TItem& item : *list) items.push_back(&item);
  };
  add(unit.Constants.get());
  add(unit.Types.get());
  add(unit.Variables.get());
  add(unit.FuncsProcs.get());
  add(unit.CIOs.get());
  if (unit.CIOs) {
    for (const TCIO& entry : *unit.CIOs) {
      const TCIO* cio = &entry;
      add(cio->Fields.get());
      add(cio->Methods.get());
      add(cio->Properties.get());
    }
  }
  return items;
}

}  // namespace

TEST(XmlDocLibrary, NearlyEveryCommentedDeclarationShowsADescription) {
  const std::unique_ptr<TFile> unit = ParseFixture(true);
  int commented = 0;
  int described = 0;
  std::string undescribed;
  for (TItem* item : Declarations(*unit)) {
    if (!item->RawDescription().str().starts_with("/")) continue;
    ++commented;
    item->ParseDescription();
    const TComment* comment = item->Description();
    if (comment != nullptr && comment->Description && comment->Description->Count() > 0) {
      ++described;
    } else {
      undescribed += " " + item->Name.str();
    }
  }
  // Both halves of the fixture reach the model: the plain style's constant,
  // routine and property, the XML style's generic class and its members.
  for (const char* name : {"LOG_BUFFER_SIZE", "LogLevelText", "BufferSize", "TItemList", "Delete", "Ownership"}) {
    EXPECT_NE(unit->FindItem(name), nullptr) << name;
  }
  ASSERT_GT(commented, 0);
  EXPECT_GE(described * 100, commented * 95) << described << " of " << commented << "; without one:" << undescribed;
}

TEST(XmlDocLibrary, WithoutTheOptionTripleSlashCommentsStayPlain) {
  const std::unique_ptr<TFile> unit = ParseFixture(false);
  for (TItem* item : Declarations(*unit)) EXPECT_EQ(item->RawDescription().str(), "") << item->Name.str();
}
