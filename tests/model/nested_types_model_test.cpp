// Class-like types nested in classes and records (--records): types of
// their own in the finished model, with pages, members and the compiler's
// scopes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/resolver.h"
#include "support/model_fixture.h"

using test_support::TestModel;

namespace {

// A generic class holds a record that holds a class, so types nest three deep; TCursor's ancestor
// TPosition is declared after it, and the @see targets name members bare, partly qualified and
// with the unit, to test the order of lookup.
constexpr const char* kCollections = R"(unit Coll;
interface
type
  TItemKind = Integer;
  TList<T> = class
  private
    FCount: Integer;
  public
    type
      {* Walks the list; see @see(MoveNext, the next step). }
      TEnumerator = record
      private
        FIndex: Integer;
      public
        {* Steps on; stops at @see(FCount, the count) of @see(TList.TEnumerator.Current, the current). }
        function MoveNext: Boolean;
        function Current: T;
        type
          TCursor = class(TPosition)
            Kind: TItemKind;
            procedure Reset;
          end;
      end;
      TPosition = class
        At: Integer;
      end;
      TPlain = record X: Integer; end;
    function GetEnumerator: TEnumerator;
  end;
  {* Uses @see(TList.TEnumerator, the enumerator) and @see(Coll.TList.TEnumerator.TCursor.Reset, a reset). }
  TUser = class
    F: TList.TEnumerator.TCursor;
  end;
implementation
end.)";

// Gives each @see of an item's comment as the target as written, an arrow, then the path it
// resolved to; an item with no comment gives the single entry "<no comment>", so the comparison
// fails visibly rather than matching an empty list.
std::vector<std::string> References(const TItem& item) {
  std::vector<std::string> found;
  if (!item.Description()) return {"<no comment>"};
  for (const TTextItem& piece : item.Description()->Description->All())
    if (piece.Kind == tiSee) found.push_back(piece.Target + "=>" + TestModel::PathOf(piece.Resolved));
  return found;
}

// ReadRecords turns on the reading of records and nested types; the last test shows the nested
// type is dropped without it.
TEST(NestedTypesModel, ANestedClassLikeTypeIsATypeOfItsOwnWithAPageAndMembers) {
  TestModel m;
  m.ReadRecords().Unit(kCollections).Finish();
  TCIO& list = m.Class("Coll.TList");
  TCIO& enumerator = m.Class("Coll.TList.TEnumerator");
  TCIO& cursor = m.Class("Coll.TList.TEnumerator.TCursor");
  EXPECT_EQ(enumerator.CIOType, ctRecord);
  EXPECT_EQ(cursor.CIOType, ctClass);
  EXPECT_EQ(enumerator.OwnerCIO(), &list);
  EXPECT_EQ(cursor.OwnerCIO(), &enumerator);
  EXPECT_TRUE(cursor.IsNested());
  EXPECT_FALSE(list.IsNested());
  EXPECT_EQ(QualifiedTypeName(cursor), "TList.TEnumerator.TCursor");
  // A nested type's page name joins its owners' names with dots and leaves out the unit's name.
  EXPECT_EQ(enumerator.LinkTarget().str(), "TList.TEnumerator.html");
  EXPECT_EQ(cursor.LinkTarget().str(), "TList.TEnumerator.TCursor.html");
  // Its members are anchored on its own page; its row among its owner's
  // types shows its heading.
  const TItem& move_next = m.Item("Coll.TList.TEnumerator.MoveNext");
  EXPECT_EQ(move_next.OwnerCIO(), &enumerator);
  EXPECT_EQ(move_next.LinkTarget().str(), "TList.TEnumerator.html#" + std::to_string(move_next.Number));
  // TPosition is declared after TCursor inside TList and still resolves to that sibling type.
  EXPECT_EQ(m.Links("Coll.TList.TEnumerator.TCursor"), "TCursor = class([TPosition=>Coll.TList.TPosition])");
  // A record of fields alone stays a plain type; every item has a number
  // of its own.
  EXPECT_EQ(dynamic_cast<TCIO*>(&m.Item("Coll.TList.TPlain")), nullptr);
  // Collects the number of every type and of every member that is not itself a type; after sorting
  // no two neighbours may be equal, so no number was given twice. A null member list stands for a
  // kind of member the type does not have.
  std::vector<int> numbers;
  m.Units.GetFile(0)->ForEachCIO([&numbers](TCIO& cio) {
    numbers.push_back(cio.Number);
    cio.ForEachMemberList([&numbers](const TItemList* members) {
      if (members == nullptr) return;
      for (const TItem& member : *members) {
        if (dynamic_cast<const TCIO*>(&member) == nullptr) numbers.push_back(member.Number);
      }
    });
  });
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());
}

