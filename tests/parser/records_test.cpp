// Records with methods, and helpers, read as the types they are (--records).
#include <gtest/gtest.h>

#include <string>

#include "support/parse_fixture.h"

namespace {

// What the outline does not show of a class-like type: its kind's words, the
// helper kind and the type a helper extends.
std::string RecordDetails(const TFile& unit) {
  // The table is indexed directly by HelperKind, so its order must follow the helper-kind values;
  // the expected outputs show "class", "record" and "type" for class, record and type helpers.
  static const char* const kHelperKinds[] = {"", "class", "record", "type"};
  std::string out;
  // A unit without class-like types yields an empty string, so no "details:" section appears in
  // its expected text.
  if (!unit.CIOs) return out;
  for (const TCIO& cio : *unit.CIOs) {
    // A type with neither kind words nor a helper kind adds no line, so a plain "class TC" shows
    // nothing here, while "class sealed" still does because its KindText is not empty.
    if (cio.KindText.empty() && cio.HelperKind == hkNone) continue;
    out += "  " + cio.Name.str();
    if (!cio.KindText.empty()) out += " kind=\"" + cio.KindText + "\"";
    // For example, "TC = class helper(TBase) for TStream" appends " helper=class for=TStream"
    // after its kind text.
    if (cio.HelperKind != hkNone) out += std::string(" helper=") + kHelperKinds[cio.HelperKind] + " for=" + cio.HelperFor;
    out += "\n";
  }
  // The header is added only when at least one line was written, so expectations for units without
  // such types need no "details:" section.
  return out.empty() ? out : "details:\n" + out;
}

// The settings used by most tests here: records read as class-like types, with RecordDetails
// appended to each outline.
Parsing WithRecords() {
  Parsing parsing;
  parsing.records = true;
  // The expected strings show this hook's output after the "classes:" section, as in the packed
  // record case that ends with "details:\n  TR kind=\"packed record\"".
  parsing.details = RecordDetails;
  return parsing;
}

}  // namespace

// Any member other than a field (method, constructor, property, class operator, class var, const,
// or a visibility section) turns the record into a "record" entry under "classes:". "strict
// private" is reported as private.
TEST(Records, ARecordThatDeclaresMoreThanFieldsIsATypeOfItsOwn) {
  // Each pair holds a source text and its expected outline, both read with the settings passed as
  // the last argument.
  ExpectInterfaces({
      {"type TR = record X: Integer; procedure Clear; end;",
       "classes:\n  record TR\n    fields:\n      public X \"X: Integer;\"\n"
       "    methods:\n      public Clear routine \"procedure Clear;\"\n"},
      {"type TR = record function Get: Integer; end;", "classes:\n  record TR\n    methods:\n      public Get routine \"function Get: Integer;\"\n"},
      {"type TR = record constructor Create(A: Integer); end;",
       "classes:\n  record TR\n    methods:\n      public Create constructor \"constructor Create(A: Integer);\"\n"},
      {"type TR = record property P: Integer read F; end;",
       "classes:\n  record TR\n    properties:\n      public P type=\"Integer\" \"property P: Integer;\"\n"},
      {"type TR = record class operator Add(const A, B: TR): TR; end;",
       "classes:\n  record TR\n    methods:\n      public Add routine \"class operator Add(const A, B: TR): TR;\"\n"},
      {"type TR = record private F: Integer; end;", "classes:\n  record TR\n    fields:\n      private F \"F: Integer;\"\n"},
      {"type TR = record strict private F: Integer; public G: Byte; end;",
       "classes:\n  record TR\n    fields:\n      private F \"F: Integer;\"\n      public G \"G: Byte;\"\n"},
      {"type TR = record class var Count: Integer; end;", "classes:\n  record TR\n    fields:\n      public Count \"Count: Integer;\"\n"},
      {"type TR = record const Size = 4; end;", "classes:\n  record TR\n    constants:\n      public Size \"Size = 4;\"\n"},
      {"type TR = packed record X: Byte; procedure P; end;",
       "classes:\n  record TR\n    fields:\n      public X \"X: Byte;\"\n    methods:\n      public P routine \"procedure P;\"\n"
       "details:\n  TR kind=\"packed record\"\n"},
      {"type TR = bitpacked record X: Byte; procedure P; end;",
       "classes:\n  record TR\n    fields:\n      public X \"X: Byte;\"\n    methods:\n      public P routine \"procedure P;\"\n"
       "details:\n  TR kind=\"bitpacked record\"\n"},
      // Generic records keep their parameters, in both compilers' spelling.
      {"type TPair<K, V> = record Key: K; Value: V; function Swap: TPair<V, K>; end;",
       "classes:\n  record TPair\n    fields:\n      public Key \"Key: K;\"\n      public Value \"Value: V;\"\n"
       "    methods:\n      public Swap routine \"function Swap: TPair<V, K>;\"\n"},
      {"type generic TBox<T> = record Value: T; procedure Clear; end;",
       "classes:\n  record TBox\n    fields:\n      public Value \"Value: T;\"\n    methods:\n      public Clear routine \"procedure Clear;\"\n"},
  }, WithRecords());
}

