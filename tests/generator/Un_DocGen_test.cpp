#include "generator/Un_DocGen.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "html/Un_HTMLDocGen.h"
#include "platform/platform.h"
#include "resources/resources.h"
#include "support/generator_fixture.h"
#include "support/html_generator_probe.h"

using namespace test_support;

namespace {

// The HTML generator is the only concrete generator; the base operations are
// tested through it.
class DocGen : public ::testing::Test {
 protected:
  void SetUp() override {
    gen.Units = &units;
  }

  std::string Warning(std::string_view text) { return "Warning: the link \"" + std::string(text) + "\" is invalid\n"; }

  TFileList units;
  HtmlGeneratorProbe gen{true};
};

// ---- Link assignment -------------------------------------------------------

TEST_F(DocGen, AssignLinksNumbersTheTwoUnitExample) {
  TFile* a = AddUnit(units, "A");
  TItem* max = AddConstant(*a, "Max", "Max = 10;");
  TCIO* cls = AddClass(*a, "TC");
  TItem* field = AddField(*cls, "FCount", "FCount: Integer;");
  TFile* b = AddUnit(units, "B");
  gen.Messages.SetVerbose(true);
  gen.Settings.OutputDir = "out/";

  EXPECT_EQ(CaptureOutput([&] { gen.AssignLinks(); }), "Assigning links...\n 6 items linked.\n");

  EXPECT_EQ(a->Number, 1);
  EXPECT_EQ(max->Number, 2);
  EXPECT_EQ(cls->Number, 3);
  EXPECT_EQ(field->Number, 5);
  EXPECT_EQ(b->Number, 6);

  EXPECT_EQ(a->LinkTarget(), "A.html");
  EXPECT_EQ(max->LinkTarget(), "A.html#2");
  EXPECT_EQ(cls->LinkTarget(), "TC.html");
  EXPECT_EQ(field->LinkTarget(), "TC.html#5");
  EXPECT_EQ(b->LinkTarget(), "B.html");
  EXPECT_EQ(a->OutputFileName, "out/A.html");
  EXPECT_EQ(cls->OutputFileName, "out/TC.html");
  EXPECT_EQ(b->OutputFileName, "out/B.html");

  EXPECT_EQ(max->OwnerUnit, a);
  EXPECT_EQ(max->OwnerCIO, nullptr);
  EXPECT_EQ(cls->OwnerUnit, a);
  EXPECT_EQ(cls->OwnerCIO, nullptr);
  EXPECT_EQ(field->OwnerUnit, a);
  EXPECT_EQ(field->OwnerCIO, cls);
}

TEST_F(DocGen, AssignLinksWalksConstantsVariablesTypesRoutinesThenClasses) {
  // Added out of walking order on purpose: the walk, not the insertion,
  // fixes the numbers.
  TFile* u = AddUnit(units, "U");
  TCIO* second = AddClass(*u, "TSecond");
  TCIO* first = AddClass(*u, "TFirst");
  TProperty* prop = AddProperty(*first, "Size", "property Size: Integer;");
  TMethod* method = AddMethod(*first, "Run", "procedure Run;");
  TItem* field = AddField(*first, "FSize", "FSize: Integer;");
  TMethod* routine = AddRoutine(*u, "Go", "procedure Go;");
  TItem* type = AddType(*u, "TIndex", "TIndex = Integer;");
  TItem* variable = AddVariable(*u, "Count", "Count: Integer;");
  TItem* constant = AddConstant(*u, "Max", "Max = 1;");
  gen.Messages.SetVerbose(true);

  EXPECT_EQ(CaptureOutput([&] { gen.AssignLinks(); }), "Assigning links...\n 12 items linked.\n");
  EXPECT_EQ(u->Number, 1);
  EXPECT_EQ(constant->Number, 2);
  EXPECT_EQ(variable->Number, 3);
  EXPECT_EQ(type->Number, 4);
  EXPECT_EQ(routine->Number, 5);
  EXPECT_EQ(first->Number, 6);
  EXPECT_EQ(field->Number, 8);
  EXPECT_EQ(method->Number, 9);
  EXPECT_EQ(prop->Number, 10);
  EXPECT_EQ(second->Number, 11);
  EXPECT_EQ(prop->LinkTarget(), "TFirst.html#10");
  EXPECT_EQ(routine->LinkTarget(), "U.html#5");
}

TEST_F(DocGen, AssignLinksPrintsNothingWhenQuietAndStopsOnNoUnits) {
  AddUnit(units, "A");
  EXPECT_EQ(CaptureOutput([&] { gen.AssignLinks(); }), "");

  TFileList none;
  gen.Units = &none;
  gen.Messages.SetVerbose(true);
  EXPECT_EQ(CaptureOutput([&] { gen.AssignLinks(); }), "Assigning links...\n");
}

TEST_F(DocGen, AssignLinksParsesEveryComment) {
  // The parser yields none for an empty comment; a stale comment left on
  // the item must not survive link assignment.
  TFile* u = AddUnit(units, "U");
  TItem* constant = AddConstant(*u, "Max");
  TCIO* cls = AddClass(*u, "TC");
  TItem* field = AddField(*cls, "FX");
  for (TItem* item : {static_cast<TItem*>(u), constant, static_cast<TItem*>(cls), field})
    item->Description = std::make_unique<TComment>();
  gen.AssignLinks();
  for (TItem* item : {static_cast<TItem*>(u), constant, static_cast<TItem*>(cls), field})
    EXPECT_EQ(item->Description, nullptr) << item->Name;
}

// ---- Output file -----------------------------------------------------------

TEST_F(DocGen, OutputFileEndsLinesInCrLfAndKeepsOneFileOpen) {
  TempDir dir;
  gen.Messages.SetVerbose(true);
  const std::string first = dir.File("first.html");
  const std::string second = dir.File("second.html");
  std::string printed = CaptureOutput([&] {
    ASSERT_TRUE(gen.CreateStream(first));
    gen.WriteLine("a");
    gen.WriteLine("");
    gen.WriteString("b");
    gen.WriteChar('c');
    gen.WriteConverted("<");
    // Opening the next file writes out and closes the first.
    ASSERT_TRUE(gen.CreateStream(second));
    gen.WriteString("x");
    gen.CloseStream();
  });
  EXPECT_EQ(printed, "Creating output stream \"" + first + "\".\nCreating output stream \"" + second + "\".\n");
  EXPECT_EQ(ReadFile(first), "a\r\n\r\nbc&lt;");
  EXPECT_EQ(ReadFile(second), "x");
}

TEST_F(DocGen, CreateStreamFailsOnADirectoryAndReportsNothingItself) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("page.html"));
  gen.Messages.SetVerbose(true);
  bool created = true;
  EXPECT_EQ(CaptureOutput([&] { created = gen.CreateStream(dir.File("page.html")); }),
            "Creating output stream \"" + dir.File("page.html") + "\".\n");
  EXPECT_FALSE(created);
  EXPECT_FALSE(gen.StreamOpen());
}

