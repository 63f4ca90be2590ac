/*
 * Tests for the Delphi interface parser, from the header and uses clauses through declaration
 * texts, class bodies and documentation comments to error messages, include files and user error
 * directives. Most tests feed source text to the Parsing fixture and compare a printed outline, an
 * error message or the progress output with the exact text expected. Others check that truncated,
 * deeply nested, very large or random input always ends in a unit, no file or a known error
 * message. The last test runs the built program on files in a temporary directory and reads its
 * output and exit status.
 */
#include "parser/Un_DelphiParser.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "support/outline.h"
#include "support/parse_fixture.h"

namespace fs = std::filesystem;


// ---- File headers and uses clauses ------------------------------------------

TEST(DelphiParser, ReadsFileHeaders) {
  const Row rows[] = {
      // An empty interface part leaves every list none.
      {"unit A; interface implementation", "unit A\n"},
      {"unit A.B; interface implementation", "unit A.B\n"},
      {"UNIT Shapes; INTERFACE IMPLEMENTATION", "unit Shapes\n"},
      // Nothing after "implementation" is looked at, not even its syntax.
      {"unit A; interface implementation )( end.", "unit A\n"},
      {"unit A; interface uses B; uses C, D; implementation", "unit A\nuses: B, C, D\n"},
      {"unit A; interface uses Foo in 'Foo.pas', Bar; implementation", "unit A\nuses: Foo.pas, Bar\n"},
      // Whatever stands between a name and the next "," or ";" is passed over.
      {"unit A; interface uses Sys.Utils, X in '..\\x\\X.pas' platform, Y; implementation",
       "unit A\nuses: Sys.Utils, ..\\x\\X.pas, Y\n"},
      // Of a program or library only the header and the uses clauses count.
      {"program P; uses A, B in 'b.pas'; uses C; const X = 1; begin end.", "unit P\nuses: A, b.pas, C\n"},
      {"library L; uses A; exports Foo; begin end.", "unit L\nuses: A\n"},
      {"program P; begin end.", "unit P\n"},
      // Of a package only its name: its clauses name packages and units.
      {"package P; requires A; contains B in 'b.pas'; end.", "unit P\n"},
      // Neither unit, program, library nor package: no file at all.
      {"", "<none>"},
      {"{* doc } begin end.", "<none>"},
  };
  // Each row gets a fresh fixture, so nothing set while reading one source carries over to the
  // next.
  for (const Row& row : rows) {
    Parsing parsing;
    EXPECT_EQ(parsing.OutlineOf(row.source), row.expected) << "source: " << row.source;
  }
  // The word each file begins with tells the driver what it holds.
  const std::pair<const char*, TTokenKind> keywords[] = {
      {"unit A; interface implementation", tokUnit}, {"program P; begin end.", tokProgram},
      {"library L; begin end.", tokLibrary},         {"package P; end.", tokPackage},
      {"begin end.", tokEndOfInput},
  };
  // Here the parser is built on a lexer directly, outside the fixture, so Keyword can be read
  // afterwards. The file "begin end." has no header word, and the expected kind is the
  // end-of-input token.
  for (const auto& [source, keyword] : keywords) {
    const std::vector<std::string> include_paths;
    TConditionalSymbols defines;
    Diagnostics quiet;
    // The lexer is passed as a unique_ptr, so the parser takes ownership of it. It gets no include
    // paths and no defines.
    TDelphiParser parser(std::make_unique<TDelphiLexAn>("K.pas", TSourceText{source}, include_paths, defines, true),
                         quiet);
    // Keyword is only checked after Parse has read the header.
    parser.Parse();
    EXPECT_EQ(parser.Keyword, keyword) << source;
  }
}

// ---- Constants, types, variables, routines -----------------------------------

TEST(DelphiParser, CollectsDeclarationTextsWithTheBlankRule) {
  // Each pair is the text of an interface part and its outline; within each list, items are sorted
  // by name. The blank rule drops the blank between "=" and "(" and puts blanks around ".." and
  // before "[". For example "Pair = (1, 2)" becomes "Pair =(1, 2)", and "array[0..1]" becomes
  // "array [0 .. 1]". Resourcestrings are listed with the constants.
  ExpectInterfaces({
      {"const Max = 10; Def: Integer = 5;", "constants:\n  Def \"Def: Integer = 5;\"\n  Max \"Max = 10;\"\n"},
      {"const Pair = (1, 2);", "constants:\n  Pair \"Pair =(1, 2);\"\n"},
      {"const S = 'it''s'#13#10; F = 2.5E-3 * (A + B);",
       "constants:\n  F \"F = 2.5E-3 *(A + B);\"\n  S \"S = 'it''s'#13#10;\"\n"},
      {"const A: array[0..1] of string = ('x', 'y');",
       "constants:\n  A \"A: array [0 .. 1] of string =('x', 'y');\"\n"},
      {"resourcestring SHello = 'Hello';", "constants:\n  SHello \"SHello = 'Hello';\"\n"},
      {"type TIndex = array[0..9] of Integer;", "types:\n  TIndex \"TIndex = array [0 .. 9] of Integer;\"\n"},
      {"type TColor = (Red, Green, Blue);", "types:\n  TColor \"TColor = (Red, Green, Blue);\"\n"},
      {"type TNotify = procedure(Sender: TObject) of object;",
       "types:\n  TNotify \"TNotify = procedure(Sender: TObject)of object;\"\n"},
      {"type TFooClass = class of TFoo;", "types:\n  TFooClass \"TFooClass = class of TFoo;\"\n"},
      // Records are plain types: their ";" and "end" are counted, not members.
      {"type TPoint = packed record X, Y: Integer; end;",
       "types:\n  TPoint \"TPoint = packed record X, Y: Integer; end;\"\n"},
      {"type TR = record case Integer of 0: (A: Integer); 1: (B: record C: Byte; end); end;",
       "types:\n  TR \"TR = record case Integer of 0:(A: Integer); 1:(B: record C: Byte; end); end;\"\n"},
      // "type X;" makes no item.
      {"type X; Y = Integer;", "types:\n  Y \"Y = Integer;\"\n"},
      {"var A, B: Integer; C: string;",
       "variables:\n  A \"A: Integer;\"\n  B \"B: Integer;\"\n  C \"C: string;\"\n"},
      {"var A: array[0..9] of Integer = (0, 1, 2, 3, 4, 5, 6, 7, 8, 9);",
       "variables:\n  A \"A: array [0 .. 9] of Integer =(0, 1, 2, 3, 4, 5, 6, 7, 8, 9);\"\n"},
      {"threadvar T: Pointer;", "variables:\n  T \"T: Pointer;\"\n"},
      // A directive word after the ";" is skipped too; the text is the last part.
      {"var X: Integer; export; external name 'y';", "variables:\n  X \"X: external name 'y';\"\n"},
      // Labels are read over and make nothing.
      {"label 10, Done; const C = 1;", "constants:\n  C \"C = 1;\"\n"},
      {";;const C = 1;;", "constants:\n  C \"C = 1;\"\n"},
  });
}

