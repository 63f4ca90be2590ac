// Inputs far beyond real code: deep nesting, long texts and huge numbers of
// declarations. None may exhaust the stack or take more than linear time and
// memory; where a bound is needed, the file gets its error message and the
// run goes on with the next file. The inputs are generated here; their sizes
// are such that a quadratic step or one stack frame per level would make the
// test run for hours or crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver/Un_Main.h"
#include "html/Un_HTMLDocGen.h"
#include "json/model_json.h"
#include "lexer/Un_DelphiLexAn.h"
#include "parser/Un_DelphiParser.h"
#include "platform/platform.h"
#include "report/pipeline_report.h"
#include "support/generator_fixture.h"
#include "support/html_generator_probe.h"

using namespace test_support;

namespace {

std::string Numbered(const char* prefix, int n) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%07d", n);
  return prefix + std::string(digits);
}

/// Start, end and length of a long text: enough to compare two of them
/// without printing megabytes when they differ.
std::string Shape(const std::string& text) {
  if (text.size() <= 60) return text;
  return text.substr(0, 30) + "..." + text.substr(text.size() - 30) + " (" + std::to_string(text.size()) + " bytes)";
}

std::unique_ptr<TFile> ParseText(const std::string& text, TConditionalSymbols defines = {}) {
  const std::vector<std::string> include_paths;
  auto lexer = std::make_unique<TDelphiLexAn>("Big.pas", TSourceText{text}, include_paths, defines, true);
  Diagnostics quiet;
  TDelphiParser parser(std::move(lexer), quiet);
  return parser.Parse();
}

/// A class whose body declares `depth` class types, each inside the one
/// before.
std::string NestedClassTypes(int depth) {
  std::string text = "unit Nest;\ninterface\ntype\n  TOuter = class\n";
  for (int level = 0; level < depth; ++level) text += "  type T" + std::to_string(level) + " = class\n";
  text += "  public Field: Integer;\n";
  for (int level = 0; level < depth; ++level) text += "  end;\n";
  text += "    procedure Run;\n  end;\nimplementation\nend.\n";
  return text;
}

/// Runs LoadUnits over the files; returns what it printed.
std::string Load(TCorvane& corvane, const std::vector<std::string>& files) {
  corvane.SourceFiles = SourceQueue(files);
  return CaptureOutput([&] { corvane.LoadUnits(); });
}

std::vector<std::string> UnitNames(const TCorvane& corvane) {
  std::vector<std::string> names;
  for (const TFile& unit : corvane.Units) names.push_back(unit.Name.str());
  return names;
}

// ---- Bounds that end a file -------------------------------------------------

TEST(ResourceBounds, NestedTypesUpToTheBoundAreRead) {
  const std::unique_ptr<TFile> unit = ParseText(NestedClassTypes(256));
  ASSERT_NE(unit, nullptr);
  ASSERT_NE(unit->CIOs, nullptr);
  ASSERT_EQ(unit->CIOs->Count(), 1);
  const TCIO* outer = unit->GetCIO(0);
  EXPECT_EQ(outer->Name, "TOuter");
  ASSERT_NE(outer->Methods, nullptr);
  EXPECT_EQ(outer->Methods->GetItem(0)->Name, "Run");
}