// ---- Splitting link texts --------------------------------------------------

TEST(DocGenSplitLink, SplitsAtTheFirstTwoDots) {
  struct Row {
    const char* text;
    bool valid;
    const char* name1;
    const char* name2;
    const char* name3;
    int part_count;
  };
  const Row rows[] = {
      {"Foo", true, "Foo", "", "", 0},
      {"Unit1.TFoo", true, "Unit1", "TFoo", "", 1},
      {"Unit1.TFoo.Bar", true, "Unit1", "TFoo", "Bar", 2},
      {"A.B.C.D", true, "A", "B", "C.D", 2},
      {"A.", true, "A", "", "", 0},
      {"A..B", true, "A", "", "B", 2},
      {"  Foo  ", true, "Foo", "", "", 0},
      {"\tFoo\r\n", true, "Foo", "", "", 0},
      {"_x9.y_", true, "_x9", "y_", "", 1},
      {"1Foo", false, "", "", "", 0},
      {".Foo", false, "", "", "", 0},
      {"Foo-Bar", false, "", "", "", 0},
      {"Foo Bar", false, "", "", "", 0},
      {"", false, "", "", "", 0},
      {"   ", false, "", "", "", 0},
      // Letters beyond ASCII, as the lexer reads identifiers (UTF-8 names).
      {"F\xC3\xBC", true, "F\xC3\xBC", "", "", 0},
      {"\xC3\x9C.T", true, "\xC3\x9C", "T", "", 1},
  };
  for (const Row& row : rows) {
    TLinkParts parts{"stale", "stale", "stale", 9};
    EXPECT_EQ(TDocGenerator::SplitLink(row.text, parts), row.valid) << '"' << row.text << '"';
    if (!row.valid) continue;
    EXPECT_EQ(parts.Name1, row.name1) << row.text;
    EXPECT_EQ(parts.Name2, row.name2) << row.text;
    EXPECT_EQ(parts.Name3, row.name3) << row.text;
    EXPECT_EQ(parts.PartCount, row.part_count) << row.text;
  }
}