// A record with only fields stays under "types:" with its whole declaration text. That text is
// normalized: "procedure(Sender: TObject) of object" comes out as "procedure(Sender: TObject)of
// object" and "0: (A" as "0:(A".
TEST(Records, RecordsWithFieldsOnlyStayPlainTypes) {
  ExpectInterfaces({
      {"type TR = record X, Y: Integer; end;", "types:\n  TR \"TR = record X, Y: Integer; end;\"\n"},
      // Words that begin members elsewhere are field names here.
      {"type TR = record Private: Boolean; Operator, Generic: Integer; end;",
       "types:\n  TR \"TR = record Private: Boolean; Operator, Generic: Integer; end;\"\n"},
      // A procedural field, a record among the fields and a variant part
      // declare no method.
      {"type TR = record OnChange: procedure(Sender: TObject) of object; P: record X: Integer; end; end;",
       "types:\n  TR \"TR = record OnChange: procedure(Sender: TObject)of object; P: record X: Integer; end; end;\"\n"},
      {"type TR = record case Integer of 0: (A: Integer); 1: (B: record C: Byte; end); end;",
       "types:\n  TR \"TR = record case Integer of 0:(A: Integer); 1:(B: record C: Byte; end); end;\"\n"},
      {"type TR = record [Attr] X: Integer; end;", "types:\n  TR \"TR = record [Attr] X: Integer; end;\"\n"},
      {"type TR = record var X: Integer; end;", "types:\n  TR \"TR = record var X: Integer; end;\"\n"},
  }, WithRecords());
}

// These cases are parsed without WithRecords, so a record with methods stays a plain type. In a
// class, constants and nested types are dropped, and only P is listed.
TEST(Records, WithoutTheOptionEveryRecordIsAPlainTypeAndClassesKeepNoConstants) {
  // In the last case TN is listed before TR even though it is declared after it, so entries come
  // out in name order. The nested "packed class ... end" must close on its own for TN to be read
  // at all.
  ExpectInterfaces({
      {"type TR = record private F: Integer; public procedure Clear; property X: Integer read F; end;",
       "types:\n  TR \"TR = record private F: Integer; public procedure Clear; property X: Integer read F; end;\"\n"},
      {"type TC = class const Max = 10; type TKind = (kA, kB); procedure P; end;",
       "classes:\n  class TC\n    methods:\n      public P routine \"procedure P;\"\n"},
      // A class-like type nested in a record ends with its own "end"; a
      // class reference, a short class and a method of objects do not.
      {"type TC = class type TR = record type TD = class(TObject) procedure Run; end; TI = interface "
       "procedure X; end; TK = class of TObject; TS = class(TObject); var F: procedure of object; end; "
       "procedure P; end;",
       "classes:\n  class TC\n    methods:\n      public P routine \"procedure P;\"\n"},
      {"type TR = record type TD = packed class procedure Run; end; var X: Integer; end; TN = Integer;",
       "types:\n  TN \"TN = Integer;\"\n"
       "  TR \"TR = record type TD = packed class procedure Run; end; var X: Integer; end;\"\n"},
  });
}

// A "{*" comment attaches to the next member or type, and its text is kept without the braces,
// leading "*" included. The "types:" section comes before "classes:".
TEST(Records, MembersKeepTheirCommentsAndVisibility) {
  Parsing parsing = WithRecords();
  EXPECT_EQ(parsing.Interface("type\n"
                              "  {* A point. }\n"
                              "  TPoint = record\n"
                              "  private\n"
                              "    {* Horizontal. }\n"
                              "    FX: Integer;\n"
                              "  public\n"
                              "    {* Makes a point. }\n"
                              "    constructor Create(AX: Integer);\n"
                              "    {* The sum. }\n"
                              "    class operator Add(const A, B: TPoint): TPoint;\n"
                              "    {* X as a property. }\n"
                              "    property X: Integer read FX;\n"
                              "  end;\n"
                              "  {* Next. }\n"
                              "  TNext = Integer;"),
            "types:\n  TNext \"TNext = Integer;\" comment=\"* Next. \"\n"
            "classes:\n  record TPoint comment=\"* A point. \"\n"
            "    fields:\n      private FX \"FX: Integer;\" comment=\"* Horizontal. \"\n"
            "    methods:\n      public Create constructor \"constructor Create(AX: Integer);\" comment=\"* Makes a point. \"\n"
            "      public Add routine \"class operator Add(const A, B: TPoint): TPoint;\" comment=\"* The sum. \"\n"
            "    properties:\n      public X type=\"Integer\" \"property X: Integer;\" comment=\"* X as a property. \"\n");
}

