/*
 * Tests the shared document-generator operations through the HTML generator probe: link numbering
 * and targets, comment parsing during link assignment, the single output stream, invalid-link
 * warnings, per-class pages and resource copying. SetUp attaches the fixture's unit list to the
 * probe, and each test fills it with the support helpers. Printed messages are captured and
 * compared exactly, so verbose and quiet runs differ. AssignLinks has to run before anything reads
 * numbers, link targets or output file names.
 */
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
    // The generator only points at the list, so units added later in a test are seen; units is
    // declared before gen, so it is built first and destroyed last.
    gen.Units = &units;
  }

  // The classic form of the warning has no file-position prefix, unlike the editor form checked at
  // the end of the link test.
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

  // The count is the highest number handed out. Number 4 is used up between the class and its
  // first field and belongs to none of the items checked here.
  EXPECT_EQ(CaptureOutput([&] { gen.AssignLinks(); }), "Assigning links...\n 6 items linked.\n");

  EXPECT_EQ(a->Number, 1);
  EXPECT_EQ(max->Number, 2);
  EXPECT_EQ(cls->Number, 3);
  EXPECT_EQ(field->Number, 5);
  EXPECT_EQ(b->Number, 6);

  // Units and classes own pages. A member links to its owner's page with its number as anchor, so
  // FCount, numbered 5 inside TC, gives TC.html#5.
  EXPECT_EQ(a->LinkTarget(), "A.html");
  EXPECT_EQ(max->LinkTarget(), "A.html#2");
  EXPECT_EQ(cls->LinkTarget(), "TC.html");
  EXPECT_EQ(field->LinkTarget(), "TC.html#5");
  EXPECT_EQ(b->LinkTarget(), "B.html");
  // A page-owning item's output file name is OutputDir followed by its link target.
  EXPECT_EQ(a->OutputFileName, "out/A.html");
  EXPECT_EQ(cls->OutputFileName, "out/TC.html");
  EXPECT_EQ(b->OutputFileName, "out/B.html");

  // A class directly in a unit has no owning class, while a field reports both its unit and its
  // class.
  EXPECT_EQ(max->OwnerUnit(), a);
  EXPECT_EQ(max->OwnerCIO(), nullptr);
  EXPECT_EQ(cls->OwnerUnit(), a);
  EXPECT_EQ(cls->OwnerCIO(), nullptr);
  EXPECT_EQ(field->OwnerUnit(), a);
  EXPECT_EQ(field->OwnerCIO(), cls);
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

  // The count is 12: U, four unit members, TFirst and the number skipped after it, three members,
  // then TSecond at 11 and its own skipped number 12.
  EXPECT_EQ(CaptureOutput([&] { gen.AssignLinks(); }), "Assigning links...\n 12 items linked.\n");
  EXPECT_EQ(u->Number, 1);
  EXPECT_EQ(constant->Number, 2);
  EXPECT_EQ(variable->Number, 3);
  EXPECT_EQ(type->Number, 4);
  EXPECT_EQ(routine->Number, 5);
  // Within a class, fields are numbered before methods and methods before properties, whatever
  // order they were added in.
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
  // Without verbose mode nothing at all is printed.
  EXPECT_EQ(CaptureOutput([&] { gen.AssignLinks(); }), "");

  TFileList none;
  gen.Units = &none;
  gen.Messages.SetVerbose(true);
  // With an empty unit list only the heading is printed and no count line follows.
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
    item->SetDescription(LooseTexts(), std::make_unique<TComment>());
  gen.AssignLinks();
  for (TItem* item : {static_cast<TItem*>(u), constant, static_cast<TItem*>(cls), field})
    EXPECT_EQ(item->Description(), nullptr) << item->Name;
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
    // WriteConverted escapes markup, so < reaches the file as &lt;.
    gen.WriteConverted("<");
    // Opening the next file writes out and closes the first.
    ASSERT_TRUE(gen.CreateStream(second));
    gen.WriteString("x");
    gen.CloseStream();
  });
  EXPECT_EQ(printed, "Creating output stream \"" + first + "\".\nCreating output stream \"" + second + "\".\n");
  // WriteLine adds CR LF even to an empty line. WriteString, WriteChar and WriteConverted add no
  // line end.
  EXPECT_EQ(ReadFile(first), "a\r\n\r\nbc&lt;");
  EXPECT_EQ(ReadFile(second), "x");
}

TEST_F(DocGen, CreateStreamFailsOnADirectoryAndReportsNothingItself) {
  TempDir dir;
  // A directory at the target path makes opening the file for writing fail.
  std::filesystem::create_directory(dir.File("page.html"));
  gen.Messages.SetVerbose(true);
  bool created = true;
  // Only the verbose Creating line appears. Reporting the failure is left to the caller, as
  // WriteCIOs does below.
  EXPECT_EQ(CaptureOutput([&] { created = gen.CreateStream(dir.File("page.html")); }),
            "Creating output stream \"" + dir.File("page.html") + "\".\n");
  EXPECT_FALSE(created);
  EXPECT_FALSE(gen.StreamOpen());
}