TEST_F(DocGen, InvalidLinkTextsWarnEvenWhenQuiet) {
  AddUnit(units, "A");
  gen.AssignLinks();
  for (const char* text : {"1Foo", ".Foo", "Foo-Bar", "Foo Bar", "", "  Foo-Bar "}) {
    TItem* found = units.GetFile(0);
    EXPECT_EQ(CaptureOutput([&] { found = gen.SearchLink(text, nullptr); }), Warning(text)) << text;
    EXPECT_EQ(found, nullptr) << text;
    std::string markup;
    EXPECT_EQ(CaptureOutput([&] { markup = gen.ResolveLink(text, units.GetFile(0)); }), Warning(text)) << text;
    EXPECT_EQ(markup, "UNKNOWN") << text;
  }
}

// A comment's invalid link warns in the design's words only in a classic
// {* } comment of a run without --warnings; a /// block is read by an
// extension, and --warnings leaves references to its report. Declarations
// (ancestors, types) warn in every run, in the editor form with --warnings.
TEST_F(DocGen, CommentLinksWarnOnlyInClassicCommentsOfAClassicRun) {
  TFile* unit = AddUnit(units, "A");
  TItem* classic = AddConstant(*unit, "C");
  classic->RawDescription.Assign(*unit->Texts, "* see @see(Foo-Bar, x)");
  TItem* block = AddConstant(*unit, "D");
  block->RawDescription.Assign(*unit->Texts, "/ <see cref=\"Foo-Bar\"/>");
  block->SetPlace({unit->Texts->InternFileName("A.pas"), 7, 3});
  gen.AssignLinks();
  struct Row {
    TItem* context;
    bool classic_warnings;
    bool editor_form;
    std::string printed;
  };
  const Row rows[] = {
      {classic, true, false, Warning("Foo-Bar")},
      {block, true, false, ""},
      {classic, false, true, ""},
  };
  for (const Row& row : rows) {
    gen.Settings.ClassicLinkWarnings = row.classic_warnings;
    gen.Messages.SetEditorForm(row.editor_form);
    TItem* found = unit;
    EXPECT_EQ(CaptureOutput([&] { found = gen.SearchCommentLink("Foo-Bar", row.context); }), row.printed);
    EXPECT_EQ(found, nullptr);
  }
  gen.Messages.SetEditorForm(true);
  EXPECT_EQ(CaptureOutput([&] { gen.SearchLink("Foo-Bar", block); }),
            "A.pas(7,3) Warning: the link \"Foo-Bar\" is invalid\n");
}

// ---- Link resolution -------------------------------------------------------

