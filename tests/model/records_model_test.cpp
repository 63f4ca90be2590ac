// The finished model of records with methods and helpers (--records): their
// members are numbered, owned and found as a class's are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/resolver.h"
#include "support/model_fixture.h"

using test_support::TestModel;

namespace {

// TPoint mixes a nested type, a constant, a private field, a method, a property and a tagged
// variant part; TFlags has a variant part with no tag; the helper and TUser test lookup from
// outside the record.
constexpr const char* kGeometry = R"(unit Geo;
interface
type
  TKind = (kA, kB);
  {* A point. }
  TPoint = record
  public
    type TCoord = Integer;
    const Origin = 0;
  private
    FX: TCoord;
  public
    {* Moves by @see(FX, the field), from @see(Origin, the origin). }
    procedure Move(D: TCoord);
    property X: TCoord read FX;
    case Kind: TKind of kA: (I: TCoord);
  end;
  TFlags = record
    procedure Clear;
    case TKind of kA, kB: (Bits: Byte);
  end;
  TPointHelper = record helper for TPoint
    function Twice: TCoord;
  end;
  {* See @see(TPoint.X, X), @see(TPoint.Origin, the origin) and @see(Geo.TPoint.TCoord, its coordinates). }
  TUser = class
    F: TPoint;
  end;
implementation
end.)";

// Gives each @see target with the path it resolved to, or the single entry "<no comment>" when the
// item has no comment.
std::vector<std::string> References(const TItem& item) {
  std::vector<std::string> found;
  if (!item.Description()) return {"<no comment>"};
  for (const TTextItem& piece : item.Description()->Description->All())
    if (piece.Kind == tiSee) found.push_back(piece.Target + "=>" + TestModel::PathOf(piece.Resolved));
  return found;
}

TEST(RecordsModel, MembersAreNumberedAndOwnedAsAClassesAre) {
  TestModel m;
  m.ReadRecords().Unit(kGeometry).Finish();
  TCIO& point = m.Class("Geo.TPoint");
  EXPECT_EQ(point.CIOType, ctRecord);
  // Fields, methods, properties, then constants and nested types, after
  // the type's own two numbers.
  std::vector<std::string> order;
  // The record holds Number and Number + 1 itself, so its first member must be Number + 2 and each
  // later one the previous plus one: if TPoint is 10, FX is 12, Move 13, X 14, Origin 15 and
  // TCoord 16, though Origin and TCoord are written first.
  int previous = point.Number + 1;
  for (const char* member : {"FX", "Move", "X", "Origin", "TCoord"}) {
    const TItem& item = m.Item(std::string("Geo.TPoint.") + member);
    EXPECT_EQ(item.Number, previous + 1) << member;
    EXPECT_EQ(item.OwnerCIO(), &point) << member;
    EXPECT_EQ(item.LinkTarget().str(), "TPoint.html#" + std::to_string(item.Number)) << member;
    previous = item.Number;
  }
  // The variant part is shown on the record's page, with no entry.
  ASSERT_TRUE(point.VariantPart);
  EXPECT_EQ(point.VariantPart->OwnerCIO(), &point);
  // The variant part has number 0 and an empty link target, so it has no anchor of its own.
  EXPECT_EQ(point.VariantPart->Number, 0);
  EXPECT_TRUE(point.VariantPart->LinkTarget().empty());
}