// The whole case part becomes one "variant part" line, and no fields are made from it. A comment
// before "case" attaches to it, while the comment inside a variant is not kept. The kept text ends
// with ";" whether or not the source wrote one after the last variant.
TEST(Records, TheVariantPartStaysOneTextAndMakesNoFields) {
  ExpectInterfaces({
      {"type TKind = (kA, kB); TValue = record\n"
       "  function Get: Integer;\n"
       "  {* Which one. }\n"
       "  case Kind: TKind of\n"
       "    kA: ({* As a whole number. } I: Integer);\n"
       "    kB: (D: Double; E: record Lo, Hi: Byte; end)\n"
       "  end;\n"
       "  TNext = Integer;",
       "types:\n  TKind \"TKind = (kA, kB);\"\n  TNext \"TNext = Integer;\"\n"
       "classes:\n  record TValue\n    methods:\n      public Get routine \"function Get: Integer;\"\n"
       "    variant part \"case Kind: TKind of kA:(I: Integer); kB:(D: Double; E: record Lo, Hi: Byte; end);\""
       " comment=\"* Which one. \"\n"},
      // Without a tag name; the last variant's ";" may be left out.
      {"type TR = record procedure P; case Integer of 0: (A: Byte); end;",
       "classes:\n  record TR\n    methods:\n      public P routine \"procedure P;\"\n"
       "    variant part \"case Integer of 0:(A: Byte);\"\n"},
  }, WithRecords());
  // "case" in any other class-like type is an error, as before.
  Parsing parsing = WithRecords();
  // The error is reported inside the Interface output, so the test searches that text for the
  // message.
  EXPECT_NE(parsing.Interface("type TC = class case Integer of 0: (A: Byte); end;").find("Declaration expected"),
            std::string::npos);
}

// A nested class or record is listed under its owner's "types:" with only its heading, such as
// "TInner<T> = class(TList<T>)". It is then listed again as its own entry with a dotted name,
// where a private one is marked "!private". A class reference such as TRef stays a type only.
// Constants come out in name order: Def before Max.
TEST(Records, ConstantsAndNestedTypesOfClassesAndRecords) {
  ExpectInterfaces({
      {"type TC = class\n"
       "  public\n"
       "    {* The most. }\n"
       "    const Max = 10; Def: Integer = 5;\n"
       "    type\n"
       "      {* Kinds. }\n"
       "      TKind = (kA, kB);\n"
       "      TInner<T> = class(TList<T>) procedure P; end;\n"
       "      TRef = class of TC;\n"
       "  private\n"
       "    type TSecret = record procedure Q; end;\n"
       "  public\n"
       "    procedure P;\n"
       "  end;",
       "classes:\n  class TC\n    methods:\n      public P routine \"procedure P;\"\n"
       "    constants:\n      public Def \"Def: Integer = 5;\"\n      public Max \"Max = 10;\" comment=\"* The most. \"\n"
       "    types:\n      public TInner \"TInner<T> = class(TList<T>)\"\n"
       "      public TKind \"TKind = (kA, kB);\" comment=\"* Kinds. \"\n      public TRef \"TRef = class of TC;\"\n"
       "      private TSecret \"TSecret = record\"\n"
       "  class TC.TInner(TList<T>) declaration=\"TInner<T> = class(TList<T>)\"\n"
       "    methods:\n      public P routine \"procedure P;\"\n"
       "  record TC.TSecret !private declaration=\"TSecret = record\"\n"
       "    methods:\n      public Q routine \"procedure Q;\"\n"},
      {"type TR = record type TInner = record A: Byte; end; const C = 1; var X: TInner; end;",
       "classes:\n  record TR\n    fields:\n      public X \"X: TInner;\"\n    constants:\n      public C \"C = 1;\"\n"
       "    types:\n      public TInner \"TInner = record A: Byte; end;\"\n"},
  }, WithRecords());
}