// Unit A comes before unit B. Both declare a constant Count and a class TList;
// only B's TList has Clear, and B's class TStack has a field Count.
class DocGenLinks : public DocGen {
 protected:
  void SetUp() override {
    DocGen::SetUp();
    a = AddUnit(units, "A");
    a_count = AddConstant(*a, "Count", "Count = 1;");
    a_list = AddClass(*a, "TList");
    a_add = AddMethod(*a_list, "Add", "procedure Add;");
    b = AddUnit(units, "B");
    b_count = AddConstant(*b, "Count", "Count = 2;");
    b_limit = AddConstant(*b, "Limit", "Limit = 3;");
    b_list = AddClass(*b, "TList");
    b_clear = AddMethod(*b_list, "Clear", "procedure Clear;");
    stack = AddClass(*b, "TStack");
    stack_count = AddField(*stack, "Count", "Count: Integer;");
    push = AddMethod(*stack, "Push", "procedure Push;");
    gen.AssignLinks();
  }

  TFile* a = nullptr;
  TItem* a_count = nullptr;
  TCIO* a_list = nullptr;
  TMethod* a_add = nullptr;
  TFile* b = nullptr;
  TItem* b_count = nullptr;
  TItem* b_limit = nullptr;
  TCIO* b_list = nullptr;
  TMethod* b_clear = nullptr;
  TCIO* stack = nullptr;
  TItem* stack_count = nullptr;
  TMethod* push = nullptr;
};

TEST_F(DocGenLinks, SearchLinkTriesOwnClassThenOwnUnitThenAllUnitsInOrder) {
  struct Row {
    const char* text;
    TItem* context;
    TItem* expected;
  };
  const Row rows[] = {
      {"Count", push, stack_count},        // own class before own unit and earlier units
      {"count", push, stack_count},        // letter case ignored
      {"Count", b_limit, b_count},         // own unit before an earlier unit
      {"Count", nullptr, a_count},         // no context: the first unit in list order
      {"Limit", a_count, b_limit},         // not in own unit: every unit
      {"b", nullptr, b},                   // a unit by its name
      {"TList.Add", nullptr, a_add},       // first unit whose class has the member
      {"TList.Clear", nullptr, b_clear},   // A's TList has no Clear
      {"TList.Clear", a_add, b_clear},     // own class lacks it: the search goes on
      {"TStack.Count", a_add, stack_count},
      {"B.Count", nullptr, b_count},       // no class B: unit B's item
      {"B.TStack.Push", a_count, push},
      {"A.TStack.Push", nullptr, nullptr},  // A has no TStack
      {"B.Limit.X", nullptr, nullptr},      // a constant has no members
      {"Nothing", push, nullptr},
  };
  for (const Row& row : rows) {
    TItem* found = nullptr;
    EXPECT_EQ(CaptureOutput([&] { found = gen.SearchLink(row.text, row.context); }), "") << row.text;
    EXPECT_EQ(found, row.expected) << row.text << " from " << (row.context ? row.context->Name.view() : "none");
  }
}

TEST_F(DocGenLinks, FindGlobalFindsNothingWithoutUnits) {
  TFileList none;
  gen.Units = &none;
  TLinkParts parts;
  ASSERT_TRUE(TDocGenerator::SplitLink("Count", parts));
  EXPECT_EQ(gen.FindGlobal(parts), nullptr);
}

TEST_F(DocGenLinks, ResolveLinkMakesMarkupFromTheFoundItemsOwnName) {
  EXPECT_EQ(gen.ResolveLink("tstack", push), "<CODE><A href=\"TStack.html\">TStack</A></CODE>");
  EXPECT_EQ(gen.ResolveLink("TList.Clear", push),
            "<CODE><A href=\"" + b_clear->LinkTarget() + "\">Clear</A></CODE>");
  std::string markup;
  EXPECT_EQ(CaptureOutput([&] { markup = gen.ResolveLink(" TMissing", stack); }), "");
  EXPECT_EQ(markup, " TMissing");
}

