/*
 * Tests the declaration model. Item lists sort by case-folded name and refuse reads until sorted,
 * and method lists put constructors, then destructors, before routines. Units (TFile) and classes
 * (TCIO) answer look-ups with and without name indexes, and private class members can be removed.
 * Temporary lists borrow items, sorted runs read as one merged order, and each item keeps rare
 * texts beside it. All item texts live in one shared TTextStore, while helpers build items and
 * print a look-up result by owner so that tables show which like-named item was found.
 */
#include "model/Un_DelphiClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <set>
#include <string>
#include <vector>

#include "parser/declaration_reader.h"

namespace {

// The store of the texts of the items these tests make.
const std::shared_ptr<TTextStore>& Store() {
  // Created on first use and held until the program ends, so items from any test can use it
  // without owning it.
  static const auto store = std::make_shared<TTextStore>();
  return store;
}
TTextStore& Texts() { return *Store(); }

// Returns an owning pointer with an empty description; lists take it by move through Add.
std::unique_ptr<TItem> Item(const std::string& name, TVisibility visibility = vsPublic) {
  auto item = std::make_unique<TItem>(Texts(), name, "");
  item->Visibility = visibility;
  return item;
}

std::unique_ptr<TMethod> Method(const std::string& name, TMethodType type = mtProcedureFunction,
                                TVisibility visibility = vsPublic) {
  auto method = std::make_unique<TMethod>(Texts(), name, "");
  method->MethodType = type;
  method->Visibility = visibility;
  return method;
}

std::unique_ptr<TProperty> Property(const std::string& name, TVisibility visibility = vsPublic) {
  auto prop = std::make_unique<TProperty>(Texts(), name, "");
  prop->Visibility = visibility;
  return prop;
}

// The entries in list order, once the list has sorted what was added.
template <typename List>
std::string Names(List& list) {
  // Sorts first because reading an unsorted list throws; sorting an already sorted list keeps its
  // order, so calling this twice is harmless.
  list.SortItems();
  std::string out;
  for (int i = 0; i < list.Count(); ++i) out += (i > 0 ? " " : "") + list.GetItem(i)->Name;
  return out;
}

// Qualified name of an item found by a look-up: "Unit", "Unit.Name" or
// "Class.Name", so that a table shows which of several like-named items won.
std::string Where(const TItem* item) {
  // A class owner is preferred to a unit owner when both are set.
  if (item == nullptr) return "none";
  if (item->OwnerCIO() != nullptr) return item->OwnerCIO()->Name + "." + item->Name;
  // A unit that is its own owner prints only its name, as "Shapes" does for the unit itself.
  if (item->OwnerUnit() != nullptr && item->OwnerUnit() != item) return item->OwnerUnit()->Name + "." + item->Name;
  return item->Name.str();
}

}  // namespace

// ---- Sort orders -------------------------------------------------------------

TEST(ItemList, KeepsItemsSortedByFoldedName) {
  // Besides the fold rules, the empty name sorts before all others and a prefix before its longer
  // forms: '', a, ab, abc.
  struct Row {
    std::vector<const char*> added;
    const char* expected;
  };
  const Row rows[] = {
      {{"beta", "Alpha", "gamma"}, "Alpha beta gamma"},
      // Digits before letters, "_" after every letter, bytes >= 128 last.
      {{"\xE4x", "_x", "Zed", "A_B", "AB", "a1", "b"}, "a1 AB A_B b Zed _x \xE4x"},
      // Only a..z fold: "\xE4" and "\xC4" stay different and unsigned.
      {{"\xE4", "\xC4", "z"}, "z \xC4 \xE4"},
      {{"abc", "ab", "a", ""}, " a ab abc"},
  };
  for (const Row& row : rows) {
    TItemList list;
    for (const char* name : row.added) list.Add(Item(name));
    EXPECT_EQ(Names(list), row.expected);
  }
}

// Names that fold alike keep the order in which they were added, and a second SortItems leaves
// them there.
TEST(ItemList, KeepsEqualNamesInAdditionOrder) {
  TItemList list;
  for (const char* name : {"Count", "b", "COUNT", "a", "count"}) list.Add(Item(name));
  EXPECT_EQ(Names(list), "a b Count COUNT count");
  list.SortItems();
  EXPECT_EQ(Names(list), "a b Count COUNT count");
}

// Kinds come first and names decide within a kind, so Create precedes CreateNew as its prefix, and
// routines Add and Apply come last.
TEST(MethodList, OrdersConstructorsDestructorsThenRoutines) {
  TMethodList list;
  list.Add(Method("Apply"));
  list.Add(Method("Destroy", mtDestructor));
  list.Add(Method("CreateNew", mtConstructor));
  list.Add(Method("Create", mtConstructor));
  list.Add(Method("Add"));
  EXPECT_EQ(Names(list), "Create CreateNew Destroy Add Apply");
}