// Header texts are rebuilt with one blank after ":" and ";" and none inside parentheses or before
// ":". For example "function Add ( const A:Integer;B :Integer ) :Integer ;" becomes "function
// Add(const A: Integer; B: Integer): Integer;". Keywords are printed in lower case, and a default
// value loses its blanks, as in "A: Integer=5".
TEST(DelphiParser, ReadsRoutineHeaders) {
  ExpectInterfaces({
      {"procedure Foo;", "routines:\n  Foo routine \"procedure Foo;\"\n"},
      {"PROCEDURE Foo;", "routines:\n  Foo routine \"procedure Foo;\"\n"},
      {"function Add ( const A:Integer;B :Integer ) :Integer ;",
       "routines:\n  Add routine \"function Add(const A: Integer; B: Integer): Integer;\"\n"},
      {"procedure SetSize(A: Integer = 5);", "routines:\n  SetSize routine \"procedure SetSize(A: Integer=5);\"\n"},
      {"procedure P(var A; out B: Integer; const C);",
       "routines:\n  P routine \"procedure P(var A; out B: Integer; const C);\"\n"},
      // Two adjacent words keep one blank; "const" keeps its own blank.
      {"procedure Format(const Args: array of const);",
       "routines:\n  Format routine \"procedure Format(const Args: array of const );\"\n"},
      {"function F(A: array of string; S: string = 'x'): string;",
       "routines:\n  F routine \"function F(A: array of string; S: string='x'): string;\"\n"},
      {"procedure Foo; overload; stdcall;", "routines:\n  Foo routine \"procedure Foo; overload; stdcall;\"\n"},
      {"procedure IFoo.Bar;", "routines:\n  IFoo.Bar routine \"procedure IFoo.Bar;\"\n"},
      {"procedure Foo; platform;", "routines:\n  Foo routine \"procedure Foo; platform;\"\n"},
      {"procedure Foo; deprecated 'use Bar';", "routines:\n  Foo routine \"procedure Foo; deprecated 'use Bar';\"\n"},
      // A hint after another directive stays in the text too.
      {"procedure Foo; overload; deprecated;", "routines:\n  Foo routine \"procedure Foo; overload; deprecated;\"\n"},
      // Routines are sorted by name.
      {"procedure B; function A: Integer;",
       "routines:\n  A routine \"function A: Integer;\"\n  B routine \"procedure B;\"\n"},
  });
}

// Calling conventions, linkage and hint directives stay in the text together with their arguments,
// such as a library name, name and index. A directive written in mixed case, like "Inline", is
// printed in lower case.
TEST(DelphiParser, TakesEveryRoutineDirectiveWithItsArguments) {
  ExpectInterfaces({
      {"procedure Foo; external 'x.dll';", "routines:\n  Foo routine \"procedure Foo; external 'x.dll';\"\n"},
      {"function Foo(A: Integer): Integer; stdcall; external 'x.dll' name 'FooA';",
       "routines:\n  Foo routine \"function Foo(A: Integer): Integer; stdcall; external 'x.dll' name 'FooA';\"\n"},
      {"procedure Foo; external Lib index 3;", "routines:\n  Foo routine \"procedure Foo; external Lib index 3;\"\n"},
      {"procedure Foo; forward;", "routines:\n  Foo routine \"procedure Foo; forward;\"\n"},
      {"procedure Foo; assembler; far; near; export;",
       "routines:\n  Foo routine \"procedure Foo; assembler; far; near; export;\"\n"},
      {"function Max(A, B: Integer): Integer; inline;",
       "routines:\n  Max routine \"function Max(A, B: Integer): Integer; inline;\"\n"},
      {"procedure Foo; Inline; cdecl; varargs; experimental;",
       "routines:\n  Foo routine \"procedure Foo; inline; cdecl; varargs; experimental;\"\n"},
      {"procedure Foo; pascal; register; safecall;",
       "routines:\n  Foo routine \"procedure Foo; pascal; register; safecall;\"\n"},
      // A word that is no directive starts the next declaration.
      {"procedure Foo; const C = 1;",
       "constants:\n  C \"C = 1;\"\nroutines:\n  Foo routine \"procedure Foo;\"\n"},
  });
}

// ---- Classes, interfaces, objects ---------------------------------------------

