#include "html/overview_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "support/generator_fixture.h"
#include "support/html_generator_probe.h"

using namespace test_support;

namespace {

// Every writer that names overview pages reads the one table: a page that
// is on is written, has its cell in the navigation bar (plain HTML) or its
// entry in the HtmlHelp contents, and no unit or class takes its name; a
// page that is off is none of these.
TEST(OverviewPages, EveryWriterFollowsTheTable) {
  struct Row {
    bool html_help;
    bool hierarchy;
  };
  const Row rows[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.html_help ? "HtmlHelp" : "HTML") + (row.hierarchy ? " with hierarchy" : ""));
    ScopedEnv no_compiler{"XDG_CONFIG_HOME", "/nonexistent"};
    TempDir dir;
    TFileList units;
    TFile* a = AddUnit(units, "A");
    AddClass(*a, "TC");
    // Units named like every page of the table.
    std::vector<TFile*> namesakes;
    for (const TOverviewPage& page : kOverviewPages) namesakes.push_back(AddUnit(units, std::string(page.FileName)));
    HtmlGeneratorProbe gen(true);
    gen.Units = &units;
    gen.Settings.OutputDir = dir.Path();
    gen.Settings.ProjectName = "Help";
    gen.Settings.HtmlHelp = row.html_help;
    gen.Settings.HierarchyPage = row.hierarchy;
    gen.AssignLinks();
    CaptureOutput([&] { gen.WriteDocumentation(); });

    const std::string unit_page = ReadFile(dir.File("A.html"));
    const std::string contents = ReadFile(dir.File("Help.hhc"));
    for (std::size_t i = 0; i < std::size(kOverviewPages); ++i) {
      const TOverviewPage& page = kOverviewPages[i];
      const std::string file = std::string(page.FileName) + ".html";
      const bool on = page.Switch == psAlways || row.hierarchy;
      SCOPED_TRACE(file);
      EXPECT_EQ(std::filesystem::exists(dir.File(file)) && namesakes[i]->LinkTarget() != file, on);
      const std::string cell = "<A href=\"" + file + "\"><FONT CLASS=\"NavBarFont\"><B>" +
                               gen.Phrase(page.NavigationPhrase) + "</B></FONT></A>";
      EXPECT_EQ(unit_page.find(cell) != std::string::npos, on && !row.html_help);
      const std::string entry = "<PARAM name=\"Name\" value=\"" + gen.Phrase(page.HeadingPhrase) +
                                "\">\r\n<PARAM name=\"Local\" value=\"" + file + "\">";
      EXPECT_EQ(contents.find(entry) != std::string::npos, on && row.html_help);
      if (on) {
        EXPECT_NE(ReadFile(dir.File(file)).find("<TITLE>" + gen.Phrase(page.HeadingPhrase) + "</TITLE>"),
                  std::string::npos);
      }
    }
  }
}

// The standard pages come first wherever pages are listed in order, so that
// they read the same with or without the pages an option adds.
TEST(OverviewPages, PagesAnOptionAddsComeAfterTheStandardOnes) {
  TGeneratorSettings settings;
  std::vector<std::string_view> standard;
  for (const TOverviewPage* page : PagesInWritingOrder(settings)) standard.push_back(page->FileName);
  EXPECT_EQ(standard, (std::vector<std::string_view>{"AllUnits", "AllClass", "AllTypes", "AllVaria", "AllConst",
                                                      "AllFuncs", "AllIdent"}));
  settings.HierarchyPage = true;
  std::vector<std::string_view> all;
  for (const TOverviewPage* page : PagesInWritingOrder(settings)) all.push_back(page->FileName);
  standard.push_back("Hierarchy");
  EXPECT_EQ(all, standard);
}

// The drawing on a class page and the hierarchy tree (with the inherited
// members) look ancestors up alike, except that the drawing warns of an
// invalid name and falls back on the plain name of a qualified one.
TEST(AncestorLookup, DrawingFallsBackOnThePlainNameAndWarns) {
  TFileList units;
  TFile* base = AddUnit(units, "Base");
  TCIO* root = AddClass(*base, "TRoot");
  TFile* user = AddUnit(units, "User");
  TCIO* derived = AddClass(*user, "TDerived");
  HtmlGeneratorProbe gen(true);
  gen.Units = &units;
  gen.AssignLinks();
  using Lookup = HtmlGeneratorProbe::TAncestorLookup;
  struct Row {
    const char* written;
    TItem* drawing;
    TItem* as_written;
    const char* warning;
  };
  const Row rows[] = {
      {"TRoot", root, root, ""},
      {"TRoot<Integer>", root, root, ""},
      {"Base.TRoot", root, root, ""},
      // The unit is not documented: only the drawing finds the plain name.
      {"Missing.TRoot", root, nullptr, ""},
      {"System.Classes.TRoot", root, nullptr, ""},
      {"TMissing", nullptr, nullptr, ""},
      {"Not valid", nullptr, nullptr, "Warning: the link \"Not valid\" is invalid\n"},
  };
  for (const Row& row : rows) {
    TItem* found = nullptr;
    EXPECT_EQ(CaptureOutput([&] { found = gen.FindAncestor(*derived, row.written, Lookup::Drawing); }), row.warning)
        << row.written;
    EXPECT_EQ(found, row.drawing) << row.written;
    EXPECT_EQ(CaptureOutput([&] { found = gen.FindAncestor(*derived, row.written, Lookup::AsWritten); }), "")
        << row.written;
    EXPECT_EQ(found, row.as_written) << row.written;
  }
}

}  // namespace