TEST(ResourceBounds, DeepNestingFailsItsOwnFileAndTheRunGoesOn) {
  TempDir dir;
  // Include files that each include the next, deeper than the lexer allows.
  for (int i = 0; i < 300; ++i) {
    ASSERT_TRUE(platform::WriteWholeFile(dir.File("n" + std::to_string(i) + ".inc"),
                                         "{$I n" + std::to_string(i + 1) + ".inc}\n"));
  }
  ASSERT_TRUE(platform::WriteWholeFile(dir.File("n300.inc"), "const Deepest = 1;\n"));

  struct Case {
    std::string name;
    std::string text;
    std::string message_start;
  };
  const Case cases[] = {
      {"types.pas", NestedClassTypes(100000),
       dir.File("types.pas") + ": Type declarations are nested more than 256 levels deep\nAt: "},
      {"types257.pas", NestedClassTypes(257),
       dir.File("types257.pas") + ": Type declarations are nested more than 256 levels deep\nAt: "},
      {"includes.pas", "unit Includes; interface {$I n0.inc} implementation end.",
       dir.File("n255.inc") + ": Include file " + dir.File("n256.inc") + " is nested more than 256 levels deep\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(platform::WriteWholeFile(dir.File(c.name), c.text));
    ASSERT_TRUE(platform::WriteWholeFile(dir.File("Next.pas"), "unit Next; interface const A = 1; implementation end."));
    TCorvane corvane;
    const std::string printed = Load(corvane, {dir.File(c.name), dir.File("Next.pas")});
    EXPECT_EQ(printed.substr(0, c.message_start.size()), c.message_start);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), c.message_start.ends_with("At: ") ? 2 : 1) << printed;
    EXPECT_EQ(UnitNames(corvane), std::vector<std::string>{"Next"});
  }
}

// Include files that each include the next one twice expand a unit of a few
// hundred bytes to billions of includes; no cycle, no depth beyond a few
// dozen. What include files add to a run is bounded: the unit that would
// pass the bound fails, and the run goes on.
TEST(ResourceBounds, IncludeFilesDoublingAtEachLevelFailTheirUnit) {
  TempDir dir;
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(platform::WriteWholeFile(dir.File("f" + std::to_string(i) + ".inc"),
                                         "{$I f" + std::to_string(i + 1) + ".inc}{$I f" + std::to_string(i + 1) + ".inc}\n"));
  }
  ASSERT_TRUE(platform::WriteWholeFile(dir.File("f40.inc"), "const Leaf = 1;\n"));
  ASSERT_TRUE(platform::WriteWholeFile(dir.File("Bomb.pas"), "unit Bomb; interface {$I f0.inc} implementation end."));
  ASSERT_TRUE(platform::WriteWholeFile(dir.File("Next.pas"), "unit Next; interface const A = 1; implementation end."));
  TCorvane corvane;
  const std::string printed = Load(corvane, {dir.File("Bomb.pas"), dir.File("Next.pas")});
  // Named where the include that passes the bound stands.
  const std::string start = dir.File("f");
  const std::string middle = ".inc: Include file " + dir.File("f");
  const std::string end = ".inc would take the text read through include files past ";
  EXPECT_EQ(printed.substr(0, start.size()), start) << printed;
  EXPECT_NE(printed.find(middle), std::string::npos) << printed;
  EXPECT_NE(printed.find(end), std::string::npos) << printed;
  EXPECT_TRUE(printed.ends_with(" bytes\n")) << printed;
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
  EXPECT_EQ(UnitNames(corvane), std::vector<std::string>{"Next"});
}