TEST_F(DocGen, ResolveLinkWalksTheUsesListFromLastToFirst) {
  // Both used units declare TBase.Run; the global search alone would find
  // UA's, which comes first in the unit list.
  TFile* main = AddUnit(units, "Main");
  TCIO* derived = AddClass(*main, "TDerived", ctClass, {"TBase"});
  TFile* ua = AddUnit(units, "UA");
  TMethod* ua_run = AddMethod(*AddClass(*ua, "TBase"), "Run", "procedure Run;");
  TFile* ub = AddUnit(units, "UB");
  TMethod* ub_run = AddMethod(*AddClass(*ub, "TBase"), "Run", "procedure Run;");
  gen.AssignLinks();
  ASSERT_NE(ua_run->LinkTarget(), ub_run->LinkTarget());

  main->UsedUnits = std::vector<std::string>{"UA", "ub", "Missing"};
  EXPECT_EQ(gen.ResolveLink("TBase.Run", derived), "<CODE><A href=\"" + ub_run->LinkTarget() + "\">Run</A></CODE>");
  main->UsedUnits = std::vector<std::string>{"UB", "UA"};
  EXPECT_EQ(gen.ResolveLink("TBase.Run", derived), "<CODE><A href=\"" + ua_run->LinkTarget() + "\">Run</A></CODE>");
  main->UsedUnits.reset();
  EXPECT_EQ(gen.ResolveLink("TBase.Run", derived), "<CODE><A href=\"" + ua_run->LinkTarget() + "\">Run</A></CODE>");
}

// ---- Class pages and built-in files ----------------------------------------

TEST_F(DocGen, WriteCIOsReportsAPageThatCannotBeCreatedAndGoesOn) {
  TempDir dir;
  TFile* u = AddUnit(units, "U");
  TCIO* first = AddClass(*u, "TA");
  TCIO* second = AddClass(*u, "TB");
  gen.Settings.OutputDir = dir.Path();
  gen.AssignLinks();
  std::filesystem::create_directory(first->OutputFileName);
  gen.Messages.SetVerbose(true);

  EXPECT_EQ(CaptureOutput([&] { gen.WriteCIOs(2, u->CIOs.get()); }),
            "Creating output stream \"" + first->OutputFileName + "\".\n"
            "Error: Could not create class/interface/object doc file.\n"
            "Creating output stream \"" + second->OutputFileName + "\".\n"
            "Creating class/interface/object file \"" + second->OutputFileName + "\"...\n");
  EXPECT_NE(ReadFile(second->OutputFileName), "");
  EXPECT_FALSE(gen.StreamOpen());
  EXPECT_EQ(CaptureOutput([&] { gen.WriteCIOs(2, nullptr); }), "");
}

TEST_F(DocGen, WriteResourceToFileWritesTheBytesOrNothing) {
  TempDir dir;
  gen.Settings.OutputDir = dir.Path();
  platform::WriteWholeFile(dir.File("copy.gif"), std::string(1000, 'x'));  // replaced, not appended to

  EXPECT_EQ(CaptureOutput([&] { gen.WriteResourceToFile("PUBLIC", "copy.gif"); }), "");
  EXPECT_EQ(ReadFile(dir.File("copy.gif")), *resources::Find("PUBLIC"));

  EXPECT_EQ(CaptureOutput([&] { gen.WriteResourceToFile("NOSUCH", "none.gif"); }), "");
  EXPECT_EQ(ListFiles(dir.Path()), std::vector<std::string>{"copy.gif"});

  std::filesystem::create_directory(dir.File("styles.css"));
  EXPECT_EQ(CaptureOutput([&] { gen.WriteResourceToFile("CSS", "styles.css"); }),
            "Error: Could not create file \"styles.css\".\n");
}

}  // namespace