TEST(DelphiParser, ReadsClassLikeTypes) {
  // Outlines of class-like types print the kind word, the name and the ancestor list. Members are
  // split into fields, methods and properties, each sorted by name and marked with its visibility;
  // members before the first visibility word count as public. A property's text keeps its name,
  // index and type but not its specifiers, and a dispid on a property is dropped as well. A
  // forward declaration makes no item, and the full declaration later in the same type section
  // takes its place.
  ExpectInterfaces({
      // Forward declarations make no item.
      {"type TFoo = class; IFoo = interface; IDisp = dispinterface;", ""},
      {"type TFoo = class(TBar);", "classes:\n  class TFoo(TBar)\n"},
      {"type TFoo = class end;", "classes:\n  class TFoo\n"},
      {"type TDerived = class(TBase, IFoo, Sys.IBar) end;", "classes:\n  class TDerived(TBase, IFoo, Sys.IBar)\n"},
      {"type IFoo = interface(IUnknown) ['{00000000-0000-0000-0000-000000000000}'] procedure A; end;",
       "classes:\n  interface IFoo(IUnknown)\n    methods:\n      public A routine \"procedure A;\"\n"},
      {"type TObj = object FX: Integer; procedure Init; end;",
       "classes:\n  object TObj\n"
       "    fields:\n      public FX \"FX: Integer;\"\n"
       "    methods:\n      public Init routine \"procedure Init;\"\n"},
      {"type IDisp = dispinterface ['{1}'] property Count: Integer dispid 1; function Item(I: Integer): Variant; dispid 2; end;",
       "classes:\n  dispinterface IDisp\n"
       "    methods:\n      public Item routine \"function Item(I: Integer): Variant; dispid 2;\"\n"
       "    properties:\n      public Count type=\"Integer\" \"property Count: Integer;\"\n"},
      {"type TFoo = class(TObject)\n"
       "  FA: Integer;\n"
       "private\n"
       "  FB: string;\n"
       "  procedure SetB(const Value: string);\n"
       "protected\n"
       "  function GetItem(Index: Integer): TItem; virtual; abstract;\n"
       "public\n"
       "  constructor Create(AOwner: TComponent); override;\n"
       "  destructor Destroy; override;\n"
       "  class function New: TFoo;\n"
       "  procedure Plain;\n"
       "  property Items[Index: Integer]: TItem read GetItem; default;\n"
       "published\n"
       "  property B: string read FB write SetB stored False;\n"
       "automated\n"
       "  property C[Row, Col: Integer; S: string]: Sys.TC index 3 read GetC;\n"
       "end;",
       "classes:\n"
       "  class TFoo(TObject)\n"
       "    fields:\n"
       "      public FA \"FA: Integer;\"\n"
       "      private FB \"FB: string;\"\n"
       "    methods:\n"
       "      public Create constructor \"constructor Create(AOwner: TComponent); override;\"\n"
       "      public Destroy destructor \"destructor Destroy; override;\"\n"
       "      protected GetItem routine \"function GetItem(Index: Integer): TItem; virtual; abstract;\"\n"
       "      public New routine \"class function New: TFoo;\"\n"
       "      public Plain routine \"procedure Plain;\"\n"
       "      private SetB routine \"procedure SetB(const Value: string);\"\n"
       "    properties:\n"
       "      published B type=\"string\" \"property B: string;\"\n"
       "      automated C index=\"[Row, Col: Integer;S: string]\" type=\"Sys.TC\" "
       "\"property C[Row, Col: Integer;S: string]: Sys.TC;\"\n"
       "      public Items index=\"[Index: Integer]\" type=\"TItem\" \"property Items[Index: Integer]: TItem;\"\n"},
      // The "class" prefix holds for the member right after it only.
      {"type T = class class procedure A; procedure B; class function C: T; end;",
       "classes:\n  class T\n    methods:\n"
       "      public A routine \"class procedure A;\"\n"
       "      public B routine \"procedure B;\"\n"
       "      public C routine \"class function C: T;\"\n"},
      // A class and its forward declaration, then a plain type.
      {"type TA = class; TB = class(TA) end; TA = class FB: TB; end; TC = Integer;",
       "types:\n  TC \"TC = Integer;\"\n"
       "classes:\n  class TA\n    fields:\n      public FB \"FB: TB;\"\n  class TB(TA)\n"},
  });
}

// A property with no type keeps its index list, and its specifiers are read over instead of being
// taken as the next declaration.
TEST(DelphiParser, ReadsPropertiesWithAndWithoutType) {
  ExpectInterfaces({
      {"type T = class property Foo; end;",
       "classes:\n  class T\n    properties:\n      public Foo \"property Foo;\"\n"},
      // Specifiers of a property without type belong to it.
      {"type T = class property Foo stored False; property Bar default 5; property Baz nodefault; end;",
       "classes:\n  class T\n    properties:\n"
       "      public Bar \"property Bar;\"\n"
       "      public Baz \"property Baz;\"\n"
       "      public Foo \"property Foo;\"\n"},
      {"type T = class property Items[I: Integer]; end;",
       "classes:\n  class T\n    properties:\n      public Items index=\"[I: Integer]\" \"property Items;\"\n"},
      {"type T = class property Items[I: Integer] read GetItem write SetItem; end;",
       "classes:\n  class T\n    properties:\n      public Items index=\"[I: Integer]\" \"property Items;\"\n"},
      {"type T = class property Count: Integer read FCount implements IFoo; default; end;",
       "classes:\n  class T\n    properties:\n      public Count type=\"Integer\" \"property Count: Integer;\"\n"},
  });
}

// A field list sharing one type becomes one field per name, each with the shared type in its own
// text.
TEST(DelphiParser, ReadsFieldLists) {
  ExpectInterfaces({
      {"type T = class FA, FB: Integer; end;",
       "classes:\n  class T\n    fields:\n"
       "      public FA \"FA: Integer;\"\n"
       "      public FB \"FB: Integer;\"\n"},
      {"type T = class private FA, FB, FC: array[0..1] of Byte; end;",
       "classes:\n  class T\n    fields:\n"
       "      private FA \"FA: array [0 .. 1] of Byte;\"\n"
       "      private FB \"FB: array [0 .. 1] of Byte;\"\n"
       "      private FC \"FC: array [0 .. 1] of Byte;\"\n"},
  });
}

// Words such as Index, Name, Read, Write, Default, Message, Dispid and External act as directives
// only in their place. When one is followed by ":" or "," it is read as the name of a new variable
// or field.
TEST(DelphiParser, DirectiveWordsFollowedByColonOrCommaStartADeclaration) {
  ExpectInterfaces({
      {"var A: Integer; Index: Integer;", "variables:\n  A \"A: Integer;\"\n  Index \"Index: Integer;\"\n"},
      {"var A: Integer; Name, Read: string; Write: Boolean;",
       "variables:\n  A \"A: Integer;\"\n  Name \"Name: string;\"\n  Read \"Read: string;\"\n"
       "  Write \"Write: Boolean;\"\n"},
      {"type T = class Default: Integer; end;",
       "classes:\n  class T\n    fields:\n      public Default \"Default: Integer;\"\n"},
      {"type T = class Default, Other: Integer; end;",
       "classes:\n  class T\n    fields:\n"
       "      public Default \"Default: Integer;\"\n"
       "      public Other \"Other: Integer;\"\n"},
      {"type T = class procedure WMSize(var Msg: TMessage); message WM_SIZE; end;",
       "classes:\n  class T\n    methods:\n"
       "      public WMSize routine \"procedure WMSize(var Msg: TMessage); message WM_SIZE;\"\n"},
      {"type T = class procedure A; Message: string; end;",
       "classes:\n  class T\n"
       "    fields:\n      public Message \"Message: string;\"\n"
       "    methods:\n      public A routine \"procedure A;\"\n"},
      {"type T = class procedure A; virtual; Dispid, External: Integer; end;",
       "classes:\n  class T\n"
       "    fields:\n"
       "      public Dispid \"Dispid: Integer;\"\n"
       "      public External \"External: Integer;\"\n"
       "    methods:\n      public A routine \"procedure A; virtual;\"\n"},
      {"type T = class property P: Integer read FP; Default: Integer; end;",
       "classes:\n  class T\n"
       "    fields:\n      public Default \"Default: Integer;\"\n"
       "    properties:\n      public P type=\"Integer\" \"property P: Integer;\"\n"},
  });
}

// ---- Documentation comments ------------------------------------------------------