// The bound is the run's: units that each include the same large file spend
// it together, until the bound (a base plus a multiple of the distinct
// sources read) is reached; each unit after that fails with the message.
TEST(ResourceBounds, IncludeBoundIsSharedByTheUnitsOfARun) {
  TempDir dir;
  const std::string shared = "{" + std::string((std::size_t{1} << 20) + 4096, 'x') + "}";
  ASSERT_TRUE(platform::WriteWholeFile(dir.File("shared.inc"), shared));
  constexpr int kUnits = 34;
  std::vector<std::string> files;
  std::size_t main_size = 0;
  for (int i = 0; i < kUnits; ++i) {
    const std::string name = Numbered("U", i);
    const std::string text = "unit " + name + "; interface {$I shared.inc} const C = 1; implementation end.";
    files.push_back(dir.File(name + ".pas"));
    ASSERT_TRUE(platform::WriteWholeFile(files.back(), text));
    main_size = text.size();
  }
  // Each inclusion costs the file's size and kPerInclude; the bound grows
  // with each unit's own file. With 31 units documented, the 32nd passes
  // the bound it sees.
  const auto cost = [&](std::size_t units) { return units * (shared.size() + IncludeBudget::kPerInclude); };
  const auto bound = [&](std::size_t units) {
    return IncludeBudget::kBase + IncludeBudget::kSourceFactor * (shared.size() + units * main_size);
  };
  ASSERT_LE(cost(31), bound(31));
  ASSERT_GT(cost(32), bound(kUnits));
  TCorvane corvane;
  const std::string printed = Load(corvane, files);
  std::string expected;
  for (std::size_t i = 32; i <= kUnits; ++i) {
    expected += files[i - 1] + ": Include file " + dir.File("shared.inc") +
                " would take the text read through include files past " + std::to_string(bound(i)) + " bytes\n";
  }
  EXPECT_EQ(printed, expected);
  const std::vector<std::string> names = UnitNames(corvane);
  ASSERT_EQ(names.size(), 31u);
  EXPECT_EQ(names.back(), Numbered("U", 30));
}

// The parser reads ahead and returns: an include read again after a return
// is charged once, or real units that look ahead over includes would spend
// the bound many times over.
TEST(ResourceBounds, IncludeReadAgainAfterALookAheadIsChargedOnce) {
  TempDir dir;
  ASSERT_TRUE(platform::WriteWholeFile(dir.File("one.inc"), "x"));
  const std::string main = "a {$I one.inc} b";
  ASSERT_TRUE(platform::WriteWholeFile(dir.File("main.pas"), main));
  IncludeBudget budget;
  TConditionalSymbols defines;
  const std::vector<std::string> include_paths;
  TDelphiLexAn lexer(dir.File("main.pas"), include_paths, defines, true, TLexOptions{.Budget = &budget});
  EXPECT_EQ(budget.Bound(), IncludeBudget::kBase + IncludeBudget::kSourceFactor * main.size());
  const TDelphiLexAnState start = lexer.SaveState();
  for (int pass = 0; pass < 3; ++pass) {
    lexer.RestoreState(start);
    std::string tokens;
    for (; lexer.Token != tokEndOfInput; lexer.NextToken()) tokens += lexer.TokenText;
    EXPECT_EQ(tokens, "axb");
    EXPECT_EQ(budget.Spent(), 1 + IncludeBudget::kPerInclude);
    EXPECT_EQ(budget.Bound(), IncludeBudget::kBase + IncludeBudget::kSourceFactor * (main.size() + 1));
  }
}

// ---- Nesting that is counted, not recursed ----------------------------------

TEST(ResourceBounds, MillionfoldNestedBracketsAreCountedNotRecursed) {
  constexpr int kDepth = 1000000;
  const std::string parens = std::string(kDepth, '(') + "1" + std::string(kDepth, ')');
  const std::string angles = std::string(kDepth, '<');
  const std::string brackets = std::string(kDepth, '[') + std::string(kDepth, ']');
  const std::string text = "unit Deep;\ninterface\nconst\n  C = " + parens + ";\ntype\n  TA = array" +
                           brackets + " of Byte;\nprocedure P(A: Integer = " + parens +
                           ");\nvar\n  V: Integer;\n" + brackets + "\nconst\n  Last = 1;\nimplementation\nend.\n";
  const std::unique_ptr<TFile> unit = ParseText(text);
  ASSERT_NE(unit, nullptr);
  ASSERT_NE(unit->Constants, nullptr);
  EXPECT_EQ(unit->Constants->Count(), 2);
  EXPECT_EQ(Shape(unit->Constants->FindName("C")->FullDeclaration.str()), Shape("C =" + parens + ";"));
  EXPECT_EQ(Shape(unit->Types->FindName("TA")->FullDeclaration.str()), Shape("TA = array " + brackets + " of Byte;"));
  EXPECT_EQ(Shape(unit->FuncsProcs->GetItem(0)->FullDeclaration.str()), Shape("procedure P(A: Integer=" + parens + ");"));
  EXPECT_EQ(unit->Variables->Count(), 1);

  // An unclosed generic parameter list runs to the end of the file.
  EXPECT_THROW(ParseText("unit G; interface type TG" + angles + " = class end; implementation end."), std::exception);
}

