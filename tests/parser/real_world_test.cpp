// Constructs of today's Free Pascal and Delphi code: each row is a small
// fixture and the declarations it must produce, so that a unit using them is
// documented instead of lost.
#include "parser/Un_DelphiParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/outline.h"
#include "support/parse_fixture.h"

namespace {

// The type parameters, kind words and helper targets of the unit's types and
// classes, which the outline does not show: one line per item that has any.
std::string DetailsOf(const TFile& unit) {
  // Collects one line per item that has a detail; it stays empty when no type or class carries
  // type parameters, a kind text or a helper target.
  std::string out;
  // Types are scanned before class-like items, so their detail lines come first whatever the
  // outline shows. In the generics test, TPair is a record in Types and TMap is a class in CIOs,
  // so TPair is listed first although TMap is declared first.
  for (const TItemList* list : {Members(unit.Types), Members(unit.CIOs)}) {
    // A null list stands for a section the unit lacks, so a unit without classes still gives the
    // details of its types.
    if (list == nullptr) continue;
    // Items come in the list's own order, and the expected texts show that order is by name. The
    // class variants row declares TS, TA and TB, yet its details read TA, TB, TS.
    for (const TItem& item : *list) {
      std::string line;
      // The parameters are printed as stored, brackets and constraints included, e.g. params="<T:
      // class, constructor>".
      if (!item.TypeParams().empty()) line += " params=\"" + std::string(item.TypeParams()) + "\"";
      // Only class-like items have a kind and a helper target. For any other item the cast gives
      // null, and the line holds at most the parameters, as for the record TBox.
      if (const auto* cio = dynamic_cast<const TCIO*>(&item)) {
        // A plain class, interface or object has empty kind text and so no kind entry. The variant
        // words come out in lower case: ABSTRACT gives kind="class abstract".
        if (!cio->KindText.empty()) line += " kind=\"" + cio->KindText + "\"";
        // The target is kept as the declaration names it, qualified or specialized, e.g.
        // for="Classes.TStream" or for="TList<Integer>".
        if (!cio->HelperFor.empty()) line += " for=\"" + cio->HelperFor + "\"";
      }
      // Each line is two blanks, the name, then the entries in the order params, kind, for. An
      // item with none of them adds nothing.
      if (!line.empty()) out += "  " + item.Name + line + "\n";
    }
  }
  // The heading appears only above at least one line, so a unit with no details adds nothing at
  // all. The expected texts of the specialization test end without a details block for this
  // reason.
  return out.empty() ? out : "details:\n" + out;
}

// The parse of the tests below: the outline with the details, under the
// symbols given.
Parsing WithDetails(const std::vector<std::string>& defines = {}) {
  // Starts from a default Parsing and sets just the symbols and the details hook.
  Parsing parsing;
  // Symbols for conditional compilation. Every test below except the directive table calls this
  // with none.
  parsing.defines = defines;
  // Hooks DetailsOf in; this is where the details block at the end of the expected texts comes
  // from.
  parsing.details = DetailsOf;
  return parsing;
}

}  // namespace

// ---- Generics ------------------------------------------------------------------

TEST(RealWorldCode, GenericTypesKeepTheirNameAndShowTheirParameters) {
  // Each row pairs an interface fragment with its expected outline. Records and other plain types
  // go under types: with their text, while classes and interfaces go under classes: with their
  // ancestors. The type parameters show only in the details block, since the class line reads just
  // class TList.
  ExpectInterfaces({
      // Delphi's and Free Pascal's spelling give the same class.
      {"type TList<T> = class(TObject) FItems: array of T; end;",
       "classes:\n  class TList(TObject)\n    fields:\n      public FItems \"FItems: array of T;\"\n"
       "details:\n  TList params=\"<T>\"\n"},
      {"type generic TList<T> = class(TObject) FItems: array of T; end;",
       "classes:\n  class TList(TObject)\n    fields:\n      public FItems \"FItems: array of T;\"\n"
       "details:\n  TList params=\"<T>\"\n"},
      // No blank before the "=": the ">=" token closes the list.
      {"type TList<T>=class end;", "classes:\n  class TList\ndetails:\n  TList params=\"<T>\"\n"},
      {"type TMap<K, V> = class(TDictionary<K, V>) end; generic TPair<TKey; TValue> = record end;",
       "types:\n  TPair \"TPair<TKey; TValue> = record end;\"\n"
       "classes:\n  class TMap(TDictionary<K, V>)\n"
       "details:\n  TPair params=\"<TKey; TValue>\"\n  TMap params=\"<K, V>\"\n"},
      // Constraints are part of the parameters.
      {"type TFactory<T: class, constructor> = class end; TBox<T: record> = record Value: T; end; "
       "TOwner<T: TComponent, IStreamable> = interface end;",
       "types:\n  TBox \"TBox<T: record> = record Value: T; end;\"\n"
       "classes:\n  class TFactory\n  interface TOwner\n"
       "details:\n  TBox params=\"<T: record>\"\n  TFactory params=\"<T: class, constructor>\"\n"
       "  TOwner params=\"<T: TComponent, IStreamable>\"\n"},
      // A generic plain type keeps its parameters in its text too.
      {"type TArr<T> = array of T; TCompare<T> = function(const A, B: T): Integer;",
       "types:\n  TArr \"TArr<T> = array of T;\"\n  TCompare \"TCompare<T> = function(const A, B: T): Integer;\"\n"
       "details:\n  TArr params=\"<T>\"\n  TCompare params=\"<T>\"\n"},
  }, WithDetails());
}

// Three spellings of type arguments coexist in the outputs. Declaration texts rejoin tokens, so
// "<" and ">" get blanks and ">>" becomes "> >". Ancestor lists and routine headers keep the
// source spelling. Specialize is dropped from ancestors but kept in texts.
TEST(RealWorldCode, SpecializedTypesAreReadWhereverATypeStands) {
  // The rows cover each place a type may stand: type, variable and constant declarations, fields,
  // ancestors, parameters and function results.
  ExpectInterfaces({
      // Texts of accepted declarations keep the blank rule: "<" is a token.
      {"type TIntList = specialize TFPGList<Integer>; TNames = TList<string>;",
       "types:\n  TIntList \"TIntList = specialize TFPGList < Integer >;\"\n  TNames \"TNames = TList < string >;\"\n"},
      {"var L: TList<Integer>; M: specialize TFPGMap<string, TList<Integer>>;",
       "variables:\n  L \"L: TList < Integer >;\"\n  M \"M: specialize TFPGMap < string, TList < Integer > >;\"\n"},
      {"const Empty: TArray<Integer> = nil;", "constants:\n  Empty \"Empty: TArray < Integer > = nil;\"\n"},
      {"type TC = class FItems: TList<Integer>; end;",
       "classes:\n  class TC\n    fields:\n      public FItems \"FItems: TList < Integer >;\"\n"},
      // Ancestors are type names; "specialize" is no part of the name.
      {"type TInts = class(specialize TFPGList<Integer>) end; TE = class(TInterfacedObject, IEnumerable<TPair<K, V>>) end;",
       "classes:\n  class TE(TInterfacedObject, IEnumerable<TPair<K, V>>)\n  class TInts(TFPGList<Integer>)\n"},
      // Routine headers write type arguments without blanks.
      {"procedure Fill(L: TList<Integer>; const M: specialize TFPGMap<string, Integer>);",
       "routines:\n  Fill routine \"procedure Fill(L: TList<Integer>; const M: specialize TFPGMap<string, Integer>);\"\n"},
      {"type TC = class function Get: TList<Integer>; end;",
       "classes:\n  class TC\n    methods:\n      public Get routine \"function Get: TList<Integer>;\"\n"},
  }, WithDetails());
}