// Ties on name are broken by class name and then unit name. In the first row the three Count items
// sort TA.U1, TA.U2, TB.U1.
TEST(CompareItems, BreaksNameTiesByClassThenUnit) {
  TFile u1(Store(), "U1", ""), u2(Store(), "U2", "");
  // A member's unit is its class's: two units declare a class TA.
  TCIO ta_u1(Texts(), "TA", ""), ta_u2(Texts(), "TA", ""), tb_u1(Texts(), "TB", "");
  TCIO ta(Texts(), "TA", ""), tb(Texts(), "TB", "");
  ta_u1.SetOwnerUnit(&u1);
  ta_u2.SetOwnerUnit(&u2);
  tb_u1.SetOwnerUnit(&u1);
  struct Row {
    std::vector<std::pair<TCIO*, TFile*>> owners;  // in the order of addition
    const char* expected;
  };
  const Row rows[] = {
      {{{&tb_u1, nullptr}, {&ta_u2, nullptr}, {&ta_u1, nullptr}}, "TA.U1 TA.U2 TB.U1"},
      {{{nullptr, &u2}, {nullptr, &u1}}, "U1 U2"},
      {{{&tb, nullptr}, {&ta, nullptr}}, "TA TB"},
  };
  for (const Row& row : rows) {
    std::vector<std::unique_ptr<TItem>> items;
    TTemporaryItemList list;
    // The item's own unit is set to null in the first and third rows, yet the label shows the
    // class's unit, since a member's OwnerUnit follows its class.
    for (auto [cio, unit] : row.owners) {
      items.push_back(Item("Count"));
      items.back()->SetOwnerCIO(cio);
      items.back()->SetOwnerUnit(unit);
      list.Add(items.back().get());
    }
    std::string order;
    for (TItem* item : list.Items()) {
      std::string label = item->OwnerCIO() ? item->OwnerCIO()->Name.str() : "";
      if (item->OwnerUnit()) label += (label.empty() ? "" : ".") + item->OwnerUnit()->Name;
      order += (order.empty() ? "" : " ") + (label.empty() ? "-" : label);
    }
    EXPECT_EQ(order, row.expected);
  }
  // Names compare case-folded, so alpha precedes Beta; a null on either side compares equal rather
  // than failing.
  TItem alpha(Texts(), "alpha", ""), beta(Texts(), "Beta", "");
  EXPECT_LT(CompareItems(&alpha, &beta), 0);
  EXPECT_GT(CompareItems(&beta, &alpha), 0);
  EXPECT_EQ(CompareItems(&alpha, nullptr), 0);
  EXPECT_EQ(CompareItems(nullptr, &beta), 0);
}

TEST(CompareItems, MixedTiesStillSortByNameWithoutLosingItems) {
  // Class members and unit-level items of one name compare in a cycle (class
  // name for two members, unit name otherwise); sorting must stay safe and
  // keep the name order around them.
  TFile u1(Store(), "U1", ""), u2(Store(), "U2", ""), u3(Store(), "U3", "");
  TCIO ta(Texts(), "TA", ""), tb(Texts(), "TB", "");
  TItemList owner;
  std::set<TItem*> all;
  // Fifty rounds of the same nine name and owner pairs give long runs of equal names, so the sort
  // meets the cyclic ties again and again.
  for (int round = 0; round < 50; ++round) {
    for (auto [cio, unit] : {std::pair{&ta, &u3}, std::pair{&tb, &u1}, std::pair{(TCIO*)nullptr, &u2}}) {
      for (const char* name : {"Run", "Apply", "Zap"}) {
        auto item = Item(name);
        item->SetOwnerCIO(cio);
        item->SetOwnerUnit(unit);
        all.insert(item.get());
        owner.Add(std::move(item));
      }
    }
  }
  owner.SortItems();
  TTemporaryItemList list;
  // Duplicates are refused by pointer, and every item is distinct, so all 50 × 3 × 3 = 450 must
  // arrive.
  list.AddItems(&owner, false);
  ASSERT_EQ(list.Count(), static_cast<int>(all.size()));
  EXPECT_EQ(std::set<TItem*>(list.Items().begin(), list.Items().end()), all);
  // Only name order is checked, because the owner tie-break is no consistent order for this mix.
  for (int i = 1; i < list.Count(); ++i) {
    EXPECT_LE(platform::CompareNames(list.GetItem(i - 1)->Name, list.GetItem(i)->Name), 0);
  }
}

// CompareMethods looks at the folded name alone, so Run and run are equal. CompareItems breaks the
// same tie by class, and a's class TB sorts after b's TA.
TEST(CompareMethods, HasNoOwnerTieBreak) {
  TCIO ta(Texts(), "TA", ""), tb(Texts(), "TB", "");
  auto a = Method("Run");
  auto b = Method("run");
  a->SetOwnerCIO(&tb);
  b->SetOwnerCIO(&ta);
  EXPECT_EQ(CompareMethods(a.get(), b.get()), 0);
  EXPECT_GT(CompareItems(a.get(), b.get()), 0);
  EXPECT_EQ(CompareMethods(a.get(), nullptr), 0);
}

// ---- FindName ----------------------------------------------------------------

TEST(ItemList, FindNameReturnsTheFirstMatchInListOrder) {
  // Sorted, the list reads Alpha Count COUNT. FindName returns the first of the equal names, index
  // 1, and matches only whole names.
  TItemList list;
  list.Add(Item("Count"));
  list.Add(Item("Alpha"));
  list.Add(Item("COUNT"));
  list.SortItems();
  EXPECT_EQ(list.FindName("count"), list.GetItem(1));
  EXPECT_EQ(list.FindName("alpha"), list.GetItem(0));
  EXPECT_EQ(list.FindName("coun"), nullptr);
  EXPECT_EQ(list.FindName("counts"), nullptr);
  EXPECT_EQ(list.FindName(""), nullptr);

  // By kind the list reads make and Zap (constructors), Apply (destructor), Make (routine), which
  // is not one name order overall. FindName still returns the earliest match in list order, index
  // 0 for MAKE.
  TMethodList methods;
  methods.Add(Method("Make"));
  methods.Add(Method("Zap", mtConstructor));
  methods.Add(Method("make", mtConstructor));
  methods.Add(Method("Apply", mtDestructor));
  ASSERT_EQ(Names(methods), "make Zap Apply Make");
  EXPECT_EQ(methods.FindName("MAKE"), methods.GetItem(0));
  EXPECT_EQ(methods.FindName("apply"), methods.GetItem(2));
  EXPECT_EQ(methods.FindName("zap"), methods.GetItem(1));
  EXPECT_EQ(methods.FindName("Other"), nullptr);
}