TEST(DelphiParser, GivesEachDocumentationCommentToItsDeclaration) {
  // A comment that starts with "*" in any of the three comment forms goes to the next declaration.
  // A later one replaces an earlier one, and one after a name, as in "TX {* ... } =", still
  // counts. A comment inside a declaration's text goes to the one after it, so B's goes to C and
  // V1's goes to V2. One just before a class's "end" goes to the next type, TZ, and one before
  // "implementation" is lost. A plain comment is ignored.
  Parsing parsing;
  EXPECT_EQ(parsing.OutlineOf("{* the unit }\n"
                              "unit C;\n"
                              "interface\n"
                              "const\n"
                              "  {* first } A = 1;\n"
                              "  { plain comment } B = {* inside B } 2;\n"
                              "  C = 3;\n"
                              "  (** fourth *) D = 4;\n"
                              "  {* replaced } {* replacing } E = 5;\n"
                              "type\n"
                              "  TX {* after the name } = Integer;\n"
                              "  {* before the name } TY = Integer;\n"
                              "  TC = class\n"
                              "    {* field } FA,\n"
                              "    {* second field } FB: Integer;\n"
                              "    {* method } procedure M;\n"
                              "    procedure {* between keyword and name } N;\n"
                              "    {* property } property P: Integer read FA;\n"
                              "    {* before end }\n"
                              "  end;\n"
                              "  TZ = Integer;\n"
                              "  //* line comment\n"
                              "  TL = Integer;\n"
                              "var\n"
                              "  {* va } VA, {* vb } VB: Integer;\n"
                              "  V1 {* for V2 }, V2: Integer;\n"
                              "{* routine }\n"
                              "function F: Integer;\n"
                              "{* lost }\n"
                              "implementation\n"),
            "unit C comment=\"* the unit \"\n"
            "constants:\n"
            "  A \"A = 1;\" comment=\"* first \"\n"
            "  B \"B = 2;\"\n"
            "  C \"C = 3;\" comment=\"* inside B \"\n"
            "  D \"D = 4;\" comment=\"* fourth \"\n"
            "  E \"E = 5;\" comment=\"* replacing \"\n"
            "types:\n"
            "  TL \"TL = Integer;\" comment=\"* line comment\"\n"
            "  TX \"TX = Integer;\" comment=\"* after the name \"\n"
            "  TY \"TY = Integer;\" comment=\"* before the name \"\n"
            "  TZ \"TZ = Integer;\" comment=\"* before end \"\n"
            "variables:\n"
            "  V1 \"V1: Integer;\"\n"
            "  V2 \"V2: Integer;\" comment=\"* for V2 \"\n"
            "  VA \"VA: Integer;\" comment=\"* va \"\n"
            "  VB \"VB: Integer;\" comment=\"* vb \"\n"
            "routines:\n"
            "  F routine \"function F: Integer;\" comment=\"* routine \"\n"
            "classes:\n"
            "  class TC\n"
            "    fields:\n"
            "      public FA \"FA: Integer;\" comment=\"* field \"\n"
            "      public FB \"FB: Integer;\" comment=\"* second field \"\n"
            "    methods:\n"
            "      public M routine \"procedure M;\" comment=\"* method \"\n"
            "      public N routine \"procedure N;\" comment=\"* between keyword and name \"\n"
            "    properties:\n"
            "      public P type=\"Integer\" \"property P: Integer;\" comment=\"* property \"\n");
}

// ---- Errors ----------------------------------------------------------------------

TEST(DelphiParser, ReportsErrorsWithFileNameAndExcerpt) {
  // Messages take the form "file: reason\r\nAt: excerpt". The excerpt begins at the current
  // position and is cut to 30 characters followed by "...". For example " begin X: Integer; end;
  // implem" is 30 characters. The rows expect each CR LF pair and the tab to show as "<" and a
  // blank. An integer that does not convert gives a message with no excerpt.
  const Row rows[] = {
      {"unit A; interface begin end.", "Test.pas: Unknown construct encountered.\r\nAt:  begin end."},
      {"unit A; interface\r\nconst C = 1;\r\n  begin\r\nimplementation",
       "Test.pas: Unknown construct encountered.\r\nAt: <  begin<implementation"},
      {"unit A; interface const C = 1;", "Test.pas: Unknown construct encountered.\r\nAt: "},
      {"unit A; interface procedure Foo(A: Integer", "Test.pas: Unknown construct encountered.\r\nAt: "},
      {"unit A; interface type T = class FX: Integer", "Test.pas: Unknown construct encountered.\r\nAt: "},
      {"unit A; interface type T = class begin X: Integer; end; implementation",
       "Test.pas: Declaration expected\r\nAt:  begin X: Integer; end; implem..."},
      {"unit A; interface type T = class procedure A;", "Test.pas: Declaration expected\r\nAt: "},
      {"unit A; interface const Max = (1, 2", "Test.pas: Could not skip declaration of constant Max\r\nAt: "},
      {"unit A; interface type T = array of", "Test.pas: Could not skip rest of declaration\r\nAt: "},
      {"unit A; interface type T = class of TFoo", "Test.pas: Could not skip rest of declaration\r\nAt: "},
      {"unit A; interface var V: Integer", "Test.pas: Could not skip constant declaration\r\nAt: "},
      {"unit A; interface var V: Integer; absolute X", "Test.pas: Could not skip constant declaration\r\nAt: "},
      // The excerpt at the end of the input is the white space before it.
      {"unit A; interface var V: Integer\r\n\t", "Test.pas: Could not skip constant declaration\r\nAt: < "},
      {"unit A; interface type T = class property P[I: Integer]: Integer read F; default",
       "Test.pas: Could not skip declaration after defaul property\r\nAt: "},
      {"unit A; interface type T = class property P: Integer read F",
       "Test.pas: Could not skip rest of declaration P\r\nAt: "},
      {"unit A; interface type T = class property P stored F",
       "Test.pas: Could not skip rest of declaration P\r\nAt: "},
      // The lexer's own errors pass through unchanged.
      {"unit A interface implementation", "Test.pas: Syntax error: ; expected.\r\nAt:  interface implementation"},
      {"unit A; interface type X: Integer; implementation", "Test.pas: Syntax error: = expected.\r\nAt: : Integer; implementation"},
      {"unit A;", "Test.pas: Unexpected end of file.\r\nAt: "},
      {"unit 5; interface implementation", "Test.pas: Syntax error: identifier expected\r\nAt:  5; interface implementation"},
      {"unit A.; interface implementation", "Test.pas: Syntax error: identifier expected\r\nAt: ; interface implementation"},
      {"unit A; interface uses B", "Test.pas: Syntax error: identifier expected\r\nAt: "},
      {"unit A; interface type T = class(TB; end; implementation",
       "Test.pas: Syntax error: ) expected.\r\nAt: ; end; implementation"},
      {"unit A; interface type T = interface [123] end; implementation",
       "Test.pas: Syntax error: string expected.\r\nAt: 123] end; implementation"},
      {"unit A; interface type T = interface ['{1}' end; implementation",
       "Test.pas: Syntax error: ] expected.\r\nAt:  end; implementation"},
      {"unit A; interface type T = class end implementation",
       "Test.pas: Syntax error: ; expected.\r\nAt:  implementation"},
      {"unit A; interface type T = class\tbegin X: Integer; end;", "Test.pas: Declaration expected\r\nAt:  begin X: Integer; end;"},
      {"unit A; interface var V: Integer = 99999999999999999999; implementation",
       "Test.pas: '99999999999999999999' is not a valid integer value"},
  };
  // A fresh fixture per row, as above.
  for (const Row& row : rows) {
    Parsing parsing;
    EXPECT_EQ(parsing.ErrorOf(row.source), row.expected) << "source: " << row.source;
  }
}