// Routines are listed by name, not by source order: the source gives Max, GMax, Swap and the
// outline GMax, Max, Swap. The generic keyword stays in each text, also before class function.
TEST(RealWorldCode, GenericRoutinesAndMethods) {
  ExpectInterfaces({
      {"function Max<T>(const A, B: T): T; generic function GMax<T>(const A, B: T): T; generic procedure Swap<T>(var A, B: T);",
       "routines:\n"
       "  GMax routine \"generic function GMax<T>(const A, B: T): T;\"\n"
       "  Max routine \"function Max<T>(const A, B: T): T;\"\n"
       "  Swap routine \"generic procedure Swap<T>(var A, B: T);\"\n"},
      {"type TUtil = class "
       "procedure Sort<T>(var A: array of T); "
       "generic class function Convert<S, D>(const Value: S): D; static; "
       "generic procedure Visit<T: class>; "
       "end;",
       "classes:\n  class TUtil\n    methods:\n"
       "      public Convert routine \"generic class function Convert<S, D>(const Value: S): D; static;\"\n"
       "      public Sort routine \"procedure Sort<T>(var A: array of T);\"\n"
       "      public Visit routine \"generic procedure Visit<T: class>;\"\n"},
      // "generic" and "operator" stay ordinary names where a name stands.
      {"var Generic: Integer; Operator: string;",
       "variables:\n  Generic \"Generic: Integer;\"\n  Operator \"Operator: string;\"\n"},
      {"const Generic = 1; type Operator = Integer;",
       "constants:\n  Generic \"Generic = 1;\"\ntypes:\n  Operator \"Operator = Integer;\"\n"},
  }, WithDetails());
}

// A property's text keeps only its name, index and type; the read, write and default parts are
// dropped. The type= entry drops specialize but keeps nested arguments whole, as TFPGMap<string,
// TList<Integer>>.
TEST(RealWorldCode, PropertiesOfGenericTypeKeepTheTypeArguments) {
  ExpectInterfaces({
      {"type TC = class property Items: TList<Integer> read FItems; "
       "property Map: specialize TFPGMap<string, TList<Integer>> read FMap; "
       "property Rows[I: Integer]: TArray<string> read GetRow; default; end;",
       "classes:\n  class TC\n    properties:\n"
       "      public Items type=\"TList<Integer>\" \"property Items: TList<Integer>;\"\n"
       "      public Map type=\"TFPGMap<string, TList<Integer>>\" \"property Map: TFPGMap<string, TList<Integer>>;\"\n"
       "      public Rows index=\"[I: Integer]\" type=\"TArray<string>\" \"property Rows[I: Integer]: TArray<string>;\"\n"},
  }, WithDetails());
}

// ---- Class-like variants ---------------------------------------------------------

TEST(RealWorldCode, ClassVariantsKeepTheirKindWords) {
  // Packed object and class sealed show in the details. Objects and interfaces get their own kind
  // word in the class line instead of class.
  ExpectInterfaces({
      {"type TP = packed class(TObject) FX: Byte; end; TObj = packed object FY: Byte; end;",
       "classes:\n"
       "  object TObj\n    fields:\n      public FY \"FY: Byte;\"\n"
       "  class TP(TObject)\n    fields:\n      public FX \"FX: Byte;\"\n"
       "details:\n  TObj kind=\"packed object\"\n  TP kind=\"packed class\"\n"},
      {"type TS = class sealed(TObject) end; TA = class abstract end; TB = class ABSTRACT(TA) procedure P; virtual; abstract; end;",
       "classes:\n  class TA\n  class TB(TA)\n    methods:\n      public P routine \"procedure P; virtual; abstract;\"\n"
       "  class TS(TObject)\n"
       "details:\n  TA kind=\"class abstract\"\n  TB kind=\"class abstract\"\n  TS kind=\"class sealed\"\n"},
      // A plain kind needs no kind text.
      {"type TC = class end; IX = interface end; TObj = object end;",
       "classes:\n  interface IX\n  class TC\n  object TObj\n"},
      // A forward declaration of a sealed class makes no item.
      {"type TS = class sealed; TT = Integer;", "types:\n  TT \"TT = Integer;\"\n"},
  }, WithDetails());
}

// Every helper, whether of a class, a record or a type, is listed as a class. The kind text tells
// them apart, and the for entry names the extended type. A helper ancestor in parentheses is shown
// like a class ancestor, as THelper2(TStreamHelper).
TEST(RealWorldCode, HelpersAreClassesWithTheTypeTheyExtend) {
  ExpectInterfaces({
      {"type TStreamHelper = class helper for TStream function ReadByte: Byte; end;",
       "classes:\n  class TStreamHelper\n    methods:\n      public ReadByte routine \"function ReadByte: Byte;\"\n"
       "details:\n  TStreamHelper kind=\"class helper\" for=\"TStream\"\n"},
      {"type THelper2 = class helper(TStreamHelper) for Classes.TStream end;",
       "classes:\n  class THelper2(TStreamHelper)\ndetails:\n  THelper2 kind=\"class helper\" for=\"Classes.TStream\"\n"},
      {"type TPointHelper = record helper for TPoint function Length: Double; property X2: Integer read GetX2; end;",
       "classes:\n  class TPointHelper\n"
       "    methods:\n      public Length routine \"function Length: Double;\"\n"
       "    properties:\n      public X2 type=\"Integer\" \"property X2: Integer;\"\n"
       "details:\n  TPointHelper kind=\"record helper\" for=\"TPoint\"\n"},
      {"type TIntHelper = type helper for Integer function ToString: string; end;",
       "classes:\n  class TIntHelper\n    methods:\n      public ToString routine \"function ToString: string;\"\n"
       "details:\n  TIntHelper kind=\"type helper\" for=\"Integer\"\n"},
      {"type TListHelper = class helper for TList<Integer> end;",
       "classes:\n  class TListHelper\ndetails:\n  TListHelper kind=\"class helper\" for=\"TList<Integer>\"\n"},
  }, WithDetails());
}

// A member named like a kind word (Helper, Abstract, Sealed) right after class is a field, not
// part of the kind, so no details block appears. A field list such as "A, B: T" splits into one
// field per name, each with its own text, as Sealed: Boolean;.
TEST(RealWorldCode, KindWordsThatNameTheFirstMemberStayNames) {
  ExpectInterfaces({
      {"type TC = class Helper: Integer; end;", "classes:\n  class TC\n    fields:\n      public Helper \"Helper: Integer;\"\n"},
      {"type TC = class Abstract, Sealed: Boolean; External: Boolean; end;",
       "classes:\n  class TC\n    fields:\n"
       "      public Abstract \"Abstract: Boolean;\"\n      public External \"External: Boolean;\"\n"
       "      public Sealed \"Sealed: Boolean;\"\n"},
      {"type TR = record Helper: Integer; end;", "types:\n  TR \"TR = record Helper: Integer; end;\"\n"},
      {"type TT = type Helper;", "types:\n  TT \"TT = type Helper;\"\n"},
  }, WithDetails());
}

// The protocol is listed as an interface. Required and optional only open sections and make no
// members. Message directives stay in the method texts, and the external name string is not part
// of the kind text.
TEST(RealWorldCode, ObjectiveCTypesWithExternalNamesAndOptionalSections) {
  ExpectInterfaces({
      {"type NSCoding = objcprotocol external name 'NSCoding'\n"
       "  required\n    procedure encodeWithCoder(aCoder: NSCoder); message 'encodeWithCoder:';\n"
       "  optional\n    function awake: id; message 'awake';\n"
       "end;",
       "classes:\n  interface NSCoding\n    methods:\n"
       "      public awake routine \"function awake: id; message 'awake';\"\n"
       "      public encodeWithCoder routine \"procedure encodeWithCoder(aCoder: NSCoder); message 'encodeWithCoder:';\"\n"
       "details:\n  NSCoding kind=\"objcprotocol external\"\n"},
  }, WithDetails());
}