TEST(ItemList, FindNameFindsEveryEntryOfALargeList) {
  TMethodList list;
  const TMethodType types[] = {mtProcedureFunction, mtConstructor, mtDestructor};
  // The multiply-and-modulo step must yield each of 0 to 2999 exactly once, since every M-name is
  // looked up below. Rotating the kinds spreads the names over all three groups.
  for (int i = 0; i < 3000; ++i) list.Add(Method("M" + std::to_string(i * 7919 % 3000), types[i % 3]));
  list.SortItems();
  for (int i = 0; i < 3000; ++i) {
    const std::string name = "m" + std::to_string(i);
    TItem* found = list.FindName(name);
    ASSERT_NE(found, nullptr) << name;
    EXPECT_TRUE(platform::SameName(found->Name, name));
  }
}

// ---- Look-ups in a unit ---------------------------------------------------

namespace {

// unit Shapes: const Max, Both; type TIndex, Both, Twice; var Count, Twice;
// function Add; TShape = class (field Max, Dup; method Draw, Dup; property
// Color, IFoo.Bar); TCircle = class(TShape) (field Radius; method Draw).
struct ShapesUnit {
  // The unit is a member, so its address is fixed while the fixture lives. The class pointers are
  // kept before the unit takes ownership of the classes.
  TFile unit{Store(), "Shapes", ""};
  TCIO* shape = nullptr;
  TCIO* circle = nullptr;

  ShapesUnit() {
    unit.AddConstant(Item("Max"));
    unit.AddConstant(Item("Both"));
    unit.AddType(Item("TIndex"));
    unit.AddType(Item("Both"));
    unit.AddType(Item("Twice"));
    unit.AddVariable(Item("Count"));
    unit.AddVariable(Item("Twice"));
    unit.AddFuncProc(Method("Add"));

    auto s = std::make_unique<TCIO>(Texts(), "TShape", "");
    s->AddField(Item("Max"));
    s->AddField(Item("Dup"));
    s->AddMethod(Method("Draw"));
    s->AddMethod(Method("Dup"));
    s->AddProperty(Property("Color"));
    s->AddProperty(Property("IFoo.Bar"));
    auto c = std::make_unique<TCIO>(Texts(), "TCircle", "");
    // TCircle names TShape only as an ancestor; the FindItem tests below show the ancestor's
    // members are not searched through it.
    c->Ancestors = std::vector<std::string>{"TShape"};
    c->AddField(Item("Radius"));
    c->AddMethod(Method("Draw"));
    shape = s.get();
    circle = c.get();
    unit.AddCIO(std::move(s));
    unit.AddCIO(std::move(c));
    // Sorted before any read, since lists throw when read unsorted.
    unit.SortLists();
    // Link assignment gives the members their owners.
    for (TCIO* cio : {shape, circle}) {
      // A kind with no members has no list, so a null list is skipped.
      cio->ForEachMemberList([this, cio](const TItemList* list) {
        if (list == nullptr) return;
        for (TItem& member : *list) {
          member.SetOwnerCIO(cio);
          member.SetOwnerUnit(&unit);
        }
      });
    }
  }
};

}  // namespace

// FindItem checks the unit's own name, then constants, types, variables and routines, then
// classes, then class members with classes in name order. So both gives the constant, twice the
// type, and draw gives TCircle's method because TCircle sorts before TShape.
TEST(File, FindItemSearchesUnitListsBeforeClassMembers) {
  ShapesUnit f;
  const std::pair<const char*, const char*> rows[] = {
      {"shapes", "Shapes"},         {"SHAPES", "Shapes"},
      {"max", "Shapes.Max"},        {"tindex", "Shapes.TIndex"},
      {"count", "Shapes.Count"},    {"ADD", "Shapes.Add"},
      {"tshape", "Shapes.TShape"},  {"both", "Shapes.Both"},
      {"twice", "Shapes.Twice"},    {"draw", "TCircle.Draw"},
      {"radius", "TCircle.Radius"}, {"color", "TShape.Color"},
      {"dup", "TShape.Dup"},        {"ifoo.bar", "TShape.IFoo.Bar"},
      {"nothing", "none"},          {"", "none"},
  };
  for (const auto& [name, expected] : rows) EXPECT_EQ(Where(f.unit.FindItem(name)), expected) << name;
  // The constant comes from Constants, the type of the same name does not.
  EXPECT_EQ(f.unit.FindItem("both"), f.unit.Constants->FindName("Both"));
  EXPECT_EQ(f.unit.FindItem("twice"), f.unit.Types->FindName("Twice"));
  // Within a class, fields come before methods, so Dup is found as the field.
  EXPECT_EQ(f.unit.FindItem("dup"), f.shape->Fields->FindName("Dup"));
}

// A property named IFoo.Bar is found only by its whole dotted name. TCircle's look-up reaches
// neither TShape's Color nor the unit's name.
TEST(CIO, FindItemSearchesOwnFieldsMethodsPropertiesOnly) {
  ShapesUnit f;
  const std::tuple<TCIO*, const char*, const char*> rows[] = {
      {f.shape, "dup", "TShape.Dup"},
      {f.shape, "draw", "TShape.Draw"},
      {f.shape, "COLOR", "TShape.Color"},
      {f.shape, "IFoo.Bar", "TShape.IFoo.Bar"},
      {f.shape, "Bar", "none"},
      {f.shape, "Radius", "none"},
      {f.circle, "Color", "none"},  // the ancestor's members are not searched
      {f.circle, "draw", "TCircle.Draw"},
      {f.circle, "Shapes", "none"},
  };
  for (const auto& [cio, name, expected] : rows) {
    EXPECT_EQ(Where(cio->FindItem(name)), expected) << cio->Name << " " << name;
  }
  // FindMember gives the same pointer as the list's own FindName, whatever the letter case.
  EXPECT_EQ(f.shape->FindMember("dup"), f.shape->Fields->FindName("dup"));
}