// A comment's invalid link warns in the design's words only in a classic
// {* } comment of a run without --warnings; a /// block is read by an
// extension, and --warnings leaves references to its report. Declarations
// (ancestors, types) warn in every run, in the editor form with --warnings.
TEST_F(DocGen, CommentLinksWarnOnlyInClassicCommentsOfAClassicRun) {
  TFile* unit = AddUnit(units, "A");
  TItem* classic = AddConstant(*unit, "C");
  // The leading '*' or '/' of the raw text marks the comment as classic or as a /// block.
  classic->SetRawDescription(*unit->Texts, "* see @see(Foo-Bar, x)");
  TItem* block = AddConstant(*unit, "D");
  block->SetRawDescription(*unit->Texts, "/ <see cref=\"Foo-Bar\"/>");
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
  // A name containing '-' is always reported as invalid. Only a classic comment in a run with
  // ClassicLinkWarnings set prints the warning.
  for (const Row& row : rows) {
    gen.Settings.ClassicLinkWarnings = row.classic_warnings;
    gen.Messages.SetEditorForm(row.editor_form);
    bool invalid = false;
    EXPECT_EQ(CaptureOutput([&] { invalid = gen.CheckCommentLink("Foo-Bar", row.context); }), row.printed);
    EXPECT_TRUE(invalid);
  }
  // A dotted name is accepted and prints nothing.
  EXPECT_EQ(CaptureOutput([&] { EXPECT_FALSE(gen.CheckCommentLink("Foo.Bar", classic)); }), "");
  gen.Messages.SetEditorForm(true);
  // In editor form the warning starts with the item's place as file(line,column).
  EXPECT_EQ(CaptureOutput([&] { gen.WarnInvalidLink("Foo-Bar", block); }),
            "A.pas(7,3) Warning: the link \"Foo-Bar\" is invalid\n");
}

// ---- Class pages and built-in files ----------------------------------------

TEST_F(DocGen, WriteCIOsReportsAPageThatCannotBeCreatedAndGoesOn) {
  TempDir dir;
  TFile* u = AddUnit(units, "U");
  TCIO* first = AddClass(*u, "TA");
  TCIO* second = AddClass(*u, "TB");
  gen.Settings.OutputDir = dir.Path();
  // Links are assigned first so both classes have output file names.
  gen.AssignLinks();
  // A directory at the first class's page path makes that page impossible to create.
  std::filesystem::create_directory(first->OutputFileName.str());
  gen.Messages.SetVerbose(true);

  // The failure is reported and writing goes on with the next class. Only a page that was created
  // gets the Creating class/interface/object file line.
  EXPECT_EQ(CaptureOutput([&] { gen.WriteCIOs(2, *u); }),
            "Creating output stream \"" + first->OutputFileName + "\".\n"
            "Error: Could not create class/interface/object doc file.\n"
            "Creating output stream \"" + second->OutputFileName + "\".\n"
            "Creating class/interface/object file \"" + second->OutputFileName + "\"...\n");
  EXPECT_NE(ReadFile(second->OutputFileName.str()), "");
  // No output stream is left open once all pages are written.
  EXPECT_FALSE(gen.StreamOpen());
  const TFile empty(std::make_shared<TTextStore>(), "Empty", {});
  // A unit without classes writes nothing and prints nothing.
  EXPECT_EQ(CaptureOutput([&] { gen.WriteCIOs(2, empty); }), "");
}

TEST_F(DocGen, WriteResourceToFileWritesTheBytesOrNothing) {
  TempDir dir;
  gen.Settings.OutputDir = dir.Path();
  platform::WriteWholeFile(dir.File("copy.gif"), std::string(1000, 'x'));  // replaced, not appended to

  // Success prints nothing, and the file then holds exactly the resource bytes instead of the 1000
  // x's.
  EXPECT_EQ(CaptureOutput([&] { gen.WriteResourceToFile("PUBLIC", "copy.gif"); }), "");
  EXPECT_EQ(ReadFile(dir.File("copy.gif")), *resources::Find("PUBLIC"));

  // An unknown resource name is skipped silently and creates no file.
  EXPECT_EQ(CaptureOutput([&] { gen.WriteResourceToFile("NOSUCH", "none.gif"); }), "");
  EXPECT_EQ(ListFiles(dir.Path()), std::vector<std::string>{"copy.gif"});

  std::filesystem::create_directory(dir.File("styles.css"));
  // The error names the file as given, without the output directory.
  EXPECT_EQ(CaptureOutput([&] { gen.WriteResourceToFile("CSS", "styles.css"); }),
            "Error: Could not create file \"styles.css\".\n");
}

}  // namespace