// ---- Class bodies ------------------------------------------------------------------

TEST(RealWorldCode, StrictVisibilitiesAreTheirPlainVisibilities) {
  // Strict private and strict protected map to private and protected. A visibility holds until the
  // next one, so P, which follows strict protected FB, is protected.
  ExpectInterfaces({
      {"type TC = class strict private FA: Integer; strict protected FB: Integer; procedure P; public FC: Integer; end;",
       "classes:\n  class TC\n"
       "    fields:\n      private FA \"FA: Integer;\"\n      protected FB \"FB: Integer;\"\n      public FC \"FC: Integer;\"\n"
       "    methods:\n      protected P routine \"procedure P;\"\n"},
      // "Strict" as a name is a field.
      {"type TC = class Strict: Boolean; end;",
       "classes:\n  class TC\n    fields:\n      public Strict \"Strict: Boolean;\"\n"},
  }, WithDetails());
}

// Fields are listed by name, each with the visibility of the section it was declared in.
TEST(RealWorldCode, SectionsInsideAClassBody) {
  // In the first row, FKind after public's nested type section is public, FLast under protected is
  // protected, and class var FCount under private is private. TInner's FZ and Q give no members of
  // TC.
  ExpectInterfaces({
      // var and class var give fields; constants and nested types are read
      // over without items, and a visibility word ends their section.
      {"type TC = class\n"
       "  private\n"
       "    class var FCount: Integer;\n"
       "    var FX, FY: Integer;\n"
       "  public\n"
       "    const Max = 10; Min = -Max;\n"
       "    type\n"
       "      TKind = (kA, kB);\n"
       "      TInner = class FZ: Byte; procedure Q; end;\n"
       "      TRec = record A: Integer; end;\n"
       "    var FKind: TKind;\n"
       "  protected\n"
       "    FLast: TKind;\n"
       "  public\n"
       "    procedure P;\n"
       "end;",
       "classes:\n  class TC\n"
       "    fields:\n"
       "      private FCount \"FCount: Integer;\"\n"
       "      public FKind \"FKind: TKind;\"\n"
       "      protected FLast \"FLast: TKind;\"\n"
       "      private FX \"FX: Integer;\"\n"
       "      private FY \"FY: Integer;\"\n"
       "    methods:\n      public P routine \"procedure P;\"\n"},
      // A method ends a const or type section.
      {"type TC = class const A = 1; procedure P; type TX = Integer; function F: TX; end;",
       "classes:\n  class TC\n    methods:\n"
       "      public F routine \"function F: TX;\"\n      public P routine \"procedure P;\"\n"},
      // A nested class's members stay out of the outer class.
      {"type TOuter = class type TInner = class(TObject) FIn: Integer; end; var FOut: Integer; end;",
       "classes:\n  class TOuter\n    fields:\n      public FOut \"FOut: Integer;\"\n"},
          {"type TObj = object class var Count: Integer; end;",
       "classes:\n  object TObj\n    fields:\n      public Count \"Count: Integer;\"\n"},
  }, WithDetails());
}

// The static directive after a field's semicolon stays in that field's text, and the next field is
// still read. The range in the text is rejoined with blanks, as 1 .. 61.
TEST(RealWorldCode, StaticFieldModifierBelongsToItsField) {
  ExpectInterfaces({
      {"type TC = class Table: array [1..61] of Byte; static; Count: Integer; end;",
       "classes:\n  class TC\n    fields:\n"
       "      public Count \"Count: Integer;\"\n      public Table \"Table: array [1 .. 61] of Byte; static;\"\n"},
  }, WithDetails());
}

// Class constructor and class destructor are listed with their own kinds, constructor and
// destructor, while class operator and class function are routines. An operator's symbol is its
// name, and the blank between the symbol and the parenthesis is dropped from the text.
TEST(RealWorldCode, ClassMembersWithTheClassPrefix) {
  ExpectInterfaces({
      {"type TC = class "
       "class constructor Create; class destructor Destroy; "
       "class operator Add(const A, B: TC): TC; class operator Implicit(const S: string): TC; inline; "
       "class function Instance: TC; static; "
       "end;",
       "classes:\n  class TC\n    methods:\n"
       "      public Create constructor \"class constructor Create;\"\n"
       "      public Destroy destructor \"class destructor Destroy;\"\n"
       "      public Add routine \"class operator Add(const A, B: TC): TC;\"\n"
       "      public Implicit routine \"class operator Implicit(const S: string): TC; inline;\"\n"
       "      public Instance routine \"class function Instance: TC; static;\"\n"},
      // Free Pascal's operators inside a record helper or object.
      {"type TObj = object operator + (const A, B: TObj) R: TObj; end;",
       "classes:\n  object TObj\n    methods:\n      public + routine \"operator +(const A, B: TObj) R: TObj;\"\n"},
  }, WithDetails());
}

// The default directive after the accessor is dropped with it, so the text ends at the property
// type.
TEST(RealWorldCode, PropertyIndexListKeepsItsOwnSpacing) {
  // The index list joins its tokens with a blank only after "," and ":", as
  // for any accepted input; a parameter kind runs into its name.
  ExpectInterfaces({
      {"type TC = class property Values[const Name: string]: string read GetValue; default; end;",
       "classes:\n  class TC\n    properties:\n"
       "      public Values index=\"[constName: string]\" type=\"string\" \"property Values[constName: string]: string;\"\n"},
  }, WithDetails());
}

// A class property is listed as a plain property; the class word and the accessors leave its text.
TEST(RealWorldCode, ClassPropertyIsAProperty) {
  ExpectInterfaces({
      {"type TC = class class property Count: Integer read FCount write SetCount; end;",
       "classes:\n  class TC\n    properties:\n      public Count type=\"Integer\" \"property Count: Integer;\"\n"},
  }, WithDetails());
}

// Bracketed attributes are skipped wherever they stand: before a type in a type section, before
// fields, methods and properties, in a stack of several, and after var and const. None of them
// appears in a name or a text.
TEST(RealWorldCode, AttributesArePassedOver) {
  ExpectInterfaces({
      {"type\n"
       "  [ComponentPlatforms(pidWin32 or pidWin64)]\n"
       "  TC = class\n"
       "    [Weak] FOwner: TObject;\n"
       "    [TestCase('a', 'b')] [Ignore]\n"
       "    procedure Test(const A, B: string);\n"
       "    [Default(5)] property Size: Integer read FSize;\n"
       "  end;\n"
       "[Attr] procedure P;\n"
       "var [ThreadSafe] V: Integer;\n"
       "const [Ref] C = 1;",
       "constants:\n  C \"C = 1;\"\n"
       "variables:\n  V \"V: Integer;\"\n"
       "routines:\n  P routine \"procedure P;\"\n"
       "classes:\n  class TC\n"
       "    fields:\n      public FOwner \"FOwner: TObject;\"\n"
       "    methods:\n      public Test routine \"procedure Test(const A, B: string);\"\n"
       "    properties:\n      public Size type=\"Integer\" \"property Size: Integer;\"\n"},
  }, WithDetails());
}

// ---- Routines -----------------------------------------------------------------------