TEST(ResourceBounds, DeeplyParenthesisedConditionIsNoSymbolOfThatName) {
  // Past its nesting bound a condition is read as a symbol name, which is
  // not defined: the false branch is taken.
  const std::string condition = std::string(100000, '(') + "1=1" + std::string(100000, ')');
  const std::unique_ptr<TFile> unit =
      ParseText("unit Cond; interface {$IF " + condition + "} const Taken = 1; {$ELSE} const Other = 2; {$IFEND}"
                " implementation end.");
  ASSERT_NE(unit, nullptr);
  ASSERT_NE(unit->Constants, nullptr);
  EXPECT_EQ(unit->Constants->GetItem(0)->Name, "Other");
}

// ---- Many declarations --------------------------------------------------------

TEST(ResourceBounds, LongListsArrivingInReverseOrderAreSortedInOneStep) {
  // Each name is declared twice, the copies told apart by their value: the
  // list is sorted by name, and equal names keep the order of declaration.
  constexpr int kCount = 100000;
  std::string text = "unit Many;\ninterface\nconst\n";
  for (int n = kCount - 1; n >= 0; --n) {
    text += "  " + Numbered("C", n) + " = 1;\n  " + Numbered("c", n) + " = 2;\n";
  }
  text += "type\n  TMany = class\n";
  for (int n = kCount - 1; n >= 0; --n) text += "    procedure " + Numbered("M", n) + ";\n";
  text += "    constructor Create;\n  end;\nimplementation\nend.\n";

  const std::unique_ptr<TFile> unit = ParseText(text);
  ASSERT_NE(unit, nullptr);
  ASSERT_EQ(unit->Constants->Count(), 2 * kCount);
  for (int n = 0; n < kCount; n += 997) {
    const TItem* first = unit->Constants->GetItem(2 * n);
    const TItem* second = unit->Constants->GetItem(2 * n + 1);
    ASSERT_EQ(first->Name, Numbered("C", n));
    ASSERT_EQ(first->FullDeclaration, Numbered("C", n) + " = 1;");
    ASSERT_EQ(second->FullDeclaration, Numbered("c", n) + " = 2;");
  }
  const TMethodList& methods = *unit->GetCIO(0)->Methods;
  ASSERT_EQ(methods.Count(), kCount + 1);
  EXPECT_EQ(methods.GetItem(0)->Name, "Create");  // constructors first
  EXPECT_EQ(methods.GetItem(1)->Name, Numbered("M", 0));
  EXPECT_EQ(methods.GetItem(kCount)->Name, Numbered("M", kCount - 1));
  EXPECT_EQ(unit->FindItem(Numbered("m", 4711)), methods.GetItem(4712));
}

TEST(ResourceBounds, ManyDeclarationsAreParsedAndLinked) {
  constexpr int kCount = 200000;
  std::string text = "unit Huge;\ninterface\nvar\n";
  text.reserve(static_cast<std::size_t>(kCount) * 24);
  for (int n = 0; n < kCount; ++n) text += "  " + Numbered("V", static_cast<int>((n * 7919LL) % kCount)) + ": Integer;\n";
  text += "implementation\nend.\n";
  TFileList units;
  units.Add(ParseText(text));
  ASSERT_NE(units.GetFile(0), nullptr);
  ASSERT_EQ(units.GetFile(0)->Variables->Count(), kCount);
  EXPECT_EQ(units.GetFile(0)->Variables->GetItem(kCount - 1)->Name, Numbered("V", kCount - 1));

  HtmlGeneratorProbe generator(true);
  generator.Units = &units;
  const std::string printed = CaptureOutput([&] { generator.AssignLinks(); });
  EXPECT_EQ(printed, "");
  EXPECT_EQ(units.GetFile(0)->Variables->GetItem(kCount - 1)->Number, kCount + 1);
}