// Class and member names both fold case. An empty unit has no class list, and both look-ups return
// null rather than failing.
TEST(File, FindCIOMemberLooksInTheNamedClassOnly) {
  ShapesUnit f;
  EXPECT_EQ(Where(f.unit.FindCIOMember("tcircle", "DRAW")), "TCircle.Draw");
  EXPECT_EQ(Where(f.unit.FindCIOMember("TCircle", "Color")), "none");
  EXPECT_EQ(Where(f.unit.FindCIOMember("TNone", "Draw")), "none");
  TFile empty(Store(), "Empty", "");
  EXPECT_EQ(empty.FindCIOMember("TShape", "Draw"), nullptr);
  EXPECT_EQ(empty.FindItem("Draw"), nullptr);
}

// With part_count 0, the own class is searched and then the unit through FindItem. With 1, name1
// must be a class of the own unit and name2 its member. An item with no owners finds nothing, and
// another unit's classes are out of reach.
TEST(Item, FindRelatedItemLooksInOwnClassThenOwnUnit) {
  ShapesUnit f;
  TFile other(Store(), "Other", "");
  other.AddFuncProc(Method("Helper"));
  other.SortLists();
  TItem* shape_draw = f.shape->FindMember("Draw");
  TItem* circle_radius = f.circle->FindMember("Radius");
  TItem* add = f.unit.FindItem("Add");
  TItem* helper = other.FindItem("Helper");
  TItem loose(Texts(), "Loose", "");

  struct Row {
    TItem* from;
    const char* name1;
    const char* name2;
    int part_count;
    const char* expected;
  };
  // For circle_radius and Color, TCircle has no Color, so the unit's FindItem returns
  // TShape.Color. Add has no class, so Draw falls to the unit, where TCircle's comes first.
  const Row rows[] = {
      {shape_draw, "Max", "", 0, "TShape.Max"},  // own class before the unit's constant
      {add, "Max", "", 0, "Shapes.Max"},
      {shape_draw, "draw", "", 0, "TShape.Draw"},
      {circle_radius, "Draw", "", 0, "TCircle.Draw"},
      {add, "Draw", "", 0, "TCircle.Draw"},
      {circle_radius, "Color", "", 0, "TShape.Color"},  // through the unit's members
      {shape_draw, "Count", "", 0, "Shapes.Count"},
      {shape_draw, "shapes", "", 0, "Shapes"},
      {helper, "Max", "", 0, "none"},
      {&loose, "Max", "", 0, "none"},
      {shape_draw, "TShape", "Dup", 1, "TShape.Dup"},
      {shape_draw, "TCircle", "Draw", 1, "TCircle.Draw"},
      {circle_radius, "tshape", "color", 1, "TShape.Color"},
      {add, "TShape", "Draw", 1, "TShape.Draw"},
      {shape_draw, "TShape", "Nope", 1, "none"},
      {shape_draw, "Shapes", "Max", 1, "none"},
      {helper, "TShape", "Draw", 1, "none"},  // another unit's classes are not searched here
      {shape_draw, "Shapes", "TShape", 2, "none"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Where(row.from->FindRelatedItem(row.name1, row.name2, "", row.part_count)), row.expected)
        << Where(row.from) << ": " << row.name1 << "." << row.name2 << " (" << row.part_count << ")";
  }
}