TEST(RealWorldCode, UnitLevelOperators) {
  // An operator's name is the symbol or word after operator: +, :=, =, ** and explicit. A result
  // name such as R or Res stays in the text.
  ExpectInterfaces({
      {"operator + (const A, B: TPoint) R: TPoint;",
       "routines:\n  + routine \"operator +(const A, B: TPoint) R: TPoint;\"\n"},
      {"operator := (const S: string) R: TPoint; inline; operator = (A, B: TPoint): Boolean;",
       "routines:\n  := routine \"operator :=(const S: string) R: TPoint; inline;\"\n"
       "  = routine \"operator =(A, B: TPoint): Boolean;\"\n"},
      {"operator ** (A, B: Double) Res: Double; operator explicit (A: Integer) B: TPoint;",
       "routines:\n  ** routine \"operator **(A, B: Double) Res: Double;\"\n"
       "  explicit routine \"operator explicit(A: Integer) B: TPoint;\"\n"},
      // Right after a type section "operator <" is no generic type named
      // operator.
      {"type TPoint = record X: Integer; end; operator < (const A, B: TPoint) R: Boolean;",
       "types:\n  TPoint \"TPoint = record X: Integer; end;\"\n"
       "routines:\n  < routine \"operator <(const A, B: TPoint) R: Boolean;\"\n"},
  }, WithDetails());
}

// Directives of both dialects stay verbatim in the routine text. This includes the bracketed list,
// external with a library and a name, and the number after syscall. An attribute between two
// methods is not part of R's text.
TEST(RealWorldCode, RoutineDirectivesOfBothDialects) {
  ExpectInterfaces({
      {"procedure P; [public, alias: 'FPC_P'];", "routines:\n  P routine \"procedure P; [public, alias: 'FPC_P'];\"\n"},
      {"function F(X: Integer): Integer; cdecl; external name 'f';",
       "routines:\n  F routine \"function F(X: Integer): Integer; cdecl; external name 'f';\"\n"},
      {"function G: Integer; cdecl; external libc name 'g'; procedure H; external;",
       "routines:\n  G routine \"function G: Integer; cdecl; external libc name 'g';\"\n"
       "  H routine \"procedure H; external;\"\n"},
      {"function Sqr2(X: Double): Double; inline;", "routines:\n  Sqr2 routine \"function Sqr2(X: Double): Double; inline;\"\n"},
      {"procedure D; deprecated 'use E';", "routines:\n  D routine \"procedure D; deprecated 'use E';\"\n"},
      {"procedure X; experimental; procedure U; unimplemented;",
       "routines:\n  U routine \"procedure U; unimplemented;\"\n  X routine \"procedure X; experimental;\"\n"},
      {"procedure S; syscall 42; procedure N; noreturn; procedure I; iocheck;",
       "routines:\n  I routine \"procedure I; iocheck;\"\n  N routine \"procedure N; noreturn;\"\n"
       "  S routine \"procedure S; syscall 42;\"\n"},
      {"type TC = class procedure P; virtual; final; procedure Q; [Attr] procedure R; end;",
       "classes:\n  class TC\n    methods:\n"
       "      public P routine \"procedure P; virtual; final;\"\n"
       "      public Q routine \"procedure Q;\"\n"
       "      public R routine \"procedure R;\"\n"},
  }, WithDetails());
}

// ---- Procedural types, generic methods and hints ------------------------------------

TEST(RealWorldCode, ProceduralTypesKeepEveryDirectiveWhereverTheyStand) {
  // A directive after a procedural type's semicolon belongs to that type, and the declaration
  // after it still becomes its own item. This holds in types, fields, variables, typed constants
  // and records. An unknown word such as extdecl is taken as a directive too, while a word
  // followed by a colon names a field.
  ExpectInterfaces({
      {"type TCallback = procedure(Code: Integer); stdcall; TNext = Integer;",
       "types:\n  TCallback \"TCallback = procedure(Code: Integer); stdcall;\"\n  TNext \"TNext = Integer;\"\n"},
      {"type TCb = procedure(P: Pointer); cdecl; varargs; TM = procedure(Sender: TObject) of object; stdcall; "
       "TN = function: Integer is nested; register; TRef = reference to function(const S: string): Integer; stdcall;",
       "types:\n  TCb \"TCb = procedure(P: Pointer); cdecl; varargs;\"\n"
       "  TM \"TM = procedure(Sender: TObject)of object; stdcall;\"\n"
       "  TN \"TN = function: Integer is nested; register;\"\n"
       "  TRef \"TRef = reference to function(const S: string): Integer; stdcall;\"\n"},
      // Fields: the directives are no members, and the members after them stay.
      {"type TLib = class\n"
       "  Open: function(Name: PChar): Integer; cdecl;\n"
       "  Log: procedure(Fmt: PChar); cdecl; varargs;\n"
       "  FOnX: procedure of object; stdcall;\n"
       "  Free: procedure(P: Pointer); extdecl;\n"
       "  procedure Close; virtual;\n"
       "  property Handle: Integer read FHandle;\n"
       "end;",
       "classes:\n  class TLib\n    fields:\n"
       "      public FOnX \"FOnX: procedure of object; stdcall;\"\n"
       "      public Free \"Free: procedure(P: Pointer); extdecl;\"\n"
       "      public Log \"Log: procedure(Fmt: PChar); cdecl; varargs;\"\n"
       "      public Open \"Open: function(Name: PChar): Integer; cdecl;\"\n"
       "    methods:\n      public Close routine \"procedure Close; virtual;\"\n"
       "    properties:\n      public Handle type=\"Integer\" \"property Handle: Integer;\"\n"},
      {"var Open: function(Name: PChar): Integer; cdecl; Hook: procedure; cdecl; external 'lib' name 'hook'; "
       "Count: Integer; Init: procedure(A: Integer); stdcall = nil;",
       "variables:\n  Count \"Count: Integer;\"\n  Hook \"Hook: procedure; cdecl; external 'lib' name 'hook';\"\n"
       "  Init \"Init: procedure(A: Integer); stdcall = nil;\"\n"
       "  Open \"Open: function(Name: PChar): Integer; cdecl;\"\n"},
      {"const Handler: procedure(Code: Integer); cdecl = nil; Next = 1;",
       "constants:\n  Handler \"Handler: procedure(Code: Integer); cdecl = nil;\"\n  Next \"Next = 1;\"\n"},
      // Nested in records, inside a class or not.
      {"type TVTable = record Open: function(Name: PChar): Integer; cdecl; Close: procedure; stdcall; end; "
       "TC = class FTable: record Open: procedure; cdecl; end; FNext: Integer; end;",
       "types:\n  TVTable \"TVTable = record Open: function(Name: PChar): Integer; cdecl; Close: procedure; stdcall; end;\"\n"
       "classes:\n  class TC\n    fields:\n"
       "      public FNext \"FNext: Integer;\"\n      public FTable \"FTable: record Open: procedure; cdecl; end;\"\n"},
      // A directive word followed by ":" names the next field.
      {"type TC = class F: procedure; cdecl: Integer; end;",
       "classes:\n  class TC\n    fields:\n      public cdecl \"cdecl: Integer;\"\n      public F \"F: procedure;\"\n"},
      // What follows a procedural type without being its directive.
      {"var A, B: procedure(X: Integer); stdcall; C: Integer; type TP = procedure; [Attr] TQ = Integer; "
       "TR = function: Integer; TS<T> = class end;",
       "types:\n  TP \"TP = procedure;\"\n  TQ \"TQ = Integer;\"\n  TR \"TR = function: Integer;\"\n"
       "variables:\n  A \"A: procedure(X: Integer); stdcall;\"\n  B \"B: procedure(X: Integer); stdcall;\"\n"
       "  C \"C: Integer;\"\n"
       "classes:\n  class TS\ndetails:\n  TS params=\"<T>\"\n"},
      {"type TC = class F: procedure; private G: procedure; cdecl; public H: Integer; K: procedure; cdecl end;",
       "classes:\n  class TC\n    fields:\n      public F \"F: procedure;\"\n      private G \"G: procedure; cdecl;\"\n"
       "      public H \"H: Integer;\"\n      public K \"K: procedure; cdecl;\"\n"},
  }, WithDetails());
}

