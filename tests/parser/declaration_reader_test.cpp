/*
 * Tests the declaration reader, which lexes one Pascal declaration and reads it into role-marked
 * spans, hints, a hint message and an alias flag. It also tests how that reading is applied onto a
 * routine model, how generic parameter names are collected and how cref targets are resolved. The
 * calls go in a fixed order: LexDeclaration, then ReadDeclaration on that text, then ApplyReading
 * onto a TMethod. Two helpers turn results back into text for table comparison: Roles wraps each
 * span's word in its role's marks, and Heading prints the routine model. The last test runs the
 * whole parser on a unit and checks what it keeps on the class, property and routines.
 */
#include "parser/declaration_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comments/xml_doc.h"
#include "support/parse_fixture.h"

namespace {

// The text with each word marked by what it is: [own], {declared},
// <reference> (a qualified one as <A>.<B>), %generic%; keywords and
// literals as they are.
std::string Roles(std::string_view source, TDeclKind kind, std::string_view own,
                  std::vector<std::string> generics = {}) {
  const TDeclText text = LexDeclaration(source);
  TDeclReading reading;
  ReadDeclaration(text, kind, own, generics, reading);
  std::string out;
  // Marks where the last emitted span ended. The text between spans is copied unchanged, so spans
  // must come in offset order without overlap, since each gap's length is span.Offset - at.
  std::size_t at = 0;
  for (const TDeclSpan& span : reading.Spans) {
    out.append(text.Text().substr(at, span.Offset - at));
    const std::string word = text.Text().substr(span.Offset, span.Length);
    switch (span.Role) {
      case trOwnName: out += "[" + word + "]"; break;
      case trDeclaredName: out += "{" + word + "}"; break;
      case trReference: out += "<" + word + ">"; break;
      case trGenericParam: out += "%" + word + "%"; break;
      // Roles outside the four marked ones are printed bare. Keywords, literals and symbols
      // therefore show as they are, while an own name inside the literal 'Sep;' still becomes
      // [Sep].
      default: out += word;
    }
    at = span.Offset + span.Length;
  }
  // Appends whatever follows the last span, such as a closing ";".
  return out + text.Text().substr(at);
}

TEST(DeclarationReader, TellsWhatEachWordIs) {
  struct Row {
    const char* source;
    TDeclKind kind;
    const char* own;
    const char* roles;
  };
  const Row rows[] = {
      {"procedure Add(const Item: TItem; Index: Integer = Max);", TDeclKind::kRoutine, "Add",
       "procedure [Add](const {Item}: <TItem>; {Index}: <Integer> = <Max>);"},
      {"function Find(A, B: string): Classes.TList; virtual; abstract;", TDeclKind::kRoutine, "Find",
       "function [Find]({A}, {B}: string): <Classes>.<TList>; virtual; abstract;"},
      // Names of a class's words never are references.
      {"property Items[Index: Integer]: TItem read GetItem write SetItem; default;", TDeclKind::kProperty, "Items",
       "property [Items][{Index}: <Integer>]: <TItem> read <GetItem> write <SetItem>; default;"},
      // Enumerations declare their values, here or in a field's type.
      {"TColor = (clRed, clGreen = 5, clBlue = clGreen + 1);", TDeclKind::kType, "TColor",
       "[TColor] = ({clRed}, {clGreen} = 5, {clBlue} = {clGreen} + 1);"},
      {"FState: (stIdle, stBusy);", TDeclKind::kVariable, "FState", "[FState]: ({stIdle}, {stBusy});"},
      {"TSet = set of (a, b);", TDeclKind::kType, "TSet", "[TSet] = set of ({a}, {b});"},
      // An array constant's values are used names.
      {"Names: array[0..1] of TName = (First, Second);", TDeclKind::kConstant, "Names",
       "[Names]: array[0..1] of <TName> = (<First>, <Second>);"},
      // Records declare fields and, with methods, routines and properties.
      {"TRec = record X: Integer; function Get(A: TA): TB; case K: Byte of 0: (Z: TFoo); end;", TDeclKind::kType,
       "TRec", "[TRec] = record {X}: <Integer>; function {Get}({A}: <TA>): <TB>; case {K}: <Byte> of 0: ({Z}: <TFoo>); end;"},
      // Literals are words; the own name stands out even inside one.
      {"Sep = 'Sep;' + X;", TDeclKind::kConstant, "Sep", "[Sep] = '[Sep];' + X;"},
      {"Mask = $FF or %101 or &17 or 1E5;", TDeclKind::kConstant, "Mask", "[Mask] = $FF or %101 or &17 or 1E5;"},
      // Type parameters in force are never references.
      {"function Map<U>(const Value: T): U;", TDeclKind::kRoutine, "Map",
       "function [Map]<%U%>(const {Value}: %T%): %U%;"},
      {"operator +(const A, B: TVec) R: TVec;", TDeclKind::kRoutine, "+",
       "operator [+](const {A}, {B}: <TVec>) {R}: <TVec>;"},
      // Directive arguments after the ";" are no names that pages link.
      {"procedure WMPaint(var Msg: TMessage); message WM_PAINT;", TDeclKind::kRoutine, "WMPaint",
       "procedure [WMPaint](var {Msg}: <TMessage>); message WM_PAINT;"},
      {"TBase = type UCore.TBaseImpl<Integer>;", TDeclKind::kType, "TBase",
       "[TBase] = type <UCore>.<TBaseImpl><<Integer>>;"},
  };
  for (const Row& row : rows) {
    // Only the Map row gets type parameters in force. Its T and U print as %T% and %U%, while
    // every other row reads with an empty list.
    const std::vector<std::string> generics = row.own == std::string("Map") ? std::vector<std::string>{"T", "U"}
                                                                            : std::vector<std::string>{};
    EXPECT_EQ(Roles(row.source, row.kind, row.own, generics), row.roles) << row.source;
  }
}

// A routine's heading in words, as the model keeps it: kind, flags,
// parameters, result and directives.
std::string Heading(std::string_view source) {
  TDeclReading reading;
  const TDeclText text = LexDeclaration(source);  // the reading views its words
  // Every source in the heading table is read with own name "P", and the "+" operator row still
  // fills the model.
  ReadDeclaration(text, TDeclKind::kRoutine, "P", {}, reading);
  TTextStore texts;
  TMethod routine(texts, "P", "");
  // The full declaration is stored before ApplyReading because the model keeps heading parts as
  // places in that text.
  routine.FullDeclaration.Assign(texts, text.Text());
  ApplyReading(reading, routine, texts, false);
  // Both tables are indexed straight by RoutineKind and Modifier, so their order must match those
  // values. For example, the modifier at index 1 prints as "const ".
  static constexpr const char* kKinds[] = {"procedure", "function", "constructor", "destructor", "operator"};
  static constexpr const char* kModifiers[] = {"", "const ", "var ", "out ", "constref "};
  std::string out = kKinds[routine.RoutineKind];
  if (routine.RoutineFlags & rfClass) out += " class";
  if (routine.RoutineFlags & rfGeneric) out += " generic";
  out += " (";
  // A group such as "const A, B: Integer" comes back as two parameters, each with its own modifier
  // and type, as the expected rows show.
  for (std::size_t i = 0; i < routine.Params().size(); ++i) {
    const TParameter parameter = routine.Params()[i];
    if (i > 0) out += "; ";
    out += kModifiers[parameter.Modifier];
    out += parameter.Name;
    if (!parameter.Type.empty()) {
      out += ": ";
      out += parameter.Type;
    }
    if (!parameter.Default.empty()) {
      out += " = ";
      out += parameter.Default;
    }
  }
  out += ")";
  if (!routine.ResultType().empty()) {
    out += ": ";
    out += routine.ResultType();
  }
  // Bit i of Directives names kRoutineDirectiveNames[i]. Hints such as deprecated are kept
  // elsewhere, so "destructor P; virtual; cdecl; deprecated 'use Free';" prints only "virtual
  // cdecl".
  for (std::size_t bit = 0; bit < std::size(kRoutineDirectiveNames); ++bit) {
    if (routine.Directives & (uint32_t{1} << bit)) out += " " + std::string(kRoutineDirectiveNames[bit]);
  }
  return out;
}

TEST(DeclarationReader, ReadsARoutinesHeadingIntoItsParts) {
  struct Row {
    const char* source;
    const char* heading;
  };
  // The rows check that quoted text, parentheses, angle brackets and procedural types do not split
  // parameters. In 'a;b:c' and Ord(';'), the ";" and ":" stay inside the default.
  const Row rows[] = {
      {"procedure P;", "procedure ()"},
      {"function P: Integer;", "function (): Integer"},
      {"procedure P(const A, B: Integer; var C; out D: string; constref E: T);",
       "procedure (const A: Integer; const B: Integer; var C; out D: string; constref E: T)"},
      {"function P(S: string = 'a;b:c'; N: Integer = Ord(';')): Boolean;",
       "function (S: string = 'a;b:c'; N: Integer = Ord(';')): Boolean"},
      {"procedure P(M: TDictionary<string, Integer>; Arr: array of const);",
       "procedure (M: TDictionary<string, Integer>; Arr: array of const)"},
      {"procedure P(Callback: procedure(X: Integer) of object);",
       "procedure (Callback: procedure(X: Integer) of object)"},
      {"class function P(Index: Integer): TItem; overload; static; inline;",
       "function class (Index: Integer): TItem overload static inline"},
      {"generic function P<T>(const A, B: T): T;", "function generic (const A: T; const B: T): T"},
      {"operator +(A, B: TVec) R: TVec;", "operator (A: TVec; B: TVec): TVec"},
      {"class operator Implicit(const A: Integer): TVec;", "operator class (const A: Integer): TVec"},
      {"constructor P(AOwner: TComponent); override;", "constructor (AOwner: TComponent) override"},
      {"destructor P; virtual; cdecl; deprecated 'use Free';", "destructor () virtual cdecl"},
      // Attributes of a parameter name nothing, before or after its modifier.
      {"procedure P(const [ref] V: TGUID; [Ref] const X, Y: Integer; [weak] [Unsafe] O: TObject);",
       "procedure (const V: TGUID; const X: Integer; const Y: Integer; O: TObject)"},
  };
  for (const Row& row : rows) EXPECT_EQ(Heading(row.source), row.heading) << row.source;
}

// The model keeps a heading as places in the declaration: a declaration
// longer than 65,535 bytes needs wider ones.
TEST(DeclarationReader, KeepsTheHeadingOfADeclarationOfAnyLength) {
  // The prefix "function P(const A: Integer = " is 30 bytes. With a sum of at least 65,520 bytes,
  // everything after A's default starts past offset 65,535, and at 70,000 the default itself
  // crosses that offset. The 10-byte case is the small control.
  for (const std::size_t length : {std::size_t{10}, std::size_t{65'520}, std::size_t{70'000}}) {
    // The sum grows by 4 bytes per step, so it reaches the first size at or above the target
    // length.
    std::string sum = "1";
    while (sum.size() < length) sum += " + 1";
    const std::string source = "function P(const A: Integer = " + sum + "; var B: TBig; C: T = 2): TResult; inline;";
    EXPECT_EQ(Heading(source),
              "function (const A: Integer = " + sum + "; var B: TBig; C: T = 2): TResult inline")
        << length;
  }
}

TEST(DeclarationReader, ReadsHintsAndTypeAliases) {
  struct Row {
    const char* source;
    TDeclKind kind;
    uint8_t hints;
    const char* message;
    bool alias;
  };
  // These rows check several cases. "platform" as a parameter name is no hint. A doubled quote in
  // the message is read as one quote, giving "don't". A type equal to another type, whether
  // written with "type", qualified or generic, is an alias, while pointer, set and array types are
  // not.
  const Row rows[] = {
      {"procedure P; deprecated 'Use Q instead';", TDeclKind::kRoutine, hnDeprecated, "Use Q instead", false},
      {"procedure P; platform; experimental; library;", TDeclKind::kRoutine,
       hnPlatform | hnExperimental | hnLibrary, "", false},
      {"X: Integer deprecated;", TDeclKind::kVariable, hnDeprecated, "", false},
      {"C = 'it''s' deprecated 'don''t';", TDeclKind::kConstant, hnDeprecated, "don't", false},
      {"P = procedure(platform: Integer);", TDeclKind::kType, 0, "", false},
      {"T = unimplemented;", TDeclKind::kType, hnUnimplemented, "", true},
      {"TBase = TBaseImpl;", TDeclKind::kType, 0, "", true},
      {"TBase = type UCore.TBaseImpl<Integer>;", TDeclKind::kType, 0, "", true},
      {"TList<T> = TBaseList<T>;", TDeclKind::kType, 0, "", true},
      {"PBase = ^TBase;", TDeclKind::kType, 0, "", false},
      {"TS = set of TBase;", TDeclKind::kType, 0, "", false},
      {"TA = array of TBase;", TDeclKind::kType, 0, "", false},
  };
  for (const Row& row : rows) {
    TDeclReading reading;
    const TDeclText text = LexDeclaration(row.source);
    // Only Hints, Message and TypeAlias are checked here, so the own name and kind matter only as
    // they affect those.
    ReadDeclaration(text, row.kind, "P", {}, reading);
    EXPECT_EQ(reading.Hints, row.hints) << row.source;
    EXPECT_EQ(reading.Message, row.message) << row.source;
    EXPECT_EQ(reading.TypeAlias, row.alias) << row.source;
  }
}

TEST(DeclarationReader, GenericNamesLeaveConstraintsOut) {
  struct Row {
    const char* source;
    std::vector<std::string> names;
  };
  // A constraint list runs until ";" and may contain commas, so "class, constructor" and "IFoo,
  // IBar" add no names. A name without a constraint, such as W, is still collected.
  const Row rows[] = {
      {"<T>", {"T"}},
      {"<K, V>", {"K", "V"}},
      {"<T: class, constructor; U: IFoo, IBar; W>", {"T", "U", "W"}},
  };
  for (const Row& row : rows) {
    std::vector<std::string> names;
    // AddGenericNames appends to the vector it is given, so each row starts from an empty one.
    AddGenericNames(LexDeclaration(row.source), names);
    EXPECT_EQ(names, row.names) << row.source;
  }
}

TEST(DeclarationReader, CrefsInDelphisFormsNameDeclarations) {
  // A "|" between unit and name becomes "."; a "T:" or "M:" prefix is dropped. For a member, the
  // "{T}" type arguments and the "(System.Int32)" parameter list are removed as well.
  EXPECT_EQ(CrefTarget("DUnitX.ConsoleWriter.Base|IDUnitXConsoleWriter"),
            "DUnitX.ConsoleWriter.Base.IDUnitXConsoleWriter");
  EXPECT_EQ(CrefTarget("T:My.Writers.IWriter"), "My.Writers.IWriter");
  EXPECT_EQ(CrefTarget("M:TList{T}.Add(System.Int32)"), "TList.Add");
}

// The parser keeps what it reads on the items.
TEST(DeclarationReader, TheParserKeepsRoutinesHintsAndParts) {
  // The unit puts "platform" after a class's "end", after a property and after a method's
  // deprecated message. This checks that each hint lands on its own item.
  Parsing parsing;
  std::unique_ptr<TFile> unit = parsing.Parse(R"(unit U;
interface
type
  TFoo = class
    class function Create(const A: Integer = 1): TFoo; overload; deprecated 'gone';
    property Size: Integer read FSize; platform;
  end platform;
generic function Max<T>(A, B: T): T;
implementation
end.)");
  ASSERT_TRUE(unit);
  // GetItem(0) is TFoo, the only class. Its platform hint comes from "end platform;".
  const TCIO& foo = *unit->CIOs->GetItem(0);
  EXPECT_EQ(foo.Hints, hnPlatform);
  const TMethod& create = *foo.Methods->GetItem(0);
  EXPECT_EQ(create.RoutineKind, rkFunction);
  EXPECT_EQ(create.RoutineFlags, rfClass);
  // Only overload is a directive here. "deprecated 'gone'" goes to Hints, and its message is kept
  // on the unit, keyed by the method's address.
  EXPECT_EQ(create.Directives, rdOverload);
  EXPECT_EQ(create.ResultType(), "TFoo");
  ASSERT_EQ(create.Params().size(), 1u);
  EXPECT_EQ(create.Params()[0].Name, "A");
  EXPECT_EQ(create.Params()[0].Default, "1");
  EXPECT_EQ(create.Params()[0].Modifier, pmConst);
  EXPECT_EQ(create.Hints, hnDeprecated);
  EXPECT_EQ(unit->DeprecationMessages.at(&create).view(), "gone");
  EXPECT_EQ(foo.Properties->GetItem(0)->Hints, hnPlatform);
  // A generic routine outside any class is kept in the unit's FuncsProcs. Its type parameters are
  // kept as the text "<T>", brackets included.
  const TMethod& max = *unit->FuncsProcs->GetItem(0);
  EXPECT_EQ(max.RoutineKind, rkFunction);
  EXPECT_EQ(max.RoutineFlags, rfGeneric);
  EXPECT_EQ(max.GenericParams().view(), "<T>");
}

}  // namespace
