#include "model/resolver.h"

#include <gtest/gtest.h>

#include "support/model_fixture.h"

using test_support::TestModel;

namespace {

// A small code base: two units declare the same names, a third uses both,
// a fourth uses neither; System is documented too.
TestModel& ScopeModel() {
  static TestModel* model = [] {
    auto* m = new TestModel();
    m->Unit("unit System; interface type TObject = class procedure Free; end; Integer = Longint; "
            "implementation end.");
    m->Unit("unit UA; interface type TShared = Integer; TOnlyA = Integer; "
            "TBase = class FBaseField: Integer; procedure Run; end; implementation end.");
    m->Unit("unit UB; interface type TShared = Integer; implementation end.");
    m->Unit("unit UC; interface type TNotUsed = Integer; TShared = Integer; implementation end.");
    m->Unit(R"(unit Main;
interface
uses UA, UB;
type
  TLocal = Integer;
  TShared2 = TShared;
  TBox = class(TBase)
    FShared: TShared;
    FOnlyA: TOnlyA;
    FLocal: TLocal;
    FNot: TNotUsed;
    FObject: TObject;
    FG1, FG2: TOnlyA;
    procedure P(X: FOnlyA; Y: FBaseField; Z: Free);
  end;
  TGen<T> = class
    FItem: T;
    function Get<U>(A: U): T;
  end;
  TColor = (clRed, TLocal, clBlue);
const
  Shade = clRed;
var
  GA, GB, GC: TShared deprecated;
implementation
end.)");
    m->Finish();
    return m;
  }();
  return *model;
}

TEST(Resolver, NamesInDeclarationsFollowTheCompilersScopes) {
  TestModel& m = ScopeModel();
  struct Row {
    const char* path;
    const char* links;
  };
  const Row rows[] = {
      // The last unit named in the uses clause hides the ones before it.
      {"Main.TShared2", "TShared2 = [TShared=>UB.TShared];"},
      {"Main.TBox.FShared", "FShared: [TShared=>UB.TShared];"},
      {"Main.TBox.FOnlyA", "FOnlyA: [TOnlyA=>UA.TOnlyA];"},
      // The unit's own declarations come before the units it uses.
      {"Main.TBox.FLocal", "FLocal: [TLocal=>Main.TLocal];"},
      // A unit that is not used is not looked into, however the name fits.
      {"Main.TBox.FNot", "FNot: [TNotUsed=>-];"},
      // System is used by every unit.
      {"Main.TBox.FObject", "FObject: [TObject=>System.TObject];"},
      // In a class: its own members, then its ancestors', nearest first;
      // TObject is every class's ancestor.
      {"Main.TBox.P", "procedure P(X: [FOnlyA=>Main.TBox.FOnlyA]; Y: [FBaseField=>UA.TBase.FBaseField]; "
                      "Z: [Free=>System.TObject.Free]);"},
      // Type parameters and enumeration values are never references.
      {"Main.TGen.FItem", "FItem: T;"},
      {"Main.TGen.Get", "function Get<U>(A: U): T;"},
      {"Main.TColor", "TColor = (clRed, TLocal, clBlue);"},
      {"Main.Shade", "Shade = [clRed=>-];"},
      // The names of a group share their words, resolved once for all.
      {"Main.GA", "GA: [TShared=>UB.TShared] deprecated;"},
      {"Main.GC", "GC: [TShared=>UB.TShared] deprecated;"},
      {"Main.TBox.FG2", "FG2: [TOnlyA=>UA.TOnlyA];"},
  };
  for (const Row& row : rows) EXPECT_EQ(m.Links(row.path), row.links) << row.path;
  EXPECT_TRUE(m.Item("Main.GB").Hints & hnDeprecated);
}

TEST(Resolver, QualifiedNamesTakeTheLongestUnitNameFirst) {
  TestModel m;
  m.Unit("unit VirtualTrees; interface type TBaseTree = class end; implementation end.");
  m.Unit("unit VirtualTrees.Types; interface type TVTColumnOption = (coVisible); TTypes = class end; "
         "implementation end.");
  // A type named like a unit, and a class whose member is named like one.
  m.Unit(R"(unit Main;
interface
uses VirtualTrees, VirtualTrees.Types;
type
  VirtualTrees = Integer;
  TUser = class
    Types: Integer;
    FA: VirtualTrees.Types.TVTColumnOption;
    FB: VirtualTrees.TBaseTree;
    FC: VirtualTrees;
    FD: VirtualTrees.Types.TVTColumnOption.coVisible;
    FE: Types.TTypes;
    FF: Missing.TBaseTree;
  end;
implementation
end.)");
  m.Finish();
  struct Row {
    const char* path;
    const char* links;
  };
  // Pages show a qualified name with blanks around its dots, as they show
  // every declaration that the parser reads over.
  const Row rows[] = {
      {"Main.TUser.FA", "FA: [VirtualTrees=>VirtualTrees.Types] . [Types=>VirtualTrees.Types] . "
                        "[TVTColumnOption=>VirtualTrees.Types.TVTColumnOption];"},
      {"Main.TUser.FB", "FB: [VirtualTrees=>VirtualTrees] . [TBaseTree=>VirtualTrees.TBaseTree];"},
      {"Main.TUser.FC", "FC: [VirtualTrees=>Main.VirtualTrees];"},
      // An enumeration's value is no declaration of its own.
      {"Main.TUser.FD", "FD: [VirtualTrees=>VirtualTrees.Types] . [Types=>VirtualTrees.Types] . "
                        "[TVTColumnOption=>VirtualTrees.Types.TVTColumnOption] . [coVisible=>-];"},
      {"Main.TUser.FE", "FE: [Types=>Main.TUser.Types] . [TTypes=>-];"},
      // A unit that is not documented makes nothing of the rest.
      {"Main.TUser.FF", "FF: [Missing=>-] . [TBaseTree=>-];"},
  };
  for (const Row& row : rows) EXPECT_EQ(m.Links(row.path), row.links) << row.path;
}

TEST(Resolver, AncestorsAreFoundThroughAliasesAndQualifiedNames) {
  TestModel m;
  m.Unit("unit My.Base; interface type TThing = class end; TBaseImpl = class(TThing) end; implementation end.");
  m.Unit("unit UFacade; interface uses My.Base; type TBase = TBaseImpl; TQual = My.Base.TThing; "
         "implementation end.");
  m.Unit(R"(unit UTree;
interface
uses My.Base, UFacade;
type
  TTree = class(TBase) end;
  TQualified = class(My.Base.TThing) end;
  TThroughFacade = class(UFacade.TQual) end;
  TLoop1 = TLoop2;
  TLoop2 = TLoop1;
  TLooped = class(TLoop1) end;
  TUndocumented = class(Vcl.Controls.TCustomControl) end;
  TSelf = class(TSelf) end;
  TGeneric = class(TList<TThing>) end;
implementation
end.)");
  m.Finish();
  struct Row {
    const char* path;
    const char* ancestor;
  };
  const Row rows[] = {
      {"UTree.TTree", "My.Base.TBaseImpl"},         {"UTree.TQualified", "My.Base.TThing"},
      {"UTree.TThroughFacade", "My.Base.TThing"},  {"UTree.TLooped", "-"},
      {"UTree.TUndocumented", "-"},                {"UTree.TSelf", "-"},
      {"UTree.TGeneric", "-"},                     {"My.Base.TBaseImpl", "My.Base.TThing"},
  };
  for (const Row& row : rows) EXPECT_EQ(TestModel::PathOf(m.Class(row.path).AncestorClass), row.ancestor) << row.path;
  // The link on an ancestor's name goes to what the name names: the alias.
  const TCIO& tree = m.Class("UTree.TTree");
  ASSERT_EQ(tree.AncestorTargets.size(), 1u);
  EXPECT_EQ(TestModel::PathOf(tree.AncestorTargets[0].front()), "UFacade.TBase");
  const TCIO& qualified = m.Class("UTree.TQualified");
  std::vector<std::string> parts;
  for (const TItem* part : qualified.AncestorTargets.front()) parts.push_back(TestModel::PathOf(part));
  EXPECT_EQ(parts, (std::vector<std::string>{"My.Base", "My.Base", "My.Base.TThing"}));
}

TEST(Resolver, CommentReferencesLookInScopeThenInTheWholeRun) {
  TestModel& m = ScopeModel();
  TResolver resolver(m.Units);
  TItem& box = m.Item("Main.TBox");
  TItem& field = m.Item("Main.TBox.FShared");
  struct Row {
    TItem* context;
    const char* target;
    const char* found;
  };
  const Row rows[] = {
      {&field, "TShared", "UB.TShared"},             // as in a declaration
      {&field, "FLocal", "Main.TBox.FLocal"},        // a member of the own class
      {&box, "Run", "UA.TBase.Run"},                 // a class's comment sees its members
      {&field, "tshared", "UB.TShared"},             // letter case does not matter
      {&field, "UA.TShared", "UA.TShared"},          // a unit's name picks its declaration
      {&field, "TNotUsed", "UC.TNotUsed"},           // not in scope: the whole run
      {&field, "UC.TShared", "UC.TShared"},          // a unit not used, named
      {&field, "TBase.Run", "UA.TBase.Run"},
      {&field, "UB", "UB"},                          // a unit by its name
      {&field, "Nothing", "-"},
      {&field, "Not valid", "-"},
      {&field, "", "-"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(TestModel::PathOf(resolver.ResolveReference(*row.context, row.target)), row.found) << row.target;
}

TEST(Resolver, FinishedModelResolvesCommentReferencesInEveryForm) {
  TestModel m;
  m.Unit("unit DUnitX.ConsoleWriter.Base; interface type IDUnitXConsoleWriter = interface end; "
         "implementation end.");
  m.Unit(R"(unit Main;
interface
uses DUnitX.ConsoleWriter.Base;
type
  {* See @see(IDUnitXConsoleWriter, the writer), @see(DUnitX.ConsoleWriter.Base.IDUnitXConsoleWriter, it)
     and @see(TMissing, nothing). }
  TUser = class end;
implementation
end.)");
  m.Finish();
  std::vector<std::string> found;
  for (const TTextItem& piece : m.Item("Main.TUser").Description()->Description->All())
    if (piece.Kind == tiSee) found.push_back(piece.Target + "=>" + TestModel::PathOf(piece.Resolved));
  EXPECT_EQ(found, (std::vector<std::string>{
                       "IDUnitXConsoleWriter=>DUnitX.ConsoleWriter.Base.IDUnitXConsoleWriter",
                       "DUnitX.ConsoleWriter.Base.IDUnitXConsoleWriter=>DUnitX.ConsoleWriter.Base.IDUnitXConsoleWriter",
                       "TMissing=>-"}));
}

TEST(Resolver, ValidReferencesStartWithALetterAndHoldNoSpace) {
  // Letters beyond ASCII are letters, as the lexer reads identifiers
  // (UTF-8 names).
  for (const char* valid : {"Foo", "Unit1.TFoo.Bar", "  Foo  ", "_x9.y_", "A..B", "F\xC3\xBC", "\xC3\x9C.T"})
    EXPECT_TRUE(TResolver::IsValidReference(valid)) << valid;
  for (const char* invalid : {"1Foo", ".Foo", "Foo-Bar", "Foo Bar", "", "   "})
    EXPECT_FALSE(TResolver::IsValidReference(invalid)) << invalid;
}

}  // namespace