// Type parameter lists may use semicolons, constraint lists and nested brackets such as
// IComparable<T>>. The method is still read whole and its directives are kept. Inside a record's
// whole text the same header is rejoined with blanks around the angle brackets.
TEST(RealWorldCode, GenericMethodsWithAnyTypeParameterList) {
  ExpectInterfaces({
      {"type TContainer = class\n"
       "  procedure Reg<TIntf: IInterface; TImpl: class>(const Name: string); overload; virtual;\n"
       "  function Make<T: class, constructor; U: record>(A: U): T;\n"
       "  procedure Sort<T: IComparable<T>>(var A: array of T);\n"
       "  procedure Last;\n"
       "end;",
       "classes:\n  class TContainer\n    methods:\n"
       "      public Last routine \"procedure Last;\"\n"
       "      public Make routine \"function Make<T: class, constructor; U: record>(A: U): T;\"\n"
       "      public Reg routine \"procedure Reg<TIntf: IInterface; TImpl: class>(const Name: string); overload; virtual;\"\n"
       "      public Sort routine \"procedure Sort<T: IComparable<T>>(var A: array of T);\"\n"},
      // A "record" constraint inside a record opens no record.
      {"type TR = record procedure Store<T: record>(const V: T); function Get<K; V: class>: V; end; TNext = Integer;",
       "types:\n  TNext \"TNext = Integer;\"\n"
       "  TR \"TR = record procedure Store < T: record >(const V: T); function Get < K; V: class >: V; end;\"\n"},
      // A "<" that compares opens no type parameter list.
      {"type TR = record B: array[0..Ord(X < Y)] of Integer; C: record X: Integer; end; end; TNext = Integer;",
       "types:\n  TNext \"TNext = Integer;\"\n"
       "  TR \"TR = record B: array [0 .. Ord(X < Y)] of Integer; C: record X: Integer; end; end;\"\n"},
      {"type TH = class helper for TObject function Cast<T: IInterface>: T; procedure Each<T; U>(const A: T; const B: U); end; "
       "IReg = interface procedure Add<T: IInterface; U: T>; end;",
       "classes:\n  interface IReg\n    methods:\n      public Add routine \"procedure Add<T: IInterface; U: T>;\"\n"
       "  class TH\n    methods:\n"
       "      public Cast routine \"function Cast<T: IInterface>: T;\"\n"
       "      public Each routine \"procedure Each<T; U>(const A: T; const B: U);\"\n"
       "details:\n  TH kind=\"class helper\" for=\"TObject\"\n"},
      {"procedure Reg<TIntf: IInterface; TImpl: class>(const A: Integer); "
       "function Pick<T: record; U: class, constructor>(const A: T): U; overload; "
       "generic procedure Swap<A; B: class>(X: A);",
       "routines:\n"
       "  Pick routine \"function Pick<T: record; U: class, constructor>(const A: T): U; overload;\"\n"
       "  Reg routine \"procedure Reg<TIntf: IInterface; TImpl: class>(const A: Integer);\"\n"
       "  Swap routine \"generic procedure Swap<A; B: class>(X: A);\"\n"},
  }, WithDetails());
}

// Hints such as deprecated, platform, library and experimental stay after the other directives, in
// source order. Deprecated keeps its message.
TEST(RealWorldCode, HintsStayAfterOtherRoutineDirectives) {
  ExpectInterfaces({
      {"procedure A; deprecated 'use B'; procedure B; overload; deprecated 'use C'; procedure C; overload; platform; "
       "procedure D; cdecl; library; procedure E; inline; experimental; procedure F; stdcall; deprecated;",
       "routines:\n"
       "  A routine \"procedure A; deprecated 'use B';\"\n"
       "  B routine \"procedure B; overload; deprecated 'use C';\"\n"
       "  C routine \"procedure C; overload; platform;\"\n"
       "  D routine \"procedure D; cdecl; library;\"\n"
       "  E routine \"procedure E; inline; experimental;\"\n"
       "  F routine \"procedure F; stdcall; deprecated;\"\n"},
      {"type TC = class procedure B; overload; deprecated 'use C'; procedure C; virtual; abstract; experimental; "
       "procedure L; virtual; library; function D: Integer; deprecated; end;",
       "classes:\n  class TC\n    methods:\n"
       "      public B routine \"procedure B; overload; deprecated 'use C';\"\n"
       "      public C routine \"procedure C; virtual; abstract; experimental;\"\n"
       "      public D routine \"function D: Integer; deprecated;\"\n"
       "      public L routine \"procedure L; virtual; library;\"\n"},
  }, WithDetails());
}

// IFoo.Get = GetFoo maps an interface method to an implementing one. Such clauses, also with a
// specialized interface, make no methods, so only GetFoo is listed.
TEST(RealWorldCode, MethodResolutionClausesAreNoMembers) {
  ExpectInterfaces({
      {"type TC = class(TInterfacedObject, IFoo, IBar<Integer>) function IFoo.Get = GetFoo; procedure IFoo.Put = PutFoo; "
       "function IBar<Integer>.Get = GetFoo; function GetFoo: Integer; end;",
       "classes:\n  class TC(TInterfacedObject, IFoo, IBar<Integer>)\n    methods:\n      public GetFoo routine \"function GetFoo: Integer;\"\n"},
  }, WithDetails());
}

// ---- Types ----------------------------------------------------------------------------

TEST(RealWorldCode, ProceduralAndAliasTypes) {
  // In type texts a dotted name is rejoined as Sys . Integer, and is nested follows the closing
  // parenthesis with no blank. A generic reference type keeps <T> both in its text and in its
  // details.
  ExpectInterfaces({
      {"type TProc = reference to procedure(A: Integer); TFunc<T> = reference to function: T;",
       "types:\n  TFunc \"TFunc<T> = reference to function: T;\"\n"
       "  TProc \"TProc = reference to procedure(A: Integer);\"\n"
       "details:\n  TFunc params=\"<T>\"\n"},
      {"type TM = procedure of object; TN = procedure(X: Integer) is nested;",
       "types:\n  TM \"TM = procedure of object;\"\n  TN \"TN = procedure(X: Integer)is nested;\"\n"},
      {"type TCb = procedure(P: Pointer); cdecl; TInt = type Integer; TAlias = Sys.Integer;",
       "types:\n  TAlias \"TAlias = Sys . Integer;\"\n  TCb \"TCb = procedure(P: Pointer); cdecl;\"\n  TInt \"TInt = type Integer;\"\n"},
  }, WithDetails());
}

// A record, bitpacked or advanced, is one type item with its whole text. Its methods, properties,
// operators, variant parts and nested sections are not listed apart. A variant label is rejoined
// as 0:(I: Integer).
TEST(RealWorldCode, RecordsStayPlainTypesWithTheirWholeText) {
  ExpectInterfaces({
      {"type TB = bitpacked record A: 0..1; B: 0..7; end;",
       "types:\n  TB \"TB = bitpacked record A: 0 .. 1; B: 0 .. 7; end;\"\n"},
      {"type TR = record private FX: Integer; public procedure Clear; property X: Integer read FX; "
       "class operator Add(const A, B: TR): TR; case Kind: Byte of 0: (I: Integer); 1: (B: Byte); end;",
       "types:\n  TR \"TR = record private FX: Integer; public procedure Clear; property X: Integer read FX; "
       "class operator Add(const A, B: TR): TR; case Kind: Byte of 0:(I: Integer); 1:(B: Byte); end;\"\n"},
      {"type TR = record const Size = 4; type TInner = record A: Byte; end; var F: TInner; end;",
       "types:\n  TR \"TR = record const Size = 4; type TInner = record A: Byte; end; var F: TInner; end;\"\n"},
  }, WithDetails());
}