TEST(ResourceBounds, MegabyteCommentWithManyTagsIsWrittenInOnePass) {
  constexpr int kTags = 100000;
  std::string comment = "* Start.";
  for (int n = 0; n < kTags; ++n) comment += " word&<" + std::to_string(n) + "> @br @see(Target, x)";
  TempDir dir;
  TFileList units;
  TFile* unit = AddUnit(units, "Big");
  unit->SetRawDescription(*unit->Texts, comment);
  AddConstant(*unit, "Target", "Target = 1;");
  HtmlGeneratorProbe generator(true);
  generator.Units = &units;
  generator.Settings.OutputDir = dir.Path();
  generator.AssignLinks();
  const std::string printed = CaptureOutput([&] { generator.WriteUnits(2); });
  EXPECT_EQ(printed, "");
  const std::string page = ReadFile(dir.File("Big.html"));
  EXPECT_NE(page.find("word&amp;&lt;99999&gt;<BR>"), std::string::npos);
  EXPECT_TRUE(page.ends_with("</HTML>\r\n"));
}

TEST(ResourceBounds, WritingStopsAtTheOutputBound) {
  TempDir dir;
  TFileList units;
  TFile* unit = AddUnit(units, "Big");
  for (int n = 0; n < 50; ++n) AddClass(*unit, "T" + std::to_string(n));
  HtmlGeneratorProbe generator(true);
  generator.Units = &units;
  generator.Settings.OutputDir = dir.Path();
  generator.Settings.OutputBound = 20000;
  generator.AssignLinks();
  std::string message;
  try {
    generator.WriteDocumentation();
  } catch (const std::runtime_error& error) {
    message = error.what();
  }
  const std::string start = "Error: The documentation passed its bound of 20000 bytes; writing stopped at \"" + dir.Path();
  ASSERT_EQ(message.substr(0, start.size()), start);
  // What was written stays within the bound; the file named is the one cut,
  // and nothing after it was created.
  const std::string cut = message.substr(start.size(), message.size() - start.size() - 2);
  std::size_t written = 0;
  for (const std::string& name : platform::MatchFiles(dir.Path(), "*")) written += ReadFile(dir.File(name)).size();
  EXPECT_LE(written, 20000u);
  EXPECT_TRUE(platform::FileExists(dir.Path() + cut)) << cut;
  EXPECT_FALSE(platform::FileExists(dir.File("AllIdent.html")));
  EXPECT_FALSE(platform::FileExists(dir.File("T49.html")));
}