TEST(NestedTypesModel, NamesInANestedTypeSeeItsMembersThenItsOwnersThenTheUnit) {
  TestModel m;
  m.ReadRecords().Unit(kCollections).Finish();
  struct Row {
    const char* path;
    const char* links;
  };
  // Current's result T is the owner TList's type parameter and gets no link; Kind finds TItemKind
  // in the unit only after its own type and its owners have none.
  const Row rows[] = {
      // The owner's type parameter and nested types, then the unit.
      {"Coll.TList.TEnumerator.Current", "function Current: T;"},
      {"Coll.TList.TEnumerator.TCursor.Kind", "Kind: [TItemKind=>Coll.TItemKind];"},
      {"Coll.TList.GetEnumerator", "function GetEnumerator: [TEnumerator=>Coll.TList.TEnumerator];"},
      {"Coll.TUser.F",
       "F: [TList=>Coll.TList] . [TEnumerator=>Coll.TList.TEnumerator] . [TCursor=>Coll.TList.TEnumerator.TCursor];"},
  };
  for (const Row& row : rows) EXPECT_EQ(m.Links(row.path), row.links) << row.path;
  // Comments: its own members first (its own comment too), then its
  // owner's; qualified names from anywhere.
  EXPECT_EQ(References(m.Item("Coll.TList.TEnumerator.MoveNext")),
            (std::vector<std::string>{"FCount=>Coll.TList.FCount",
                                      "TList.TEnumerator.Current=>Coll.TList.TEnumerator.Current"}));
  EXPECT_EQ(References(m.Item("Coll.TUser")),
            (std::vector<std::string>{"TList.TEnumerator=>Coll.TList.TEnumerator",
                                      "Coll.TList.TEnumerator.TCursor.Reset=>Coll.TList.TEnumerator.TCursor.Reset"}));
  EXPECT_EQ(References(m.Item("Coll.TList.TEnumerator")),
            (std::vector<std::string>{"MoveNext=>Coll.TList.TEnumerator.MoveNext"}));
  // From an item at unit level, ResolveReference still reaches TCursor two levels down through its
  // owners, while the unit's own FindDeclaration does not list TEnumerator.
  TResolver resolver(m.Units);
  // A nested type is no declaration of the unit.
  EXPECT_EQ(TestModel::PathOf(resolver.ResolveReference(m.Item("Coll.TItemKind"), "TCursor")),
            "Coll.TList.TEnumerator.TCursor");
  EXPECT_EQ(m.Units.GetFile(0)->FindDeclaration("TEnumerator"), nullptr);
}

TEST(NestedTypesModel, PrivateNestedTypesGoWithTheirMembersAndPublicOnesKeepOnlyTheirPublicMembers) {
  TestModel m;
  m.ReadRecords().Unit(R"(unit U;
interface
type
  TOuter = class
  private
    type THidden = record procedure P; end;
  public
    type TShown = record
    private
      F: Integer;
    public
      procedure Q;
    end;
  end;
implementation
end.)");
  // Private members are removed from every unit before Finish: THidden goes with TOuter's private
  // section, and the public TShown loses its private field F but keeps Q.
  for (TFile& unit : m.Units) unit.RemovePrivateMembers();
  m.Finish();
  const TCIO& outer = m.Class("U.TOuter");
  ASSERT_TRUE(outer.Types);
  EXPECT_EQ(outer.Types->Count(), 1);
  const TCIO& shown = m.Class("U.TOuter.TShown");
  EXPECT_FALSE(shown.Fields);
  ASSERT_TRUE(shown.Methods);
  EXPECT_EQ(shown.Methods->Count(), 1);
}

// Without ReadRecords TOuter gets no Types list at all, and TInner's procedure P is not counted
// among TOuter's methods, which hold only Q.
TEST(NestedTypesModel, WithoutRecordsNestedTypesAreNotKept) {
  constexpr const char* kSource = R"(unit U;
interface
type
  TOuter = class
    type TInner = class procedure P; end;
    procedure Q;
  end;
implementation
end.)";
  TestModel m;
  m.Unit(kSource).Finish();
  EXPECT_FALSE(m.Class("U.TOuter").Types);
  EXPECT_EQ(m.Class("U.TOuter").Methods->Count(), 1);
}

}  // namespace