// Ranges and pointers are rejoined token by token: .. and ^ get blanks, while an opening
// parenthesis after .. or an operator word after ) gets none, as 0 ..(Max - 1) and
// High(Integer)div 2. A pointer may name a record or class declared later in the same section.
TEST(RealWorldCode, SetsSubrangesArraysAndPointers) {
  ExpectInterfaces({
      {"type TSet = set of 0..(Max - 1); TChars = set of 'a'..'z';",
       "types:\n  TChars \"TChars = set of 'a' .. 'z';\"\n  TSet \"TSet = set of 0 ..(Max - 1);\"\n"},
      {"type TRange = Low(Integer) + 1..High(Integer) div 2;",
       "types:\n  TRange \"TRange = Low(Integer)+ 1 .. High(Integer)div 2;\"\n"},
      {"procedure Fmt(const S: string; const Args: array of const); function Sum(A: array of Integer): Integer;",
       "routines:\n  Fmt routine \"procedure Fmt(const S: string; const Args: array of const );\"\n"
       "  Sum routine \"function Sum(A: array of Integer): Integer;\"\n"},
      // A pointer to a type declared later in the same section.
      {"type PNode = ^TNode; TNode = record Next: PNode; end; PPChar = ^PChar;",
       "types:\n  PNode \"PNode = ^ TNode;\"\n  PPChar \"PPChar = ^ PChar;\"\n  TNode \"TNode = record Next: PNode; end;\"\n"},
      {"type PFoo = ^TFoo; TFoo = class FNext: PFoo; end;",
       "types:\n  PFoo \"PFoo = ^ TFoo;\"\nclasses:\n  class TFoo\n    fields:\n      public FNext \"FNext: PFoo;\"\n"},
  }, WithDetails());
}

// ---- Variables and constants ---------------------------------------------------------

TEST(RealWorldCode, VariableDirectives) {
  // With no semicolon before public or export, as in the last row, the directive joins the
  // declaration text and the type stays, as D: Integer public name '_D';.
  ExpectInterfaces({
      {"var A: Integer absolute B;", "variables:\n  A \"A: Integer absolute B;\"\n"},
      // Words outside the standard directives keep the type and every part.
      {"var C: Integer; cvar; external; F: LongInt; cvar; public;",
       "variables:\n  C \"C: Integer; cvar; external;\"\n  F \"F: LongInt; cvar; public;\"\n"},
      {"var errno: cint; cvar; external 'c' name 'errno';",
       "variables:\n  errno \"errno: cint; cvar; external 'c' name 'errno';\"\n"},
      // After standard directive words alone the last part stands.
      {"var D: Integer; public name '_D'; E: Integer; export name 'e';",
       "variables:\n  D \"D: public name '_D';\"\n  E \"E: export name 'e';\"\n"},
      {"var D: Integer public name '_D'; E: Integer = 5 export;",
       "variables:\n  D \"D: Integer public name '_D';\"\n  E \"E: Integer = 5 export;\"\n"},
  }, WithDetails());
}

// Typed constant values may nest parentheses and records; the rows go three levels deep. The text
// joins = to an opening parenthesis and ) to a following operator, as =(X: 1; Y:(2 + 3)* 4).
// Constants are listed by name, so N comes before Names.
TEST(RealWorldCode, TypedConstantsWithNestedParenthesesAndRecords) {
  ExpectInterfaces({
      {"const P: TPoint = (X: 1; Y: (2 + 3) * 4);", "constants:\n  P \"P: TPoint =(X: 1; Y:(2 + 3)* 4);\"\n"},
      {"const R: array[0..1] of TRec = ((A: 1; B: (C: 2; D: 'x')), (A: 3; B: (C: 4; D: 'y')));",
       "constants:\n  R \"R: array [0 .. 1] of TRec =((A: 1; B:(C: 2; D: 'x')),(A: 3; B:(C: 4; D: 'y')));\"\n"},
      {"const Names: array[TKind] of string = ('a', 'b'); N = ((1));",
       "constants:\n  N \"N =((1));\"\n  Names \"Names: array [TKind] of string =('a', 'b');\"\n"},
      {"const S: TSet = []; Z: Pointer = nil; V: Integer = 1 shl 4;",
       "constants:\n  S \"S: TSet = [];\"\n  V \"V: Integer = 1 shl 4;\"\n  Z \"Z: Pointer = nil;\"\n"},
  }, WithDetails());
}

// ---- Compiler directives -------------------------------------------------------------

TEST(RealWorldCode, IfAndElseIfEvaluateExpressions) {
  // One conditional-compilation case: the fragment, the symbols defined for it, and the constants
  // it must leave.
  struct DirectiveRow {
    // The fragment is placed between a unit header with interface and the implementation keyword.
    const char* source;
    // The symbols in force for the row. An entry of the form NAME=VALUE also gives the symbol a
    // value.
    TConditionalSymbols defines;
    // The texts of all surviving constants, joined without a separator.
    const char* expected;
  };
  // Symbol names and the words defined, and, not match regardless of case. Defined(fpc) is true
  // when FPC is given, and defined(Windows) is true when WINDOWS is. In the row with declared(Y)
  // no branch is taken, so only B = 0 remains.
  const DirectiveRow rows[] = {
      {"{$IF defined(FPC)} const A = 1; {$ELSE} const A = 2; {$ENDIF}", {"FPC"}, "A = 1;"},
      {"{$IF defined(FPC)} const A = 1; {$ELSE} const A = 2; {$ENDIF}", {}, "A = 2;"},
      {"{$IF Defined(fpc) AND NOT Defined(Windows)} const A = 1; {$ELSE} const A = 2; {$IFEND}", {"FPC"}, "A = 1;"},
      {"{$IF defined(FPC) and not defined(Windows)} const A = 1; {$ELSE} const A = 2; {$IFEND}", {"FPC", "WINDOWS"},
       "A = 2;"},
      {"{$IF (defined(A) or defined(B)) and (not defined(C))} const A = 1; {$ELSE} const A = 2; {$ENDIF}", {"B"},
       "A = 1;"},
      {"{$IF (defined(A) or defined(B)) and (not defined(C))} const A = 1; {$ELSE} const A = 2; {$ENDIF}", {"B", "C"},
       "A = 2;"},
      // declared() knows no declarations: false.
      {"{$IF declared(TObject)} const A = 1; {$ELSE} const A = 2; {$ENDIF}", {}, "A = 2;"},
      {"{$IF not declared(TObject)} const A = 1; {$ELSE} const A = 2; {$ENDIF}", {}, "A = 1;"},
      // $ELSEIF takes the first true branch; later ones are passed over.
      {"{$IF defined(X)} const A = 1; {$ELSEIF defined(Y)} const A = 2; {$ELSEIF defined(Z)} const A = 3; "
       "{$ELSE} const A = 4; {$ENDIF}",
       {"Y", "Z"}, "A = 2;"},
      {"{$IF defined(X)} const A = 1; {$ELSEIF defined(Y)} const A = 2; {$ELSE} const A = 4; {$IFEND}", {}, "A = 4;"},
      {"{$IF defined(X)} const A = 1; {$ELSEIF declared(Y)} const A = 2; {$ENDIF} const B = 0;", {}, "B = 0;"},
      // Version symbols have the values of Free Pascal 3.2.2 and a current Delphi.
      {"{$IF FPC_FULLVERSION >= 30200} const A = 1; {$ELSE} const A = 2; {$ENDIF}", {}, "A = 1;"},
      {"{$IF FPC_FULLVERSION > 30202} const A = 1; {$ELSE} const A = 2; {$ENDIF}", {}, "A = 2;"},
      {"{$IF CompilerVersion >= 24.0} const A = 1; {$ELSE} const A = 2; {$IFEND}", {}, "A = 1;"},
      {"{$IF RTLVersion < 20} const A = 1; {$ELSE} const A = 2; {$IFEND}", {}, "A = 2;"},
      {"{$IF defined(DCC) and (CompilerVersion >= 23)} const A = 1; {$ELSE} const A = 2; {$IFEND}", {}, "A = 2;"},
      // A NAME=VALUE symbol, as a -D switch gives it, overrides the default.
      {"{$IF FPC_FULLVERSION >= 30200} const A = 1; {$ELSE} const A = 2; {$ENDIF}", {"FPC_FULLVERSION=30000"}, "A = 2;"},
      {"{$IF CompilerVersion < 20} const A = 1; {$ELSE} const A = 2; {$ENDIF}", {"COMPILERVERSION=18.5"}, "A = 1;"},
      // Nested blocks keep their own branch.
      {"{$IF defined(A)} {$IFDEF NOPE} const X = 0; {$ENDIF} const A = 1; {$ELSE} const A = 2; {$ENDIF}", {"A"},
       "A = 1;"},
      {"{$IFDEF NOPE} {$IF defined(A)} const X = 0; {$ELSE} const X = 1; {$IFEND} {$ELSE} const A = 2; {$ENDIF}", {"A"},
       "A = 2;"},
  };
  // The version rows need a default FPC_FULLVERSION of at least 30200 and at most 30202, a
  // CompilerVersion of at least 24 and an RTLVersion of at least 20. DCC is not defined by
  // default.
  for (const DirectiveRow& row : rows) {
    // A fresh Parsing per row, so only that row's symbols are defined. No details hook is set,
    // since only constant texts are compared.
    Parsing parsing;
    parsing.defines = row.defines;
    std::unique_ptr<TFile> unit;
    // A parse that throws fails only this row, reported with its source, and the loop goes on to
    // the next row.
    try {
      // The fragment is wrapped in a minimal unit; the blanks keep it apart from interface and
      // implementation.
      unit = parsing.Parse(std::string("unit T; interface ") + row.source + " implementation");
    } catch (const std::exception& e) {
      // ADD_FAILURE is non-fatal, unlike the ASSERTs below.
      ADD_FAILURE() << row.source << ": " << e.what();
      continue;
    }
    // An ASSERT ends the whole test, so the later rows go unchecked after a null unit.
    ASSERT_TRUE(unit);
    // Every row keeps at least one constant in the chosen branch, so a missing constants list
    // means the branches were taken wrongly.
    ASSERT_TRUE(unit->Constants) << row.source;
    std::string texts;
    // Joining without a separator makes two kept branches visible: both A constants would give A =
    // 1;A = 2;, which matches no row.
    for (const TItem& item : *unit->Constants) texts += item.FullDeclaration;
    EXPECT_EQ(texts, row.expected) << "source: " << row.source;
  }
}