TEST(DelphiParser, ErrorsKeepTheMainFileNameAndTheExceptionKind) {
  Parsing parsing;
  try {
    // The name passed with the text is used word for word in the message, blank included.
    parsing.Parse("unit A; interface begin", "Dir/Some Unit.pas");
    ADD_FAILURE() << "no error";
  } catch (const EDelphiParser& e) {
    EXPECT_STREQ(e.what(), "Dir/Some Unit.pas: Unknown construct encountered.\r\nAt:  begin");
  }
  // Parser errors and lexer errors are distinct exception types. A declaration cut short throws
  // EDelphiParser, while the missing ";" after the unit name throws ESyntaxError.
  EXPECT_THROW(parsing.Parse("unit A; interface const"), EDelphiParser);
  EXPECT_THROW(parsing.Parse("unit A interface"), ESyntaxError);
}

TEST(DelphiParser, ErrorsInIncludedTextNameTheFileBeingRead) {
  // The directory is made under the test temp dir so that the include directives can find files on
  // disk.
  const fs::path dir = fs::path(testing::TempDir()) / "corvane_parser_include";
  fs::create_directories(dir);
  WriteFile(dir / "head.inc", "unit Inc;");
  WriteFile(dir / "body.inc", "const C = 1;\n  begin");
  WriteFile(dir / "bad.inc", "type T = class(A B) end;");
  const std::string main = (dir / "Main.pas").string();
  const std::string body = (dir / "body.inc").string();
  Parsing parsing;
  // The parser's messages, like the lexer's, name the file being read: the
  // include file when the current token comes from one.
  EXPECT_EQ(parsing.ErrorOf("unit M; interface {$I body.inc} implementation", main),
            body + ": Unknown construct encountered.\r\nAt:   begin");
  // This constructor reads the main file from its path rather than from text, so the source has to
  // be written to disk first.
  WriteFile(dir / "Main.pas", "unit M; interface {$I body.inc} implementation");
  try {
    Diagnostics quiet;
    TDelphiParser parser(main, parsing.include_paths, parsing.defines, quiet);
    parser.Parse();
    ADD_FAILURE() << "no error";
  } catch (const EDelphiParser& e) {
    EXPECT_EQ(std::string(e.what()), body + ": Unknown construct encountered.\r\nAt:   begin");
    // Place gives the include file's path and position, not the position of the include directive
    // in Main.pas.
    EXPECT_EQ(e.Place().File, body);
    EXPECT_EQ(e.Place().Line, 2u);
    EXPECT_EQ(e.Place().Column, 3u);
  }
  // Here the include only supplies the header. The failing "begin" comes from Main.pas itself
  // after the include has ended, so the main file is named.
  WriteFile(dir / "Main.pas", "{$I head.inc} interface begin");
  try {
    Diagnostics quiet;
    TDelphiParser parser(main, parsing.include_paths, parsing.defines, quiet);
    parser.Parse();
    ADD_FAILURE() << "no error";
  } catch (const EDelphiParser& e) {
    EXPECT_EQ(std::string(e.what()), main + ": Unknown construct encountered.\r\nAt:  begin");
  }
  // The lexer's own errors name the include file.
  EXPECT_EQ(parsing.ErrorOf("unit M; interface {$I bad.inc} implementation", main),
            (dir / "bad.inc").string() + ": Syntax error: ) expected.\r\nAt:  B) end;");
}

// A unit guarded for one platform fails on the others; the message its
// author wrote there says why, better than the syntax error that follows.
TEST(DelphiParser, AnErrorMessageDirectiveBeforeTheFailureIsTheError) {
  // Each row shows the Describe text for a source. An active error or fatal message directive that
  // comes before the failure replaces the failure's message with "User defined: " and the message
  // text. A doubled quote in that text becomes a single one, and the excerpt starts at the
  // directive. After $FATAL the later $STOP does not count. Directives in inactive branches,
  // warnings and plain messages leave the real error in place, and without any failure the unit
  // reads normally.
  const Row rows[] = {
      {"unit P;\ninterface\n{$IFNDEF MSWINDOWS}{$MESSAGE ERROR 'Windows only'} This unit works on Windows only "
       "{$ENDIF}\nimplementation",
       "<error> Test.pas: User defined: Windows only\r\nAt: {$MESSAGE ERROR 'Windows only'..."},
      {"unit P;\ninterface\n{$IF Defined(MSWINDOWS)}\ntype\n  THandle = Cardinal;\n{$ELSEIF Defined(LINUX)}\ntype\n"
       "  THandle = Integer;\n{$ELSE}\n  {$MESSAGE FATAL 'It''s an unknown platform'}\n{$IFEND}\n  PHandle = ^THandle;\n"
       "implementation",
       "<error> Test.pas: User defined: It's an unknown platform\r\nAt:   {$MESSAGE FATAL 'It''s an u..."},
      {"{$ifndef unix}{$error This unit is for Unix only}{$endif} unit P; interface begin",
       "<error> Test.pas: User defined: This unit is for Unix only\r\nAt: {$error This unit is for Unix ..."},
      {"unit P; interface {$FATAL no} {$STOP later} begin", "<error> Test.pas: User defined: no\r\nAt:  {$FATAL no} {$STOP later} beg..."},
      // Inactive text, or a message that stops nothing, changes no error.
      {"unit P; interface {$IFDEF NOPE}{$MESSAGE ERROR 'x'}{$ENDIF} begin",
       "<error> Test.pas: Unknown construct encountered.\r\nAt:  begin"},
      {"unit P; interface {$MESSAGE WARN 'old'} {$MESSAGE 'note'} begin",
       "<error> Test.pas: Unknown construct encountered.\r\nAt:  begin"},
      // Without a failure the message stops nothing either.
      {"unit P; interface {$MESSAGE ERROR 'x'} implementation", "unit P\n"},
  };
  for (const Row& row : rows) {
    Parsing parsing;
    EXPECT_EQ(parsing.Describe(row.source), row.expected) << row.source;
  }
  // The error stands where the directive does.
  try {
    Parsing().Parse("unit P;\ninterface\n  {$MESSAGE ERROR 'Windows only'} begin");
    ADD_FAILURE() << "no error";
  } catch (const ESourceError& e) {
    EXPECT_EQ(e.Place().Line, 3u);
    EXPECT_EQ(e.Place().Column, 3u);
  }
}