TEST(RecordsModel, NamesInARecordSeeItsMembersAndAHelperSeesTheTypeItHelps) {
  TestModel m;
  m.ReadRecords().Unit(kGeometry).Finish();
  struct Row {
    const char* path;
    const char* links;
  };
  const Row rows[] = {
      {"Geo.TPoint.FX", "FX: [TCoord=>Geo.TPoint.TCoord];"},
      {"Geo.TPoint.Move", "procedure Move(D: [TCoord=>Geo.TPoint.TCoord]);"},
      {"Geo.TPointHelper.Twice", "function Twice: [TCoord=>Geo.TPoint.TCoord];"},
  };
  for (const Row& row : rows) EXPECT_EQ(m.Links(row.path), row.links) << row.path;
  EXPECT_EQ(TestModel::PathOf(m.Class("Geo.TPointHelper").HelpedType), "Geo.TPoint");
  // The variant part's labels are values, its tag and fields declared.
  const TCIO& point = m.Class("Geo.TPoint");
  // The references, in order, are the tag's type TKind, the label kA, which is a value and so
  // resolves to nothing ("-"), and the field type TCoord found inside the record.
  const TDeclTokens& tokens = *point.VariantPart->Tokens;
  std::vector<std::string> references;
  for (std::size_t i = 0; i < tokens.ReferenceCount(); ++i) references.push_back(TestModel::PathOf(tokens.Target(i)));
  EXPECT_EQ(references, (std::vector<std::string>{"Geo.TKind", "-", "Geo.TPoint.TCoord"}));
  // Without a tag, the type after "case" is used all the same.
  EXPECT_EQ(m.Class("Geo.TFlags").VariantPart->Tokens->ReferenceCount(), 4u);
  EXPECT_EQ(TestModel::PathOf(m.Class("Geo.TFlags").VariantPart->Tokens->Target(0)), "Geo.TKind");
  // Comments: the record's members in its own methods, and through the
  // record's name anywhere.
  EXPECT_EQ(References(m.Item("Geo.TPoint.Move")),
            (std::vector<std::string>{"FX=>Geo.TPoint.FX", "Origin=>Geo.TPoint.Origin"}));
  EXPECT_EQ(References(m.Item("Geo.TUser")),
            (std::vector<std::string>{"TPoint.X=>Geo.TPoint.X", "TPoint.Origin=>Geo.TPoint.Origin",
                                      "Geo.TPoint.TCoord=>Geo.TPoint.TCoord"}));
}

TEST(RecordsModel, OnlyARunThatDocumentsRecordsPutsTheHelpedTypeInScope) {
  // A name the helped class declares as a member and the unit as a type.
  constexpr const char* kSource = R"(unit U;
interface
type
  Count = Integer;
  TFoo = class
    Count: Integer;
  end;
  TFooHelper = class helper for TFoo
    function Get: Count;
  end;
implementation
end.)";
  // Without ReadRecords the helper's method sees the unit's type Count; with it the helped class
  // TFoo is searched first, so its field Count is found instead.
  TestModel classic;
  classic.Unit(kSource).Finish();
  EXPECT_EQ(classic.Links("U.TFooHelper.Get"), "function Get: [Count=>U.Count];");
  TestModel records;
  records.ReadRecords().Unit(kSource).Finish();
  EXPECT_EQ(records.Links("U.TFooHelper.Get"), "function Get: [Count=>U.TFoo.Count];");
}

// C uses B then A and D uses A then B; in each, TThing comes from the unit named last in the uses
// list.
TEST(RecordsModel, ARecordAndAClassOfOneNameInTwoUnitsAreFoundByScope) {
  TestModel m;
  m.ReadRecords()
      .Unit("unit A; interface type TThing = record procedure P; end; implementation end.")
      .Unit("unit B; interface type TThing = class procedure Q; end; implementation end.")
      .Unit("unit C; interface uses B, A; type TUser = class F: TThing; end; implementation end.")
      .Unit("unit D; interface uses A, B; type TUser = class F: TThing; end; implementation end.")
      .Finish();
  EXPECT_EQ(m.Links("C.TUser.F"), "F: [TThing=>A.TThing];");
  EXPECT_EQ(m.Links("D.TUser.F"), "F: [TThing=>B.TThing];");
  EXPECT_EQ(m.Class("A.TThing").CIOType, ctRecord);
  TResolver resolver(m.Units);
  // ResolveReference works from C.TUser's scope, so "TThing.P" goes through the record A.TThing to
  // its method.
  EXPECT_EQ(TestModel::PathOf(resolver.ResolveReference(m.Item("C.TUser"), "TThing.P")), "A.TThing.P");
}

TEST(RecordsModel, PrivateConstantsAndTypesGoWithThePrivateMembers) {
  TestModel m;
  m.ReadRecords().Unit(R"(unit U;
interface
type
  TR = record
  private
    const Secret = 1;
    type TSecret = Integer;
    var F: Integer;
  public
    const Shown = 2;
    procedure P;
  end;
  TC = class
  strict private
    type THidden = Integer;
  end;
implementation
end.)");
  // After private members are removed, TR keeps only the constant Shown among its constants, loses
  // its private type and field so Types and Fields are null, and strict private counts as private
  // in TC.
  for (TFile& unit : m.Units) unit.RemovePrivateMembers();
  m.Finish();
  const TCIO& record = m.Class("U.TR");
  ASSERT_TRUE(record.Constants);
  EXPECT_EQ(record.Constants->Count(), 1);
  EXPECT_EQ(record.Constants->GetItem(0)->Name.str(), "Shown");
  EXPECT_FALSE(record.Types);
  EXPECT_FALSE(record.Fields);
  EXPECT_FALSE(m.Class("U.TC").Types);
}

}  // namespace