// "var v0, v1, ..., v999: <a type of 20 KB>;" and a list of fields like it:
// the type is stored once for the group, not once per name, and every name
// still shows the whole declaration.
TEST(ResourceBounds, TheNamesOfOneGroupShareTheirDeclaration) {
  std::string type = "record";
  for (int n = 0; n < 2000; ++n) type += " f" + std::to_string(n) + ": Byte;";
  type += " end";
  std::string names;
  for (int n = 0; n < 1000; ++n) names += (n > 0 ? ", v" : "v") + std::to_string(n);
  const std::string text = "unit Big;\ninterface\nvar " + names + ": " + type + ";\ntype\n  TC = class\n    " +
                           names + ": " + type + ";\n  end;\nimplementation\nend.\n";
  for (const bool verbatim : {false, true}) {
    SCOPED_TRACE(verbatim ? "verbatim" : "classic");
    const std::vector<std::string> include_paths;
    TConditionalSymbols defines;
    Diagnostics quiet;
    auto store = std::make_shared<TTextStore>();
    TDelphiParser parser(std::make_unique<TDelphiLexAn>("Big.pas", TSourceText{text}, include_paths, defines, true),
                         quiet);
    parser.UseTextStore(store);
    if (verbatim) parser.KeepVerbatim();
    const std::unique_ptr<TFile> unit = parser.Parse();
    ASSERT_TRUE(unit);
    // Two groups of a thousand names: twice (four times with the verbatim
    // texts) the type with its words, and about a hundred bytes per name
    // (its text and its own words), not a thousand times the type.
    EXPECT_LT(store->Bytes(), (verbatim ? 8 : 4) * type.size() + 2000 * 100);
    ASSERT_EQ(unit->Variables->Count(), 1000);
    std::string buffer;
    const TItem* v7 = unit->Variables->FindName("v7");
    ASSERT_NE(v7, nullptr);
    EXPECT_EQ(Shape(std::string(v7->Declaration(buffer))), Shape("v7: " + type + ";"));
    const TCIO* cio = unit->CIOs->GetItem(0);
    const TItem* field = cio->Fields->FindName("v999");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(Shape(std::string(field->Declaration(buffer))), Shape("v999: " + type + ";"));
    if (verbatim) {
      EXPECT_EQ(Shape(std::string(field->Verbatim(buffer))), Shape("v999: " + type + ";"));
    }
  }
}

// The files besides the pages (search index, JSON model, style sheet and
// icons) and the warnings printed count toward the same bound as the pages.
TEST(ResourceBounds, EveryFileAndEveryWarningCountsTowardTheOutputBound) {
  TempDir dir;
  TFileList units;
  TFile* unit = AddUnit(units, "Big");
  for (int n = 0; n < 2000; ++n) AddConstant(*unit, "C" + std::to_string(n), "C" + std::to_string(n) + " = 1;");
  const auto written = [&dir] {
    std::size_t bytes = 0;
    for (const std::string& name : platform::MatchFiles(dir.Path(), "*")) bytes += ReadFile(dir.File(name)).size();
    return bytes;
  };
  const auto stop_message = [](std::size_t bound, const std::string& file) {
    return "Error: The documentation passed its bound of " + std::to_string(bound) + " bytes; writing stopped at \"" +
           file + "\".";
  };
  struct Row {
    const char* what;
    std::size_t bound;
    std::function<void(HtmlGeneratorProbe&)> write;
    std::string stopped_at;
  };
  const Row rows[] = {
      {"the JSON model", 20000,
       [&dir](HtmlGeneratorProbe& generator) {
         WriteModelJson(dir.File("model.json"), *generator.Units, generator.Messages, &generator.Budget());
       },
       dir.File("model.json")},
      {"the search index", 40000,
       [](HtmlGeneratorProbe& generator) {
         generator.Settings.SearchField = true;
         generator.WriteBinaryFiles();
       },
       dir.File("search-index.js")},
      {"the style sheet", 100,
       [](HtmlGeneratorProbe& generator) { generator.WriteBinaryFiles(); }, dir.File("private.gif")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    HtmlGeneratorProbe generator(true);
    generator.Units = &units;
    generator.Settings.OutputDir = dir.Path();
    generator.Settings.OutputBound = row.bound;
    generator.AssignLinks();
    std::string message;
    try {
      row.write(generator);
      generator.CheckOutputBound();
    } catch (const std::runtime_error& error) {
      message = error.what();
    }
    EXPECT_EQ(message, stop_message(row.bound, row.stopped_at));
    EXPECT_LE(written(), row.bound);
    for (const std::string& name : platform::MatchFiles(dir.Path(), "*")) std::remove(dir.File(name).c_str());
  }

  // Standard output: each warning line and its line end; the rest is counted
  // in one line, and the pages find the bound passed.
  HtmlGeneratorProbe generator(true);
  generator.Units = &units;
  generator.Settings.OutputDir = dir.Path();
  generator.Settings.OutputBound = 5000;
  generator.AssignLinks();
  TPipelineSettings settings;
  settings.WarningKinds = wkUndocumented;
  Diagnostics messages;
  const std::string printed = CaptureOutput([&] { PrintPipelineReport(settings, units, generator.Settings.Comments, messages, generator.Budget()); });
  const std::size_t last_line = printed.rfind('\n', printed.size() - 2) + 1;
  EXPECT_LE(last_line, 5000u);
  const std::size_t shown = std::count(printed.begin(), printed.end(), '\n') - 1;
  EXPECT_EQ(printed.substr(last_line), "Warning: " + std::to_string(2001 - shown) +
                                           " more lines left out: the output passed its bound of 5000 bytes.\n");
  EXPECT_EQ(messages.Count(Severity::kSourceWarning), shown);
  try {
    generator.WriteDocumentation();
    ADD_FAILURE() << "the pages were written";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), stop_message(5000, "standard output"));
  }
}