// A helper's ancestor appears in parentheses after its name, as in "class TC(TBase)". Details
// lines come out in name order, and helpers are listed under "classes:" with their members.
TEST(Records, HelpersTellWhatTheyExtend) {
  ExpectInterfaces({
      {"type TH = record helper for TPoint function Len: Double; end; TC = class helper(TBase) for TStream end; "
       "TI = type helper for Integer end; TS = class sealed end;",
       "classes:\n  class TC(TBase)\n  class TH\n    methods:\n      public Len routine \"function Len: Double;\"\n"
       "  class TI\n  class TS\n"
       "details:\n  TC kind=\"class helper\" helper=class for=TStream\n  TH kind=\"record helper\" helper=record for=TPoint\n"
       "  TI kind=\"type helper\" helper=type for=Integer\n  TS kind=\"class sealed\"\n"},
  }, WithRecords());
}

// Large or deeply nested input must still parse fully, and only nesting past the stated bound may
// fail.
TEST(Records, HostileRecordsCostBoundedWork) {
  Parsing parsing = WithRecords();
  // Ten thousand fields, read ahead once and then as members.
  std::string fields;
  // This builds "F0: Integer; F1: Integer; ... F9999: Integer; ", followed by a method so that the
  // record becomes a class-like type.
  for (int i = 0; i < 10000; ++i) fields += "F" + std::to_string(i) + ": Integer; ";
  std::unique_ptr<TFile> unit = parsing.Parse("unit A; interface type TR = record " + fields + "procedure P; end; implementation");
  ASSERT_TRUE(unit && unit->CIOs);
  // All 10000 fields must survive both the read-ahead and the member pass, with none dropped or
  // doubled.
  EXPECT_EQ(unit->GetCIO(0)->Fields->Count(), 10000);

  // Records nested 200 deep in type sections, each with a method after its
  // nested type, and 200 deep among the fields.
  std::string nested, ends;
  for (int i = 0; i < 200; ++i) {
    // Each level opens a record whose type section declares the next level, giving "T0 = record
    // type T1 = record type ...". Each level is later closed by " procedure P; end;", so every
    // level has a method and becomes a class-like type.
    nested += "T" + std::to_string(i) + " = record type ";
    ends += " procedure P; end;";
  }
  unit = parsing.Parse("unit A; interface type " + nested + "TLast = Integer;" + ends + " implementation");
  ASSERT_TRUE(unit && unit->CIOs);
  // CIO 0 is T0, and its first nested type is T1, whose declaration text stops at the heading "T1
  // = record".
  EXPECT_EQ(unit->GetCIO(0)->Types->GetItem(0)->FullDeclaration.str(), "T1 = record");
  std::string deep_records, deep_ends;
  for (int i = 0; i < 200; ++i) {
    // Each level adds a field B whose type is a further record, so 200 records nest inside the
    // type of the single field F.
    deep_records += "record A: Integer; B: ";
    deep_ends += "; end";
  }
  unit = parsing.Parse("unit A; interface type TR = record procedure P; F: " + deep_records + "Byte" + deep_ends +
                       "; end; implementation");
  ASSERT_TRUE(unit && unit->CIOs);
  // Only F counts, because A and B belong to the anonymous nested records and not to TR.
  EXPECT_EQ(unit->GetCIO(0)->Fields->Count(), 1);

  // Past the nesting bound the unit fails with its message.
  nested.clear();
  ends.clear();
  // 300 levels goes past the 256-level bound named in the expected message.
  for (int i = 0; i < 300; ++i) {
    nested += "T" + std::to_string(i) + " = record type ";
    ends += " procedure P; end;";
  }
  // ErrorOf returns the failure text for a unit, and the test only checks that it contains the
  // message.
  EXPECT_NE(parsing.ErrorOf("unit A; interface type " + nested + "TLast = Integer;" + ends + " implementation")
                .find("Type declarations are nested more than 256 levels deep"),
            std::string::npos);
}

// With verbatim on, the original case and spacing are kept, unlike the normalized texts in the
// other tests. The heading stops before "procedure", and the variant text ends after its ";".
TEST(Records, VerbatimTextsOfTheHeadingAndTheVariantPart) {
  Parsing parsing = WithRecords();
  parsing.verbatim = true;
  std::unique_ptr<TFile> unit = parsing.Parse(
      "unit A; interface type TR = Packed Record procedure P; Case Tag : Byte Of 0 : ( A : Byte ) ; End; implementation");
  ASSERT_TRUE(unit && unit->CIOs);
  const TCIO& record = *unit->GetCIO(0);
  EXPECT_EQ(record.VerbatimDeclaration().str(), "TR = Packed Record");
  // This assertion stops the test before the next line could dereference a null VariantPart.
  ASSERT_TRUE(record.VariantPart);
  EXPECT_EQ(record.VariantPart->VerbatimDeclaration().str(), "Case Tag : Byte Of 0 : ( A : Byte ) ;");
}
