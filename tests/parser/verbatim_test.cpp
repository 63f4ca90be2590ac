// Declarations kept as the source writes them (TDelphiParser::KeepVerbatim).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "parser/Un_DelphiParser.h"
#include "platform/platform.h"
#include "support/outline.h"
#include "support/parse_fixture.h"

namespace fs = std::filesystem;

namespace {

// ListItem and ListTexts call each other to reach class members, so one of them is declared ahead.
void ListTexts(const TItemList* items, std::string_view indent, std::string& out);

// Writes the name, then the verbatim text between bars so that any blank at either end shows. For
// a class, interface or object, the fields, methods and properties follow two blanks deeper.
void ListItem(const TItem& item, std::string_view indent, std::string& out) {
  // Verbatim is handed this scratch string, and the view it returns is used within the same
  // statement, while buffer is still alive.
  std::string buffer;
  out += std::string(indent) + std::string(item.Name.view()) + " |" + std::string(item.Verbatim(buffer)) + "|\n";
  if (const auto* cio = dynamic_cast<const TCIO*>(&item)) {
    const std::string inner = std::string(indent) + "  ";
    ListTexts(cio->Fields.get(), inner, out);
    ListTexts(cio->Methods.get(), inner, out);
    // Properties come after methods. That is why the class property Count is listed after WMSize
    // although the source writes it first.
    ListTexts(cio->Properties.get(), inner, out);
  }
}

void ListTexts(const TItemList* items, std::string_view indent, std::string& out) {
  // A null list means the unit has no items of that kind.
  if (items == nullptr) return;
  for (const TItem& item : *items) ListItem(item, indent, out);
}

// One line per item with its verbatim text, members indented under their
// class, in the unit's list order: classes, routines, types, constants,
// variables.
struct VerbatimParsing {
  std::string Texts(const std::string& declarations, const std::string& file_name = "Test.pas") {
    Parsing parsing;
    parsing.verbatim = true;
    std::unique_ptr<TFile> unit =
        parsing.Parse("unit T;\ninterface\n" + declarations + "\nimplementation\n", file_name);
    if (!unit) return "<none>";
    std::string out;
    // The expected strings show each list in name order, not source order. For example, Max, Neg
    // and Pair are listed although the source writes Pair before Neg.
    ListTexts(unit->CIOs.get(), "", out);
    ListTexts(unit->FuncsProcs.get(), "", out);
    ListTexts(unit->Types.get(), "", out);
    ListTexts(unit->Constants.get(), "", out);
    ListTexts(unit->Variables.get(), "", out);
    return out;
  }
};

// One table row: what labels a failure, source is put into the interface section, and expected is
// the full listing.
struct TextCase {
  const char* what;
  const char* source;
  const char* expected;
};

TEST(DelphiParserVerbatim, KeepsTheSourceTokensWithOneBlankPerGap) {
  // Any run of white space, line breaks or comments between two tokens becomes one blank, and no
  // blank is added where the source had none. So "Max  =\n\t10 ;" becomes "Max = 10 ;", "(1,2)"
  // stays tight, and "1{x}+2" gives "1+2", while "not{x}True" keeps a blank so the words stay
  // apart. In a group such as "A, B : Integer", each name gets its own text: the name followed by
  // what comes after the last name.
  const TextCase cases[] = {
      {"spacing as written, line breaks and tabs to one blank",
       "const\n  Max  =\n\t10 ;\n  Pair = (1,2);\n  Neg = -1;",
       "Max |Max = 10 ;|\nNeg |Neg = -1;|\nPair |Pair = (1,2);|\n"},
      {"qualified names, pointers and generics stay joined",
       "type\n  P = System.Types.TPoint;\n  PP = ^TPt;\n  L = TList<Integer>;",
       "L |L = TList<Integer>;|\nP |P = System.Types.TPoint;|\nPP |PP = ^TPt;|\n"},
      {"comments are left out, a blank stays where white space was",
       "const A = 1 { one } + (* two *) 2 // three\n;\n  B = 1{x}+2;",
       "A |A = 1 + 2 ;|\nB |B = 1+2;|\n"},
      {"a comment between two words keeps them apart",
       "const C = not{x}True;", "C |C = not True;|\n"},
      {"inactive conditional text is left out",
       "const D = {$IFDEF NEVER} 99 + {$ENDIF} 1;\n{$IFDEF NEVER} E = 2; {$ELSE} F = 3; {$ENDIF}",
       "D |D = 1;|\nF |F = 3;|\n"},
      {"hints and deprecation messages",
       "const G = 1 deprecated 'use H';\ntype TOld = Integer platform;",
       "TOld |TOld = Integer platform;|\nG |G = 1 deprecated 'use H';|\n"},
      {"keywords keep their source case, & names stay escaped",
       "type TRec = Packed Record &Type: Integer; End;\nvar &Begin: Integer;",
       "TRec |TRec = Packed Record &Type: Integer; End;|\nBegin |&Begin: Integer;|\n"},
      {"a group of variables: each name with the text after the last",
       "var A, B : Integer;\n  C: string = 'x'; deprecated;\n  X: Integer absolute A;",
       "A |A : Integer;|\nB |B : Integer;|\nC |C: string = 'x'; deprecated;|\nX |X: Integer absolute A;|\n"},
      {"procedural types with their calling conventions",
       "type TProc = procedure(A: Integer) of object; stdcall;\n  TFn = function: Boolean; cdecl;",
       "TFn |TFn = function: Boolean; cdecl;|\nTProc |TProc = procedure(A: Integer) of object; stdcall;|\n"},
      {"routines with every directive",
       "procedure Foo(const A: Integer;var B); overload; stdcall; deprecated 'no';\n"
       "function Bar: Integer; external 'x.dll' name 'bar';\n"
       "generic function Baz<T>(X: T): T;",
       "Bar |function Bar: Integer; external 'x.dll' name 'bar';|\n"
       "Baz |generic function Baz<T>(X: T): T;|\n"
       "Foo |procedure Foo(const A: Integer;var B); overload; stdcall; deprecated 'no';|\n"},
      {"a generic type and a class reference",
       "type TBox<T> = array of T;\n  TFooClass = class of TFoo;",
       "TBox |TBox<T> = array of T;|\nTFooClass |TFooClass = class of TFoo;|\n"},
  };
  // Each case gets a fresh VerbatimParsing, and the what text names the case that fails.
  for (const TextCase& c : cases) {
    VerbatimParsing parsing;
    EXPECT_EQ(parsing.Texts(c.source), c.expected) << c.what;
  }
}

TEST(DelphiParserVerbatim, KeepsMembersWithEverySpecifier) {
  // A class's own text stops at its header: ancestors, GUID, sealed, or helper for. A "class var"
  // section prefixes each field with "class var" until the visibility word "public", after which
  // FPlain has no prefix. A "default;" after the property's semicolon stays in its text, and a
  // class without a body has no trailing ';'.
  const TextCase cases[] = {
      {"interface header with its GUID",
       "type IFoo = interface(IUnknown) ['{00000000-0000-0000-0000-000000000001}']\n"
       "  function Get: Integer; safecall;\n end;",
       "IFoo |IFoo = interface(IUnknown) ['{00000000-0000-0000-0000-000000000001}']|\n"
       "  Get |function Get: Integer; safecall;|\n"},
      {"properties with every specifier, default after the ;",
       "type TFoo = class(TObject)\n"
       "  property Items[Index: Integer]: string read GetItem write SetItem; default;\n"
       "  property Count: Integer index 3 read FCount stored False default 0 nodefault;\n"
       "  property Intf: IFoo read FIntf implements IFoo;\n"
       "  property Old: Integer read FOld; deprecated 'gone';\n"
       "  property Caption;\n"
       " end;",
       "TFoo |TFoo = class(TObject)|\n"
       "  Caption |property Caption;|\n"
       "  Count |property Count: Integer index 3 read FCount stored False default 0 nodefault;|\n"
       "  Intf |property Intf: IFoo read FIntf implements IFoo;|\n"
       "  Items |property Items[Index: Integer]: string read GetItem write SetItem; default;|\n"
       "  Old |property Old: Integer read FOld; deprecated 'gone';|\n"},
      {"class var sections, class property and class methods",
       "type TFoo = class sealed\n"
       "  class var\n    FCount, FMax: Integer;\n    FName: string;\n"
       "  public\n    FPlain: Integer;\n"
       "    class property Count: Integer read FCount;\n"
       "    class function Make: TFoo; static;\n"
       "    procedure WMSize(var Msg: TMessage); message WM_SIZE;\n"
       " end;",
       "TFoo |TFoo = class sealed|\n"
       "  FCount |class var FCount: Integer;|\n"
       "  FMax |class var FMax: Integer;|\n"
       "  FName |class var FName: string;|\n"
       "  FPlain |FPlain: Integer;|\n"
       "  Make |class function Make: TFoo; static;|\n"
       "  WMSize |procedure WMSize(var Msg: TMessage); message WM_SIZE;|\n"
       "  Count |class property Count: Integer read FCount;|\n"},
      {"old-style objects keep their properties",
       "type TObj = object(TBase)\n  X: Integer;\n  property P: Integer read X write X;\n end;",
       "TObj |TObj = object(TBase)|\n  X |X: Integer;|\n  P |property P: Integer read X write X;|\n"},
      {"a declaration without body, a helper",
       "type TBar = class(TFoo);\n  THelp = record helper for TPoint\n    function Len: Integer;\n end;",
       "TBar |TBar = class(TFoo)|\nTHelp |THelp = record helper for TPoint|\n  Len |function Len: Integer;|\n"},
  };
  // Same check as above, one fresh parse per case.
  for (const TextCase& c : cases) {
    VerbatimParsing parsing;
    EXPECT_EQ(parsing.Texts(c.source), c.expected) << c.what;
  }
}

TEST(DelphiParserVerbatim, IncludeFilesGiveTheirTokens) {
  const fs::path dir = fs::path(testing::TempDir()) / "verbatim_include";
  fs::create_directories(dir);
  // The include holds a line comment and a line break, which must collapse to single blanks inside
  // V's text.
  std::ofstream(dir / "kind.inc") << "array [0..1] of // two\n  Integer\n";
  VerbatimParsing parsing;
  // Test.pas is never written; its path only puts the unit in the directory where kind.inc lies.
  EXPECT_EQ(parsing.Texts("var V: {$I kind.inc} = (1, 2);", (dir / "Test.pas").string()),
            "V |V: array [0..1] of Integer = (1, 2);|\n");
}

TEST(DelphiParserVerbatim, ClassicTextsStayWithoutIt) {
  Parsing parsing;
  // Verbatim is off here, so only the classic text is built.
  std::unique_ptr<TFile> unit = parsing.Parse("unit T;\ninterface\nconst A  =  1;\nimplementation\n");
  ASSERT_TRUE(unit);
  const TItem& item = *unit->Constants->begin();
  // The classic text is normalized: "A  =  1;" loses its doubled blanks, and no verbatim text is
  // kept.
  EXPECT_EQ(item.FullDeclaration.view(), "A = 1;");
  EXPECT_TRUE(item.VerbatimDeclaration().empty());
}

// Keeping the source text must not change what is read: the outline (names,
// classic texts, comments, members) is the same with it and without it, on
// the example units and on the fixtures of the --verbatim pages.
// The words of a declaration's verbatim text are those the pages link,
// whether it is written as it was read (its words are taken over) or not
// (it is read again).
TEST(DelphiParserVerbatim, WordsAreThoseOfTheTextAsWritten) {
  struct Case {
    const char* name;
    const char* references;  // the texts of the references (each part of a qualified name), in order
  };
  Parsing parsing;
  parsing.verbatim = true;
  // Q's declaration spans a line break, a tab and a comment, so its verbatim text "Q = TFoo ;"
  // differs from the source. Spans must then point into the text as built, not into the source.
  std::unique_ptr<TFile> unit = parsing.Parse(
      "unit T;\ninterface\ntype\n  TFoo = class end;\n  P = System.Types.TPoint;\n"
      "  Q  =\n\t{ spaced } TFoo ;\nconst\n  C: TFoo = nil;\n  D = 1;\nimplementation\n",
      "Test.pas");
  ASSERT_TRUE(unit);
  // Each part of a qualified name is its own reference, so P has three, and D, a plain number, has
  // none.
  const Case cases[] = {{"P", "System Types TPoint"}, {"Q", "TFoo"}, {"C", "TFoo"}, {"D", ""}};
  for (const Case& row : cases) {
    // C and D are constants and are not found among the types, so the constants are searched next.
    const TItem* item = unit->Types->FindName(row.name);
    if (item == nullptr) item = unit->Constants->FindName(row.name);
    ASSERT_NE(item, nullptr) << row.name;
    ASSERT_NE(item->Tokens, nullptr) << row.name;
    EXPECT_TRUE(item->Tokens->OfVerbatimText()) << row.name;
    std::string buffer;
    const std::string_view text = item->Verbatim(buffer);
    std::string references;
    // Each span has a role, an offset and a length within text. The own-name span must cover
    // exactly the item's name, and the reference spans are collected in order, joined by blanks.
    for (const TDeclSpan span : item->Tokens->Spans()) {
      if (span.Role == trOwnName) EXPECT_EQ(text.substr(span.Offset, span.Length), row.name);
      if (span.Role != trReference) continue;
      if (!references.empty()) references += " ";
      references += std::string(text.substr(span.Offset, span.Length));
    }
    EXPECT_EQ(references, row.references) << row.name << ": " << text;
  }
}

TEST(DelphiParserVerbatim, LeavesTheModelAsItIs) {
  std::vector<fs::path> files;
  for (const char* dir : {"examples", "tests/golden/verbatim_delphi/input", "tests/golden/verbatim_freepascal/input"}) {
    // CORVANE_SOURCE_DIR comes from the build, and directory_iterator does not descend, so only
    // .pas files directly in each directory are taken.
    for (const auto& entry : fs::directory_iterator(fs::path(CORVANE_SOURCE_DIR) / dir)) {
      if (entry.path().extension() == ".pas") files.push_back(entry.path());
    }
  }
  // Guards against a pass that checks nothing because the directories hold no units.
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    std::string outlines[2];
    for (int keep = 0; keep < 2; ++keep) {
      std::vector<std::string> include_paths;
      // Each parse gets fresh include paths, symbols and diagnostics, so the two runs differ only
      // in KeepVerbatim.
      TConditionalSymbols defines;
      Diagnostics quiet;
      TDelphiParser parser(file.string(), include_paths, defines, quiet);
      // KeepVerbatim is set before Parse, on the second run only.
      if (keep == 1) parser.KeepVerbatim();
      std::unique_ptr<TFile> unit = parser.Parse();
      ASSERT_TRUE(unit) << file;
      outlines[keep] = OutlineOf(*unit);
    }
    // The outline of the run with verbatim text must equal the one without it, per file.
    EXPECT_EQ(outlines[1], outlines[0]) << file;
  }
}

}  // namespace