// A name of 140 KB in every warning would make the messages grow with the
// square of the input: messages show names of at most 256 bytes.
TEST(ResourceBounds, MessagesShortenLongNames) {
  TFileList units;
  const std::string long_name(140000, 'U');
  TFile* unit = AddUnit(units, long_name);
  AddConstant(*unit, "C", "C = 1;");
  AddClass(*unit, "T" + std::string(300, 'c'));
  HtmlGeneratorProbe generator(true);
  generator.Units = &units;
  generator.AssignLinks();
  TPipelineSettings settings;
  settings.WarningKinds = wkUndocumented;
  settings.Coverage = true;
  Diagnostics messages;
  const std::string printed = CaptureOutput([&] { PrintPipelineReport(settings, units, generator.Settings.Comments, messages, generator.Budget()); });
  const std::string unit_shown = std::string(256, 'U') + "...";
  EXPECT_EQ(printed, "(0,0) Warning: unit " + unit_shown + " is not documented\n"
                     "(0,0) Warning: constant " + unit_shown + ".C is not documented\n"
                     "(0,0) Warning: class " + unit_shown + ".T" + std::string(255, 'c') + "... is not documented\n"
                     "Coverage: " + unit_shown + " 0/3 (0.0%)\n"
                     "Coverage: total 0/3 (0.0%)\n");
  EXPECT_EQ(CaptureOutput([&] { generator.WarnInvalidLink("1" + std::string(1000, 'x'), nullptr); }),
            "Warning: the link \"1" + std::string(255, 'x') + "...\" is invalid\n");
}

// ---- Pending ------------------------------------------------------------------

// Every look-ahead of the parser saves the analyser's whole state, which
// copies the list of open conditional blocks and the pending documentation
// comment: a file that opens many blocks, or leaves a long comment pending,
// before many declarations costs their product.
TEST(ResourceBounds, OpenConditionalBlocksDoNotSlowEachDeclaration) {
  constexpr int kDepth = 200000;
  std::string text = "unit Blocks;\ninterface\n";
  for (int n = 0; n < kDepth; ++n) text += "{$IFNDEF NOPE}";
  text += "\nvar\n";
  for (int n = 0; n < kDepth; ++n) text += "  " + Numbered("V", n) + ": Integer;\n";
  for (int n = 0; n < kDepth; ++n) text += "{$ENDIF}";
  text += "\nimplementation\nend.\n";
  const std::unique_ptr<TFile> unit = ParseText(text);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->Variables->Count(), kDepth);
}

TEST(ResourceBounds, PendingCommentDoesNotSlowEachLookAhead) {
  std::string text = "unit Pending;\ninterface\ntype\n  TC = class\n  {*" + std::string(4 << 20, 'x') + "}\n";
  for (int n = 0; n < 200000; ++n) text += "  public\n";
  text += "    Field: Integer;\n  end;\nimplementation\nend.\n";
  const std::unique_ptr<TFile> unit = ParseText(text);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->GetCIO(0)->Fields->GetItem(0)->RawDescription().size(), (4u << 20) + 1);
}

}  // namespace