// The tables are an index over the lists: built or not, released or not,
// every look-up finds the same item.
TEST(File, FindItemFindsTheSameWithAndWithoutItsTables) {
  ShapesUnit f;
  f.circle->AddMethod(Method("Resize"));
  // TAaa sorts before both fixture classes, so it changes which Draw FindItem returns. Its members
  // and Resize never got owners, which is why Where prints bare names for them.
  auto late = std::make_unique<TCIO>(Texts(), "TAaa", "");
  late->AddMethod(Method("Draw"));
  f.unit.AddCIO(std::move(late));
  f.unit.SortLists();
  const char* const names[] = {"shapes", "max", "both", "twice", "draw", "DRAW", "resize", "dup",
                               "color", "ifoo.bar", "taaa", "tcircle", "nothing", ""};
  std::vector<std::string> searched;
  std::vector<std::string> members_searched;
  // Results are recorded before any index exists, then compared after BuildIndexes and again after
  // ReleaseIndexes.
  for (const char* name : names) {
    searched.push_back(Where(f.unit.FindItem(name)));
    members_searched.push_back(Where(f.shape->FindMember(name)));
  }
  EXPECT_EQ(searched[4], "Draw");  // TAaa's, the first class in name order (its members have no owner yet)
  f.unit.BuildIndexes();
  for (std::size_t i = 0; i < std::size(names); ++i) {
    EXPECT_EQ(Where(f.unit.FindItem(names[i])), searched[i]) << names[i];
    EXPECT_EQ(Where(f.shape->FindMember(names[i])), members_searched[i]) << names[i];
  }
  f.unit.ReleaseIndexes();
  for (std::size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(Where(f.unit.FindItem(names[i])), searched[i]);
}

// Count is allowed on an unsorted list, but GetItem and FindName throw std::logic_error until
// SortItems has run.
TEST(ItemList, ReadingBeforeSortingIsAnError) {
  TItemList list;
  list.Add(Item("b"));
  list.Add(Item("a"));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_THROW(list.GetItem(0), std::logic_error);
  EXPECT_THROW(list.FindName("a"), std::logic_error);
  list.SortItems();
  EXPECT_EQ(list.GetItem(0)->Name, "a");
}

// Adding to a unit sets OwnerUnit on the item and on the class but never OwnerCIO. A kind's list
// is made on its first add, so kinds never added stay null.
TEST(File, AddSetsTheUnitButNotTheClass) {
  TFile unit(Store(), "U", "");
  unit.AddType(Item("TX"));
  unit.AddCIO(std::make_unique<TCIO>(Texts(), "TC", ""));
  EXPECT_EQ(unit.Types->GetItem(0)->OwnerUnit(), &unit);
  EXPECT_EQ(unit.GetCIO(0)->OwnerUnit(), &unit);
  EXPECT_EQ(unit.GetCIO(0)->OwnerCIO(), nullptr);
  EXPECT_EQ(unit.Constants, nullptr);
  EXPECT_EQ(unit.Variables, nullptr);
  EXPECT_EQ(unit.FuncsProcs, nullptr);

  // Adding null makes no list. An item added to a class gets no owner of either kind; owners come
  // from link assignment.
  TCIO* cio = unit.GetCIO(0);
  cio->AddField(nullptr);
  cio->AddMethod(nullptr);
  cio->AddProperty(nullptr);
  EXPECT_EQ(cio->Fields, nullptr);
  EXPECT_EQ(cio->Methods, nullptr);
  EXPECT_EQ(cio->Properties, nullptr);
  cio->AddField(Item("F"));
  EXPECT_EQ(cio->Fields->GetItem(0)->OwnerUnit(), nullptr);
  EXPECT_EQ(cio->Fields->GetItem(0)->OwnerCIO(), nullptr);
}

// ---- Private members --------------------------------------------------------

TEST(File, RemovePrivateMembersFreesEmptiedLists) {
  TFile unit(Store(), "U", "");
  auto all_private = std::make_unique<TCIO>(Texts(), "TAll", "");
  all_private->AddField(Item("FA", vsPrivate));
  all_private->AddMethod(Method("M1", mtConstructor, vsPrivate));
  all_private->AddMethod(Method("M2", mtProcedureFunction, vsPrivate));
  all_private->AddProperty(Property("P", vsPublished));
  auto mixed = std::make_unique<TCIO>(Texts(), "TMixed", "");
  mixed->AddField(Item("FA", vsPrivate));
  mixed->AddField(Item("FB", vsProtected));
  mixed->AddField(Item("FC", vsPrivate));
  mixed->AddField(Item("FD", vsPublic));
  mixed->AddMethod(Method("Secret", mtProcedureFunction, vsPrivate));
  mixed->AddMethod(Method("Shown", mtProcedureFunction, vsAutomated));
  auto none_private = std::make_unique<TCIO>(Texts(), "TOpen", "");
  none_private->AddMethod(Method("Run", mtProcedureFunction, vsPublic));
  TCIO* a = all_private.get();
  TCIO* m = mixed.get();
  TCIO* o = none_private.get();
  // Kept to show that a list with nothing to remove stays the same object.
  const TMethodList* open_methods = o->Methods.get();
  unit.AddCIO(std::move(all_private));
  unit.AddCIO(std::move(mixed));
  unit.AddCIO(std::move(none_private));
  unit.AddConstant(Item("C", vsPrivate));  // unit level: never touched
  unit.SortLists();
  ASSERT_NE(unit.FindItem("Secret"), nullptr);

  // Only private members of classes go; protected, published, public and automated stay, and
  // unit-level lists are left alone. A class list that ends up empty is freed.
  unit.RemovePrivateMembers();

  EXPECT_EQ(a->Fields, nullptr);
  EXPECT_EQ(a->Methods, nullptr);
  ASSERT_NE(a->Properties, nullptr);
  EXPECT_EQ(Names(*a->Properties), "P");
  EXPECT_EQ(Names(*m->Fields), "FB FD");
  EXPECT_EQ(Names(*m->Methods), "Shown");
  EXPECT_EQ(o->Methods.get(), open_methods);
  EXPECT_EQ(Names(*o->Methods), "Run");
  EXPECT_EQ(Names(*unit.Constants), "C");
  EXPECT_EQ(unit.FindItem("Secret"), nullptr);
  EXPECT_EQ(unit.FindItem("FA"), nullptr);

  TFile empty(Store(), "E", "");
  // A unit with no classes is accepted and keeps CIOs null.
  empty.RemovePrivateMembers();
  EXPECT_EQ(empty.CIOs, nullptr);
}

// RemovePrivateItems empties a list of only private items, and FreeIfEmpty then resets the owning
// pointer. Both accept null, and FreeIfEmpty keeps a list that still has entries.
TEST(ItemList, RemovePrivateItemsAndFreeIfEmpty) {
  auto list = std::make_unique<TItemList>();
  for (const char* name : {"a", "b", "c"}) list->Add(Item(name, vsPrivate));
  RemovePrivateItems(list.get());
  EXPECT_EQ(list->Count(), 0);
  FreeIfEmpty(list);
  EXPECT_EQ(list, nullptr);
  FreeIfEmpty(list);
  RemovePrivateItems(nullptr);

  auto kept = std::make_unique<TItemList>();
  kept->Add(Item("x", vsProtected));
  FreeIfEmpty(kept);
  EXPECT_NE(kept, nullptr);
}

// ---- File list ---------------------------------------------------------------

TEST(FileList, FindFileNameComparesExactly) {
  // SourceFileName is compared exactly: case and directory part matter, and a miss gives -1. With
  // two Unit1.pas entries, the first after sorting, index 0, is returned.
  TFileList units;
  for (const char* source : {"Unit1.pas", "b/Unit2.pas", "Unit1.pas"}) {
    auto unit = std::make_unique<TFile>(Store(), source[0] == 'b' ? "Unit2" : "Unit1", "");
    unit->SourceFileName = source;
    units.Add(std::move(unit));
  }
  units.SortItems();
  EXPECT_EQ(units.FindFileName("unit1.pas"), -1);
  EXPECT_EQ(units.FindFileName("Unit2.pas"), -1);
  EXPECT_EQ(units.FindFileName(""), -1);
  const int first = units.FindFileName("Unit1.pas");
  ASSERT_EQ(first, 0);
  EXPECT_EQ(units.GetFile(first)->Name, "Unit1");
  EXPECT_EQ(units.GetFile(units.FindFileName("b/Unit2.pas"))->Name, "Unit2");
}

// ---- Temporary lists ---------------------------------------------------------

TEST(TemporaryItemList, AddItemsWithAndWithoutDuplicates) {
  TItemList first, second;
  first.Add(Item("delta"));
  first.Add(Item("Alpha"));
  second.Add(Item("charlie"));
  second.Add(Item("Bravo"));
  first.SortItems();
  second.SortItems();

  // With false, an item already present is skipped by pointer, and a null list adds nothing. With
  // true, first's two items go in again, giving 6, and plain Add skips the check, giving 7.
  TTemporaryItemList list;
  list.AddItems(&second, false);
  list.AddItems(&first, false);
  list.AddItems(nullptr, true);
  EXPECT_EQ(Names(list), "Alpha Bravo charlie delta");
  list.AddItems(&first, false);
  EXPECT_EQ(Names(list), "Alpha Bravo charlie delta");
  list.AddItems(&first, true);
  EXPECT_EQ(Names(list), "Alpha Alpha Bravo charlie delta delta");
  list.Add(first.GetItem(0));
  EXPECT_EQ(list.Count(), 7);

  TTemporaryItemList copy;
  // The copy keeps only the 4 distinct items. Adding itself with duplicates allowed doubles it to
  // 8, and again without duplicates adds none.
  copy.AddItems(list, false);
  EXPECT_EQ(Names(copy), "Alpha Bravo charlie delta");
  copy.AddItems(copy, true);
  EXPECT_EQ(Names(copy), "Alpha Alpha Bravo Bravo charlie charlie delta delta");
  copy.AddItems(copy, false);
  EXPECT_EQ(copy.Count(), 8);

  // An entry added while duplicates were allowed, and sorted in among
  // entries added without, still counts when duplicates are refused.
  TTemporaryItemList later;
  later.AddItems(&first, false);
  later.Add(second.GetItem(1));
  EXPECT_EQ(Names(later), "Alpha charlie delta");
  // charlie came in through Add, yet AddItems still finds it and adds only Bravo.
  later.AddItems(&second, false);
  EXPECT_EQ(Names(later), "Alpha Bravo charlie delta");
}

TEST(TemporaryItemList, SortsALargeGatheringOfItems) {
  TItemList owner;
  for (int i = 0; i < 20000; ++i) owner.Add(Item("N" + std::to_string(i * 7919 % 20000)));
  owner.SortItems();
  TTemporaryItemList list;
  // Items go in reverse of the owner's sorted order, and the names are all distinct, so the 20000
  // must sort back pointer for pointer.
  for (int i = owner.Count() - 1; i >= 0; --i) list.Add(owner.GetItem(i));
  ASSERT_EQ(list.Count(), 20000);
  for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.GetItem(i), owner.GetItem(i));
}