// Mode and switch directives are read over and leave the declarations unchanged. A macro defined
// with := makes its name defined and gives it a value that $IF uses. $UNDEF takes both away, so
// LEVEL > 3 is false after it.
TEST(RealWorldCode, ModeSwitchesAndMacros) {
  ExpectInterfaces({
      {"{$mode objfpc}{$H+}{$modeswitch advancedrecords}{$MODESWITCH typehelpers on}{$J-}{$PACKRECORDS C} const A = 1;",
       "constants:\n  A \"A = 1;\"\n"},
      {"{$mode delphi}{$POINTERMATH ON}{$SCOPEDENUMS ON}{$I+}{$R-} const A = 1;", "constants:\n  A \"A = 1;\"\n"},
      // A macro defines its name, and its value counts in conditions.
      {"{$macro on}{$define EXTDECL := cdecl}{$IFDEF EXTDECL} const A = 1; {$ENDIF}", "constants:\n  A \"A = 1;\"\n"},
      {"{$macro on}{$define LEVEL := 5}{$IF LEVEL > 3} const A = 1; {$ELSE} const A = 2; {$ENDIF}",
       "constants:\n  A \"A = 1;\"\n"},
      {"{$macro on}{$define LEVEL := 5}{$UNDEF LEVEL}{$IF LEVEL > 3} const A = 1; {$ELSE} const A = 2; {$ENDIF}",
       "constants:\n  A \"A = 2;\"\n"},
      // Calling-convention macros after a routine are taken as directives.
      {"{$macro on}{$define extdecl := cdecl} procedure P; extdecl; function F: Integer; extdecl;",
       "routines:\n  F routine \"function F: Integer; extdecl;\"\n  P routine \"procedure P; extdecl;\"\n"},
      // Compiler information in place of an include file inserts nothing.
      {"const Built = {$I %DATE%}; Version = 'v' + {$INCLUDE %FPCVERSION%};",
       "constants:\n  Built \"Built =;\"\n  Version \"Version = 'v' +;\"\n"},
  }, WithDetails());
}

// ---- Identifiers -------------------------------------------------------------------------

TEST(RealWorldCode, EscapedReservedWordsAndUnicodeNames) {
  // An & before a reserved word makes it a name, and the & is left out of both the name and the
  // text. Names with letters beyond ASCII are read whole, in classes, variables and constants.
  ExpectInterfaces({
      {"type TC = class &Type: Integer; procedure &Begin; property &End: Integer read FEnd; end; var &Label: Integer;",
       "variables:\n  Label \"Label: Integer;\"\n"
       "classes:\n  class TC\n"
       "    fields:\n      public Type \"Type: Integer;\"\n"
       "    methods:\n      public Begin routine \"procedure Begin;\"\n"
       "    properties:\n      public End type=\"Integer\" \"property End: Integer;\"\n"},
      {"type TÄpfel = class Größe: Integer; function Länge: Double; end; var Ñame: string; const Μέγιστο = 10;",
       "constants:\n  Μέγιστο \"Μέγιστο = 10;\"\n"
       "variables:\n  Ñame \"Ñame: string;\"\n"
       "classes:\n  class TÄpfel\n"
       "    fields:\n      public Größe \"Größe: Integer;\"\n"
       "    methods:\n      public Länge routine \"function Länge: Double;\"\n"},
  }, WithDetails());
}

// Package, On, At and Out are read as names for fields, properties, variables, constants and
// methods.
TEST(RealWorldCode, ReservedWordsThatAreNamesOutsideStatements) {
  ExpectInterfaces({
      {"type TC = class Package: string; On: Boolean; At: Integer; Out: Text; end;",
       "classes:\n  class TC\n    fields:\n"
       "      public At \"At: Integer;\"\n      public On \"On: Boolean;\"\n"
       "      public Out \"Out: Text;\"\n      public Package \"Package: string;\"\n"},
      {"type TC = class property Package: TPackage read FPackage; property On: Boolean read FOn; "
       "property At: Integer read FAt; property Out: TStream read FOut; end;",
       "classes:\n  class TC\n    properties:\n"
       "      public At type=\"Integer\" \"property At: Integer;\"\n"
       "      public On type=\"Boolean\" \"property On: Boolean;\"\n"
       "      public Out type=\"TStream\" \"property Out: TStream;\"\n"
       "      public Package type=\"TPackage\" \"property Package: TPackage;\"\n"},
      {"var Package, At: Integer; Out: Text; const On = 1;",
       "constants:\n  On \"On = 1;\"\nvariables:\n"
       "  At \"At: Integer;\"\n  Out \"Out: Text;\"\n  Package \"Package: Integer;\"\n"},
      {"type TC = class procedure At(X: Integer); function Out: Integer; end;",
       "classes:\n  class TC\n    methods:\n"
       "      public At routine \"procedure At(X: Integer);\"\n      public Out routine \"function Out: Integer;\"\n"},
  }, WithDetails());
}