TEST(DelphiParser, ParserMadeOnALexerKeepsTheMainFileName) {
  const fs::path dir = fs::path(testing::TempDir()) / "corvane_parser_main_name";
  fs::create_directories(dir);
  WriteFile(dir / "head.inc", "unit Inc;");
  const std::string main = (dir / "Main.pas").string();
  Parsing parsing;
  // The header arrives through head.inc, yet the reason and the main file name match those in the
  // earlier include test.
  const std::string message = parsing.ErrorOf("{$I head.inc} interface begin", main);
  EXPECT_EQ(message, main + ": Unknown construct encountered.\r\nAt:  begin");
}

// ---- Progress lines ----------------------------------------------------------------

TEST(DelphiParser, PrintsProgressOnlyWhenNotQuiet) {
  // This unit holds a forward class, a class reference, a subrange, a field list, a default
  // property and a variable, so that each kind of progress line appears at least once.
  const std::string source =
      "unit Shapes; interface uses A;\n"
      "const Max = 10;\n"
      "resourcestring S = 'x';\n"
      "type\n"
      "  TFwd = class;\n"
      "  TRef = class of TFwd;\n"
      "  TIndex = 0..9;\n"
      "  TFoo = class\n"
      "    FX, FY: Integer;\n"
      "    constructor Create;\n"
      "    property Items[I: Integer]: Integer read GetItem; default;\n"
      "  end;\n"
      "var V: Integer;\n"
      "procedure Foo;\n"
      "implementation\n";
  Parsing parsing;
  // Progress lines appear only with quiet off. The expected text shows which items print a line.
  parsing.quiet = false;
  // The forward class and the class reference each print both a type line and a class line, and
  // the subrange prints only a type line. Each field in a list prints its own line, the default
  // directive prints "Skipped default property keyword.", and the variable prints nothing.
  EXPECT_EQ(parsing.ProgressOf(source),
            "Parsing Shapes ...\n"
            "Parsing constant Max\n"
            "Parsing constant S\n"
            "Parsing type TFwd\n"
            "Parsing class/interface/object TFwd\n"
            "Parsing type TRef\n"
            "Parsing class/interface/object TRef\n"
            "Parsing type TIndex\n"
            "Parsing type TFoo\n"
            "Parsing class/interface/object TFoo\n"
            "Parse field FX\n"
            "Parse field FY\n"
            "Parsing constructor Create\n"
            "Parsing property Items\n"
            "Skipped default property keyword.\n"
            "Parsing procedure Foo\n");
  // A program prints no progress at all, while an empty unit prints only its header line.
  EXPECT_EQ(parsing.ProgressOf("program P; uses A; begin end."), "");
  EXPECT_EQ(parsing.ProgressOf("unit E; interface implementation"), "Parsing E ...\n");

  parsing.quiet = true;
  // The same source with quiet on prints nothing.
  EXPECT_EQ(parsing.ProgressOf(source), "");
}

// ---- Bad input -----------------------------------------------------------------------

namespace {

// Every way the reading of one file may end besides a unit: the parser's own
// messages, the lexer's syntax errors, an include file that cannot be opened
// and an integer literal that does not convert.
bool StartsWith(const std::string& text, std::string_view prefix) {
  // When text is shorter than prefix, compare uses the whole text and can never match, so the
  // result is false and nothing reads past the end.
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, std::string_view suffix) {
  // The size check comes first so that text.size() - suffix.size() cannot wrap around on a short
  // text.
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Four shapes count as documented: an include file that cannot be opened, an integer that does not
// convert, and a known reason or a syntax error followed by an excerpt. Any other message fails
// the caller's check.
bool IsDocumentedError(const std::string& message) {
  const std::string_view file = "Test.pas: ";
  // Both of these forms end with their own wording and carry no "At:" part, so they are matched
  // before the excerpt is looked for.
  if (StartsWith(message, std::string(file) + "File ") && EndsWith(message, " coudn't be opened")) return true;
  if (StartsWith(message, std::string(file) + "'") && EndsWith(message, "' is not a valid integer value")) return true;
  // "\r\nAt: " is 6 characters long, so the excerpt starts at at + 6 and the reason is everything
  // between the file prefix and at.
  const std::size_t at = message.find("\r\nAt: ");
  if (!StartsWith(message, file) || at == std::string::npos) return false;
  const std::string reason = message.substr(file.size(), at - file.size());
  const std::string excerpt = message.substr(at + 6);
  // At most 30 characters of text, then "..." when cut; no line end left.
  if (excerpt.find_first_of("\r\n") != std::string::npos || excerpt.size() > 33) return false;
  // These are the reasons that must match in full.
  for (const char* whole : {"Unknown construct encountered.", "Declaration expected", "Could not skip rest of declaration",
                            "Could not skip constant declaration", "Could not skip declaration after defaul property",
                            "Unexpected end of file."}) {
    if (reason == whole) return true;
  }
  // These two reasons end with the name of the declaration, so only their beginning is fixed.
  if (StartsWith(reason, "Could not skip declaration of constant ") ||
      StartsWith(reason, "Could not skip rest of declaration ")) {
    return true;
  }
  // Both spellings occur, since "identifier expected" has no period while ") expected." has one.
  return StartsWith(reason, "Syntax error: ") && (EndsWith(reason, " expected.") || EndsWith(reason, " expected"));
}

// What reading `text` ends in: "unit", "none" or "error"; a message outside
// the documented ones is returned whole.
std::string OutcomeOf(const std::string& text) {
  Parsing parsing;
  try {
    // Parse returns a null pointer when the text has no header word, and this gives "none".
    return parsing.Parse(text) ? "unit" : "none";
  } catch (const std::exception& e) {
    // Any std::exception is caught, so lexer errors and conversion errors are classified here too,
    // not only parser errors.
    return IsDocumentedError(e.what()) ? "error" : std::string("undocumented: ") + e.what();
  }
}

// This unit puts many of the forms tested above into one file. It has a conditional pair of
// constants, a uses entry with a path, nested records, an interface with a GUID, a forward class,
// message and default directives, a property with no type and an external routine. The
// implementation part is never read.
const char* const kRealisticUnit = R"({* Shapes and the things they are drawn with. }
unit Demo.Shapes;

interface

uses
  SysUtils, Classes, Graphics in '..\vcl\Graphics.pas';

{$IFDEF DEBUG}
const Trace = True;
{$ELSE}
const Trace = False;
{$ENDIF}

const
  {* Most shapes in one drawing. }
  MaxShapes = $FF;
  Origin: TPoint = (X: 0; Y: -1);
  Ratio = 2.5E-3 * (1 + 2);

resourcestring
  SNoShape = 'No shape at ''%s''.'#13#10;

type
  TShapeKind = (skLine, skBox, skCircle);
  TShapeKinds = set of TShapeKind;
  TPoints = array[0..9] of record X, Y: Integer; end;
  TShapeEvent = procedure(Sender: TObject; var Handled: Boolean) of object;
  TShape = class;
  TShapeClass = class of TShape;

  IDrawable = interface(IUnknown)
    ['{6B2F1C40-0000-4000-8000-00AA00BB00CC}']
    procedure Draw(Canvas: TCanvas);
  end;

  {* A shape on a drawing. }
  TShape = class(TPersistent, IDrawable)
  private
    FKind: TShapeKind;
    FLeft, FTop: Integer;
    procedure WMSize(var Msg: TMessage); message WM_SIZE;
  protected
    function GetPoint(Index: Integer): TPoint; virtual; abstract;
  public
    constructor Create(AKind: TShapeKind = skBox); overload;
    destructor Destroy; override;
    class function Describe(const Args: array of const): string; static;
    property Points[Index: Integer]: TPoint read GetPoint; default;
  published
    property Kind: TShapeKind read FKind write FKind stored False;
    property Tag;
  end;

var
  ShapeCount, Index: Integer;
  DefaultKind: TShapeKind = skBox;

threadvar
  LastError: string;

procedure Register;
function CountShapes(const Kinds: TShapeKinds): Integer; stdcall; external 'shapes.dll' name 'Count';

implementation

procedure Register;
begin
end;

end.
)";

}  // namespace