// Sorted runs read as one sort of all their entries would order them, also
// where CompareItems is no order (a unit equals every entry of its name;
// members and unit-level items of one name can compare in a cycle), where a
// run is out of order, and with long runs of one name.
TEST(SortedRuns, ReadInTheOrderOfOneSortOfAll) {
  std::vector<std::unique_ptr<TFile>> units;
  for (const char* name : {"Beta", "alpha", "Gamma", "Run", "Zap"})
    units.push_back(std::make_unique<TFile>(Store(), name, ""));
  std::vector<std::unique_ptr<TCIO>> classes;
  for (const char* name : {"TB", "TA", "TC"}) classes.push_back(std::make_unique<TCIO>(Texts(), name, ""));
  std::vector<std::unique_ptr<TItem>> items;
  std::mt19937 random(20261217);
  const std::vector<std::string> names = {"Run", "run", "Zap", "Apply", "alpha", "Gamma", "Gammas"};
  for (int trial = 0; trial < 400; ++trial) {
    // Trials differ in which owners the entries have: none of a class, some,
    // or (every fourth trial) any.
    const int owner_kinds = trial % 4 == 0 ? 3 : 1 + trial % 2;
    auto make = [&](const std::string& name) {
      auto item = Item(name);
      const int kind = static_cast<int>(random() % owner_kinds);
      if (kind >= 1) item->SetOwnerUnit(units[random() % units.size()].get());
      if (kind == 2) item->SetOwnerCIO(classes[random() % classes.size()].get());
      items.push_back(std::move(item));
      return items.back().get();
    };
    TSortedRuns runs;
    std::vector<TItem*> all;
    // The units first, in order but for every fifth trial.
    std::vector<TItem*> unit_run;
    for (auto& unit : units) unit_run.push_back(unit.get());
    // When trial % 5 is 4, the units stay in declared order Beta alpha Gamma Run Zap, a run that
    // is out of name order. TakeItems hands the sorted entries over otherwise.
    if (trial % 5 != 4) {
      TTemporaryItemList sorted;
      for (TItem* unit : unit_run) sorted.Add(unit);
      unit_run = sorted.TakeItems();
    }
    // When trial % 3 is 0, the units are left out of the runs altogether.
    if (trial % 3 != 0) {
      all.insert(all.end(), unit_run.begin(), unit_run.end());
      runs.Add(unit_run);
    }
    const int run_count = 1 + static_cast<int>(random() % 5);
    for (int r = 0; r < run_count; ++r) {
      TTemporaryItemList run;
      // Every seventh trial uses runs of 40 drawn from seven names, which makes long stretches of
      // one name.
      const int size = trial % 7 == 0 ? 40 : static_cast<int>(random() % 12);
      for (int i = 0; i < size; ++i) run.Add(make(names[random() % names.size()]));
      std::vector<TItem*> entries = run.TakeItems();
      all.insert(all.end(), entries.begin(), entries.end());
      runs.Add(std::move(entries));
    }
    // The reference is one temporary list holding every entry; ForEach must give exactly its
    // sequence, ties included.
    TTemporaryItemList one_sort;
    for (TItem* item : all) one_sort.Add(item);
    std::vector<TItem*> read;
    runs.ForEach([&read](TItem* item) { read.push_back(item); });
    ASSERT_EQ(read, one_sort.Items()) << "trial " << trial;
    EXPECT_EQ(runs.Empty(), all.empty());
    // Read again: the same.
    std::vector<TItem*> again;
    runs.ForEach([&again](TItem* item) { again.push_back(item); });
    EXPECT_EQ(again, read);
  }
}