// ---- Hints, short forms and unit-level properties ------------------------------------------

TEST(RealWorldCode, UnitHintsAreNotPartOfTheName) {
  // Each row pairs a whole unit with its Describe output. That output starts with the unit line,
  // and in the last row this line carries the comment before the unit with its braces taken off.
  const Row rows[] = {
      {"unit X deprecated 'use Y'; interface const A = 1; implementation", "unit X\nconstants:\n  A \"A = 1;\"\n"},
      {"unit X platform; interface implementation", "unit X\n"},
      {"unit X.Y experimental; interface implementation", "unit X.Y\n"},
      {"{* doc } unit X deprecated; interface implementation", "unit X comment=\"* doc \"\n"},
  };
  for (const Row& row : rows) {
    Parsing parsing = WithDetails();
    // Unlike the tables above, Describe gets the complete source, unit header included.
    EXPECT_EQ(parsing.Describe(row.source), row.expected) << "source: " << row.source;
  }
}

// After a field's semicolon a hint leaves the text, while a hint before the semicolon stays, as
// FB: Integer platform;. A method keeps its hint, and a property loses it along with its
// accessors. A class ending in end deprecated is still listed, and constant and type hints stay in
// their texts.
TEST(RealWorldCode, HintsAfterMembersAndDeclarations) {
  ExpectInterfaces({
      {"type TC = class FA: Integer; deprecated; procedure P; experimental; "
       "property Q: Integer read FA; deprecated 'use R'; FB: Integer platform; end;",
       "classes:\n  class TC\n"
       "    fields:\n      public FA \"FA: Integer;\"\n      public FB \"FB: Integer platform;\"\n"
       "    methods:\n      public P routine \"procedure P; experimental;\"\n"
       "    properties:\n      public Q type=\"Integer\" \"property Q: Integer;\"\n"},
      {"type TOld = class end deprecated; TNew = class end experimental 'soon';",
       "classes:\n  class TNew\n  class TOld\n"},
      {"const Old = 1 deprecated 'use New'; type TOld = Integer deprecated;",
       "constants:\n  Old \"Old = 1 deprecated 'use New';\"\ntypes:\n  TOld \"TOld = Integer deprecated;\"\n"},
  }, WithDetails());
}

// A field right before end may lack its semicolon; its text still ends with one. This also holds
// after a nested record, as FR: record A: Integer; end;.
TEST(RealWorldCode, LastFieldMayOmitItsSemicolon) {
  ExpectInterfaces({
      {"type TC = class FA: Integer; FB: Integer end; TD = class private FX: array[0..1] of Byte end;",
       "classes:\n  class TC\n    fields:\n      public FA \"FA: Integer;\"\n      public FB \"FB: Integer;\"\n"
       "  class TD\n    fields:\n      private FX \"FX: array [0 .. 1] of Byte;\"\n"},
      {"type TC = class FR: record A: Integer; end end;",
       "classes:\n  class TC\n    fields:\n      public FR \"FR: record A: Integer; end;\"\n"},
  }, WithDetails());
}

// A unit-level property is listed under variables, with the property word kept and the accessors
// dropped. The var section after it is still read.
TEST(RealWorldCode, UnitLevelPropertiesAreDocumentedAsVariables) {
  ExpectInterfaces({
      {"property Count: Integer read GetCount write SetCount; var V: Integer;",
       "variables:\n  Count \"property Count: Integer;\"\n  V \"V: Integer;\"\n"},
  }, WithDetails());
}

// One property word may head several entries, each listed as its own property under variables.
TEST(RealWorldCode, UnitLevelPropertySectionWithSeveralEntries) {
  ExpectInterfaces({
      {"property\n  NullBCD: TBCD read GetNull;\n  OneBCD: TBCD read GetOne;\nvar V: Integer;",
       "variables:\n  NullBCD \"property NullBCD: TBCD;\"\n  OneBCD \"property OneBCD: TBCD;\"\n  V \"V: Integer;\"\n"},
  }, WithDetails());
}

// ---- Malformed units still fail ----------------------------------------------------------

TEST(RealWorldCode, MalformedUnitsFailWithTheKnownMessages) {
  // Each message names Test.pas, then a CR LF, At: and the source from where reading stopped. An
  // empty rest means reading ran to the end of the input. A rest such as " end; implementation"
  // starts with the blank before end. The two literal rows carry no At part: 18446744073709551616
  // is one more than the largest unsigned 64-bit value, and the hex literal is the same number.
  const Row rows[] = {
      {"unit A; interface type TFoo<T = class end; implementation", "Test.pas: Unexpected end of file.\r\nAt: "},
      {"unit A; interface type T<X> = class(TBase<X>) FX: Integer", "Test.pas: Unknown construct encountered.\r\nAt: "},
      {"unit A; interface type T = class helper for end; implementation",
       "Test.pas: Syntax error: identifier expected\r\nAt:  end; implementation"},
      {"unit A; interface type T = record helper for TPoint procedure P; begin end; implementation",
       "Test.pas: Declaration expected\r\nAt:  begin end; implementation"},
      {"unit A; interface type T = class strict begin end; implementation",
       "Test.pas: Declaration expected\r\nAt:  begin end; implementation"},
      {"unit A; interface type T = class sealed(TObject) FX: Integer; end implementation",
       "Test.pas: Syntax error: ; expected.\r\nAt:  implementation"},
      {"unit A; interface type T = class helper for TObject procedure P", "Test.pas: Declaration expected\r\nAt: "},
      {"unit A; interface operator; implementation", "Test.pas: Syntax error: identifier expected\r\nAt: ; implementation"},
      {"unit A; interface operator + (A, B: T) R: T", "Test.pas: Unknown construct encountered.\r\nAt: "},
      {"unit A; interface generic; implementation", "Test.pas: Unknown construct encountered.\r\nAt:  generic; implementation"},
      {"unit A; interface procedure P; [public, alias: 'x'", "Test.pas: Unknown construct encountered.\r\nAt: "},
      {"unit A; interface [Weak", "Test.pas: Unknown construct encountered.\r\nAt: "},
      {"unit A; interface type T = reference to procedure(A: Integer) implementation",
       "Test.pas: Could not skip rest of declaration\r\nAt: "},
      {"unit A; interface var V: Integer; cvar", "Test.pas: Syntax error: identifier expected\r\nAt: "},
      {"unit A; interface var V: Integer; cvar; external", "Test.pas: Could not skip constant declaration\r\nAt: "},
      {"unit A; interface const C: TPoint = (X: 1; Y: (2); implementation",
       "Test.pas: Could not skip declaration of constant C\r\nAt: "},
      {"unit A deprecated 5; interface implementation", "Test.pas: Syntax error: ; expected.\r\nAt:  5; interface implementation"},
      {"unit A; interface {$IF defined(X)} const A = 1; implementation", "Test.pas: Syntax error: {$ expected\r\nAt: "},
      {"unit A; interface {$IF defined(X)} const A = 1; {$ELSEIF defined(Y)} const A = 2; implementation",
       "Test.pas: Syntax error: {$ expected\r\nAt: "},
      // Literals beyond 64 bits still fail the unit.
      {"unit A; interface const Big = 18446744073709551616; implementation",
       "Test.pas: '18446744073709551616' is not a valid integer value"},
      {"unit A; interface const Mask = $10000000000000000; implementation",
       "Test.pas: '$10000000000000000' is not a valid integer value"},
  };
  for (const Row& row : rows) {
    // A fresh WithDetails per row. Each row compares a string, so Describe must give the failure
    // as text instead of throwing.
    Parsing parsing = WithDetails();
    // The expected description is the message after <error> and a blank.
    EXPECT_EQ(parsing.Describe(row.source), std::string("<error> ") + row.expected) << "source: " << row.source;
  }
}