TEST(DelphiParser, RealisticUnitParses) {
  Parsing parsing;
  // Without DEBUG defined, the $ELSE branch supplies Trace, so its text is "Trace = False;".
  EXPECT_EQ(parsing.OutlineOf(kRealisticUnit),
            "unit Demo.Shapes comment=\"* Shapes and the things they are drawn with. \"\n"
            "uses: SysUtils, Classes, ..\\vcl\\Graphics.pas\n"
            "constants:\n"
            "  MaxShapes \"MaxShapes = $FF;\" comment=\"* Most shapes in one drawing. \"\n"
            "  Origin \"Origin: TPoint =(X: 0; Y: - 1);\"\n"
            "  Ratio \"Ratio = 2.5E-3 *(1 + 2);\"\n"
            "  SNoShape \"SNoShape = 'No shape at ''%s''.'#13#10;\"\n"
            "  Trace \"Trace = False;\"\n"
            "types:\n"
            "  TPoints \"TPoints = array [0 .. 9] of record X, Y: Integer; end;\"\n"
            "  TShapeClass \"TShapeClass = class of TShape;\"\n"
            "  TShapeEvent \"TShapeEvent = procedure(Sender: TObject; var Handled: Boolean)of object;\"\n"
            "  TShapeKind \"TShapeKind = (skLine, skBox, skCircle);\"\n"
            "  TShapeKinds \"TShapeKinds = set of TShapeKind;\"\n"
            "variables:\n"
            "  DefaultKind \"DefaultKind: TShapeKind = skBox;\"\n"
            "  Index \"Index: Integer;\"\n"
            "  LastError \"LastError: string;\"\n"
            "  ShapeCount \"ShapeCount: Integer;\"\n"
            "routines:\n"
            "  CountShapes routine \"function CountShapes(const Kinds: TShapeKinds): Integer; stdcall; "
            "external 'shapes.dll' name 'Count';\"\n"
            "  Register routine \"procedure Register;\"\n"
            "classes:\n"
            "  interface IDrawable(IUnknown)\n"
            "    methods:\n"
            "      public Draw routine \"procedure Draw(Canvas: TCanvas);\"\n"
            "  class TShape(TPersistent, IDrawable) comment=\"* A shape on a drawing. \"\n"
            "    fields:\n"
            "      private FKind \"FKind: TShapeKind;\"\n"
            "      private FLeft \"FLeft: Integer;\"\n"
            "      private FTop \"FTop: Integer;\"\n"
            "    methods:\n"
            "      public Create constructor \"constructor Create(AKind: TShapeKind=skBox); overload;\"\n"
            "      public Destroy destructor \"destructor Destroy; override;\"\n"
            "      public Describe routine \"class function Describe(const Args: array of const ): string; static;\"\n"
            "      protected GetPoint routine \"function GetPoint(Index: Integer): TPoint; virtual; abstract;\"\n"
            "      private WMSize routine \"procedure WMSize(var Msg: TMessage); message WM_SIZE;\"\n"
            "    properties:\n"
            "      published Kind type=\"TShapeKind\" \"property Kind: TShapeKind;\"\n"
            "      public Points index=\"[Index: Integer]\" type=\"TPoint\" \"property Points[Index: Integer]: TPoint;\"\n"
            "      published Tag \"property Tag;\"\n");
  // With DEBUG defined the other branch counts.
  parsing.defines.Add("DEBUG");
  // The fixture keeps the define added above, so this parse reads the $IFDEF DEBUG branch.
  std::unique_ptr<TFile> unit = parsing.Parse(kRealisticUnit);
  ASSERT_TRUE(unit && unit->Constants);
  TItem* trace = unit->Constants->FindName("Trace");
  ASSERT_NE(trace, nullptr);
  EXPECT_EQ(trace->FullDeclaration, "Trace = True;");
}

TEST(DelphiParser, EveryTruncationEndsInAUnitOrADocumentedMessage) {
  const std::string text = kRealisticUnit;
  // find gives the newline before the header, +1 reaches the "u" and +4 passes the word "unit".
  // Any prefix shorter than that holds at most part of the word, so no file is found.
  const std::size_t header_from = text.find("\nunit ") + 1 + std::string("unit").size();
  // This is the index just past the only "implementation" in the text. The rows above show that
  // "implementation" closes the interface part, so every prefix this long or longer is a complete
  // unit.
  const std::size_t unit_from = text.find("implementation") + std::string("implementation").size();
  // Every prefix length from 0 to the whole text is tried, one byte at a time.
  for (std::size_t length = 0; length <= text.size(); ++length) {
    const std::string outcome = OutcomeOf(text.substr(0, length));
    // Before the whole word "unit" the file is no unit; only a complete
    // "implementation" closes the interface part.
    const std::string expected = length < header_from ? "none" : length < unit_from ? "error" : "unit";
    // ASSERT stops at the first wrong length and prints the 40 bytes before the cut, so a single
    // failure points to the place in the text.
    ASSERT_EQ(outcome, expected) << "cut after " << length << " bytes: ..." << text.substr(length > 40 ? length - 40 : 0, 40);
  }
}