TEST(TemporaryItemList, LeavesItemsAliveWhenFreed) {
  // Run under AddressSanitizer: freeing a borrowing list must not free the
  // items, and freeing the owning list must (the leak checker sees the rest).
  auto owner = std::make_unique<TMethodList>();
  owner->Add(Method("Run"));
  owner->Add(Method("Create", mtConstructor));
  owner->SortItems();
  {
    auto borrowed = std::make_unique<TTemporaryItemList>();
    // Adding with duplicates allowed twice gives four borrowed pointers; when this list goes out
    // of scope, the two methods must survive.
    borrowed->AddItems(owner.get(), true);
    borrowed->AddItems(owner.get(), true);
    EXPECT_EQ(borrowed->Count(), 4);
  }
  EXPECT_EQ(Names(*owner), "Create Run");
  // Delete and Clear on the owning list free the methods themselves.
  owner->Delete(0);
  EXPECT_EQ(Names(*owner), "Run");
  owner->Clear();
  EXPECT_EQ(owner->Count(), 0);
}

// ---- Items -------------------------------------------------------------------

TEST(Item, StartsEmptyAndParsesItsDescription) {
  // A new method starts with Number 0, public visibility and mtConstructor as its kind. Its raw
  // comment is held but not parsed until ParseDescription runs.
  TMethod method(Texts(), "Add", "* Adds two numbers. @param A first");
  EXPECT_EQ(method.Number, 0);
  EXPECT_EQ(method.Visibility, vsPublic);
  EXPECT_EQ(method.MethodType, mtConstructor);
  EXPECT_EQ(method.Description(), nullptr);
  method.ParseDescription();
  ASSERT_NE(method.Description(), nullptr);
  EXPECT_EQ(method.Description()->Description->Items(0).Text, "Adds two numbers.");
  ASSERT_TRUE(method.Description()->ParamNames.has_value());
  EXPECT_EQ(method.Description()->ParamNames->at(0), "A");

  // An empty raw comment yields no description. So does the comment given to broken, so this parse
  // failure shows up as a null description, not an exception.
  TItem plain(Texts(), "X", "");
  plain.ParseDescription();
  EXPECT_EQ(plain.Description(), nullptr);
  TItem broken(Texts(), "Y", "* text @see oops");
  broken.ParseDescription();
  EXPECT_EQ(broken.Description(), nullptr);
}

// Targets keep at most 127 bytes: 200 a's come back as 127, and a target of exactly 127 is kept
// whole.
TEST(Item, CutsLinkTargetsTo127Characters) {
  TItem item(Texts(), "X", "");
  const std::string long_target(200, 'a');
  item.SetLinkTarget(Texts(), long_target);
  EXPECT_EQ(item.LinkTarget(), long_target.substr(0, 127));
  item.SetLinkTarget(Texts(), "Unit.html#3");
  EXPECT_EQ(item.LinkTarget(), "Unit.html#3");
  item.SetLinkTarget(Texts(), std::string(127, 'b'));
  EXPECT_EQ(item.LinkTarget(), std::string(127, 'b'));
}

// A member's target is usually its page's anchor, kept without its text:
// whatever the form, the item must give back exactly what was set (cut).
TEST(Item, GivesBackEveryLinkTargetAsSet) {
  struct Row {
    std::string page;
    int32_t number;
    std::string target;
  };
  const std::string long_page = std::string(124, 'p') + ".html";
  const Row rows[] = {
      {"TC.html", 5, "TC.html#5"},                          // the anchor
      {"TC.html", 5, "TC.html#6"},                          // another number
      {"TC.html", 5, "Other.html#5"},                       // another page
      {"TC.html", 5, "TC.html"},                            // the page itself
      {"TC.html", 1234567, "TC.html#1234567"},
      {long_page, 42, long_page + "#42"},                   // anchor cut after "#4"
      {long_page, 42, long_page + "#43"},
      {std::string(127, 'q'), 9, std::string(127, 'q') + "#9"},  // no room for "#"
      {"", 3, "#3"},
  };
  // Whatever the owning class's page and the member's number, each row expects the target cut to
  // its first 127 bytes. For example, a 127-byte page plus #9 comes back as the page alone.
  for (const Row& row : rows) {
    TFile unit(Store(), "U", "");
    TCIO cls(Texts(), "TC", "");
    cls.SetLinkTarget(Texts(), row.page);
    TItem member(Texts(), "M", "");
    member.SetOwnerUnit(&unit);
    member.SetOwnerCIO(&cls);
    member.Number = row.number;
    member.SetLinkTarget(Texts(), row.target);
    EXPECT_EQ(member.LinkTarget(), row.target.substr(0, 127)) << row.target;
  }
}

// A unit set as its own owner keeps its page. A routine numbered 7 gives back U.html#7 whole,
// ready for an href.
TEST(Item, AnchoredLinkTargetOfAUnitLevelItem) {
  TFile unit(Store(), "U", "");
  unit.SetLinkTarget(Texts(), "U.html");
  unit.SetOwnerUnit(&unit);
  TItem routine(Texts(), "P", "");
  routine.SetOwnerUnit(&unit);
  routine.Number = 7;
  routine.SetLinkTarget(Texts(), "U.html#7");
  EXPECT_EQ(unit.LinkTarget(), "U.html");
  EXPECT_EQ(routine.LinkTarget(), "U.html#7");
  EXPECT_EQ("<A href=\"" + routine.LinkTarget() + "\">", "<A href=\"U.html#7\">");
}

// An item's comment, page and verbatim text are kept beside it, found by the
// item: each keeps its own through items made and freed in any order, and a
// new item at a freed item's address starts without any.
TEST(Item, KeepsItsRarePartsThroughItemsMadeAndFreed) {
  std::vector<std::unique_ptr<TItem>> items;
  std::mt19937 random(7);
  auto expect_own = [](const TItem& item) {
    const std::string name = item.Name.str();
    // The number in the name decides which parts the item must have: a comment for multiples of 3,
    // a page for 5 and verbatim text for 7, so N105 has all three.
    const int n = std::stoi(name.substr(1));
    EXPECT_EQ(item.RawDescription().view(), n % 3 == 0 ? "/// " + name : "") << name;
    EXPECT_EQ(item.LinkTarget().view(), n % 5 == 0 ? name + ".html" : "") << name;
    EXPECT_EQ(item.VerbatimDeclaration().view(), n % 7 == 0 ? name + " = 1;" : "") << name;
  };
  int made = 0;
  auto make = [&] {
    const std::string name = "N" + std::to_string(made);
    auto item = std::make_unique<TItem>(Texts(), name, made % 3 == 0 ? "/// " + name : "");
    if (made % 5 == 0) item->SetLinkTarget(Texts(), name + ".html");
    if (made % 7 == 0) item->SetVerbatimDeclaration(Texts(), name + " = 1;");
    ++made;
    items.push_back(std::move(item));
  };
  // Each round makes 3000 items, shuffles them and keeps a third, freeing the rest, so new items
  // can reuse freed addresses. Round one keeps 1000 and round two keeps 4000 / 3 = 1333.
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < 3000; ++i) make();
    std::shuffle(items.begin(), items.end(), random);
    items.resize(items.size() / 3);
    for (const auto& item : items) expect_own(*item);
  }
  for (const auto& item : items) expect_own(*item);
}

TEST(ItemNameIndex, KeepsTheFirstItemOfANameThroughGrowth) {
  std::vector<std::unique_ptr<TItem>> items;
  TItemNameIndex index;
  EXPECT_EQ(index.Find("Anything"), nullptr);
  // Enough names to grow the table several times; every name comes twice, the
  // second time in other letter case.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 1000; ++i) {
      const std::string name = round == 0 ? "Item" + std::to_string(i) : "ITEM" + std::to_string(i);
      items.push_back(std::make_unique<TItem>(Texts(), name, ""));
      // AddFirst keeps the first item under a folded name. On the second pass each ITEMn folds to
      // an existing Itemn and must not replace it, even while the table grows.
      index.AddFirst(items.back().get());
    }
  }
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(index.Find("item" + std::to_string(i)), items[static_cast<std::size_t>(i)].get()) << i;
  }
  // Only whole names match: no longer name, no prefix, and not the empty name.
  EXPECT_EQ(index.Find("Item1000"), nullptr);
  EXPECT_EQ(index.Find("Item"), nullptr);
  EXPECT_EQ(index.Find(""), nullptr);
  index.Clear();
  EXPECT_EQ(index.Find("Item0"), nullptr);
}

// ---- Comments --------------------------------------------------------------

TEST(Item, XmlParametersFollowTheDeclarationsOrder) {
  struct Row {
    const char* declaration;
    const char* type_params;
    const char* comment;
    const char* names;
  };
  // In the first row A, B and C are declared, and the comment names C, X, b and Y. Declared order
  // gives b then C, and the undeclared X and Y follow in comment order. Names keep the comment's
  // own spelling.
  const Row rows[] = {
      // Declared names in their order, names declared nowhere after them.
      {"procedure P(A, B: Integer; C: string);", "",
       "/ <param name=\"C\">c</param><param name=\"X\"/><param name=\"b\">b</param><param name=\"Y\"/>", "b C X Y"},
      // Type parameters stand before the parameters.
      {"function Max<T>(const A, B: T): T;", "<T>",
       "/ <param name=\"B\"/><param name=\"A\"/><typeparam name=\"T\"/>", "T A B"},
      // The @tag syntax keeps the comment's own order.
      {"procedure P(A, B: Integer);", "", "* @param B b @param A a", "B A"},
      {"procedure P;", "", "/ @param B b @param A a", "B A"},
  };
  for (const Row& row : rows) {
    TMethod method(Texts(), "P", row.comment);
    // The parameters as the parser gives them.
    const TDeclText text = LexDeclaration(row.declaration);
    TDeclReading reading;
    ReadDeclaration(text, TDeclKind::kRoutine, "P", {}, reading);
    method.FullDeclaration.Assign(Texts(), text.Text());
    ApplyReading(reading, method, Texts(), false);
    // Set before ParseDescription, since the second row expects the type parameter T ahead of the
    // parameters.
    method.SetGenericParams(Texts(), row.type_params);
    method.ParseDescription();
    ASSERT_NE(method.Description(), nullptr) << row.comment;
    std::string names;
    for (std::size_t i = 0; i < method.Description()->ParamNames->size(); ++i) {
      names += (i > 0 ? " " : "") + (*method.Description()->ParamNames)[i];
      // Each text moved with its name.
      const TTextList* text = (*method.Description()->ParamTexts)[i].get();
      // Each text in the rows is its name in lower case, so a text that moved with its name
      // compares equal to it case-folded. A param with no text is skipped.
      if (text != nullptr) {
        EXPECT_TRUE(platform::SameName(text->All()[0].Text, (*method.Description()->ParamNames)[i]));
      }
    }
    EXPECT_EQ(names, row.names) << row.comment;
  }
}