TEST(DelphiParser, ClassBodyThatNeverEndsIsAnError) {
  std::string members;
  // Each of the 10000 rounds adds a field, a virtual method and a property, which makes the class
  // body very long without any "end".
  for (int i = 0; i < 10000; ++i) members += "FX: Integer; procedure P; virtual; property Q: Integer read FX; ";
  Parsing parsing;
  // The excerpt starts with the blank before the end of the input.
  EXPECT_EQ(parsing.ErrorOf("unit A; interface type T = class " + members),
            "Test.pas: Declaration expected\r\nAt:  ");
  // A type cut off after "array of" gives a different reason from a body that simply stops.
  EXPECT_EQ(parsing.ErrorOf("unit A; interface type T = class " + members + "FY: array of"),
            "Test.pas: Unknown construct encountered.\r\nAt: ");
}

TEST(DelphiParser, DeepNestingIsReadWithoutRecursion) {
  const int depth = 10000;
  const std::string open(depth, '('), close(depth, ')');
  Parsing parsing;
  // 10000 nested parentheses are kept whole in the constant's text. This shows that the depth does
  // not exhaust the call stack.
  EXPECT_EQ(parsing.Interface("const C = " + open + "1" + close + ";"),
            "constants:\n  C \"C =" + open + "1" + close + ";\"\n");
  // With no closing parentheses, skipping the constant fails cleanly instead of running past the
  // end.
  EXPECT_EQ(parsing.ErrorOf("unit A; interface const C = " + open + "1; implementation"),
            "Test.pas: Could not skip declaration of constant C\r\nAt: ");

  std::string records, ends;
  for (int i = 0; i < depth; ++i) {
    records += "record ";
    ends += "end ";
  }
  std::unique_ptr<TFile> unit = parsing.Parse("unit A; interface type T = " + records + ends + "; implementation");
  ASSERT_TRUE(unit && unit->Types && unit->Types->Count() == 1);
  // The text is "T = ", then every "record " and "end ", with the last blank dropped before ";".
  // Its length is therefore 5 + 7n + 4n - 1; for n = 1, "T = record end;" is 15 characters.
  EXPECT_EQ(unit->Types->GetItem(0)->FullDeclaration.size(), std::string("T = ;").size() + records.size() + ends.size() - 1);

  // Deep nesting inside a parameter list is copied into the routine's text unchanged as well.
  unit = parsing.Parse("unit A; interface procedure P(A: " + open + "1" + close + "); implementation");
  ASSERT_TRUE(unit && unit->FuncsProcs && unit->FuncsProcs->Count() == 1);
  EXPECT_EQ(unit->FuncsProcs->GetItem(0)->FullDeclaration, "procedure P(A: " + open + "1" + close + ");");
}

TEST(DelphiParser, ReadsAHugeUsesClause) {
  std::string uses = "unit A; interface uses U0";
  // 100000 names are added, from U0 to U99999, and the checks below show they are kept in source
  // order.
  for (int i = 1; i < 100000; ++i) uses += ", U" + std::to_string(i);
  Parsing parsing;
  std::unique_ptr<TFile> unit = parsing.Parse(uses + "; implementation");
  ASSERT_TRUE(unit && unit->UsedUnits);
  ASSERT_EQ(unit->UsedUnits->size(), 100000u);
  EXPECT_EQ(unit->UsedUnits->front(), "U0");
  EXPECT_EQ(unit->UsedUnits->back(), "U99999");
}

TEST(DelphiParser, RandomBytesEndInADocumentedOutcome) {
  // A fixed seed makes every run test the same byte strings.
  std::mt19937 random(20240605);
  // The bytes run from 1 to 255, so no zero byte ever appears in the input.
  std::uniform_int_distribution<int> byte(1, 255);
  for (int round = 0; round < 40; ++round) {
    std::string noise(4000, ' ');
    for (char& c : noise) c = static_cast<char>(byte(random));
    const std::string outcome = OutcomeOf(noise);
    // Noise with no header can end in no file or in a documented error. A message outside the
    // documented set shows up here in full.
    EXPECT_TRUE(outcome == "none" || outcome == "error") << outcome;
    const std::string in_unit = OutcomeOf("unit X; interface " + noise);
    // After a valid header, 4000 random bytes must end in a documented error and never in a unit.
    EXPECT_EQ(in_unit, "error") << "round " << round;
  }
}

// ---- Loading through the program -------------------------------------------------------

namespace {

// Runs the built program in `dir` with `arguments`; returns its exit status
// and its standard output.
int RunProgram(const fs::path& dir, const std::string& arguments, std::string& output) {
  const fs::path out = dir / "stdout.txt";
  // CORVANE_BINARY is joined to the neighbouring literals at compile time, so it must expand to a
  // string literal. Standard error is sent into the same file as standard output.
  const std::string command = "cd '" + dir.string() + "' && '" CORVANE_BINARY "' " + arguments + " > '" +
                              out.string() + "' 2>&1";
  // std::system returns a wait status here, so the exit code is taken out with the wait macros.
  const int status = std::system(command.c_str());
  std::ifstream in(out, std::ios::binary);
  output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A program that did not exit normally, for example one ended by a signal, gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(LoadUnits, FileSkippedForAParseErrorLeavesExitStatusZeroWhateverItsName) {
  const fs::path dir = fs::path(testing::TempDir()) / "corvane_load_error_name";
  // Old output from an earlier run is removed, so that Good.html can only come from this run.
  fs::remove_all(dir);
  fs::create_directories(dir);
  WriteFile(dir / "Good.pas", "unit Good;\ninterface\nconst A = 1;\nimplementation\nend.\n");
  // The file has a valid header and an interface part that breaks at "begin", so the program skips
  // it for a parse error.
  WriteFile(dir / "ErrorCodes.pas", "unit ErrorCodes;\ninterface\nbegin\n");
  std::string output;
  const int status = RunProgram(dir, "Good.pas ErrorCodes.pas", output);
  // In the program's output the message uses a plain line break and a single blank after "At:",
  // and it comes just before the closing "Done, worked" line.
  EXPECT_NE(output.find("\nErrorCodes.pas: Unknown construct encountered.\nAt: begin\nDone, worked "),
            std::string::npos)
      << output;
  // The file that parsed still gets its page even though the other file was skipped.
  EXPECT_TRUE(fs::exists(dir / "Documentation" / "Good.html"));
  // A skipped file is no failure of the run; only messages that are errors
  // of the run itself set the status.
  EXPECT_EQ(status, 0);
}
