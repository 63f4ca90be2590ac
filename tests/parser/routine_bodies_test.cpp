/*
 * Checks that a scan of a unit's source finds the outermost routine bodies of its implementation
 * section, and that those bodies can be tied back to the routines a parsed model declares. Bodies
 * renders what FindRoutineBodies returns as one string, so a single comparison checks a whole
 * source. The second test builds a model with TestModel, scans a separate source whose lines are
 * known, and maps each declared TMethod to the line of its body through MatchRoutineBodies.
 */
#include "parser/routine_bodies.h"

#include <gtest/gtest.h>

#include <string>

#include "support/model_fixture.h"

namespace {

// Each body as "Name.Parts(types)@line", joined by blanks.
std::string Bodies(std::string_view text) {
  const std::vector<TSourceToken> tokens = ScanSource(text);
  std::string out;
  for (const TRoutineBody& body : FindRoutineBodies(text, tokens)) {
    if (!out.empty()) out += ' ';
    // Name parts are joined with dots. The expected "TList.Add" for the heading "TList<T>.Add"
    // shows that the parts carry no type parameters.
    for (std::size_t i = 0; i < body.Name.size(); ++i) out.append(i > 0 ? "." : "").append(body.Name[i]);
    // Parentheses appear only when the heading writes a parameter list, so "Ahead@10" and
    // "+(TVec;TVec)@11" are told apart.
    if (body.HasParamList) {
      out += '(';
      // There is one type per parameter, joined by ';'. "A, B: TVec" yields "TVec;TVec".
      for (std::size_t i = 0; i < body.ParamTypes.size(); ++i) out.append(i > 0 ? ";" : "").append(body.ParamTypes[i]);
      out += ')';
    }
    out += "@" + std::to_string(body.Line);
  }
  return out;
}

TEST(RoutineBodies, FindsTheOutermostHeadingsOfTheImplementation) {
  const std::string text =
      "unit U; interface procedure Decl; implementation\n"          // 1
      "type TLocal = class procedure Inner; end;\n"                   // 2
      "  TProc = procedure(A: Integer) of object;\n"                  // 3
      "  TVariant = record case Integer of 0: (A: Byte); 1: (B: Word); end;\n"  // 4
      "procedure Ahead; forward;\n"                                    // 5
      "function Lib: Integer; external 'lib';\n"                      // 6
      "class procedure TList<T>.Add(const Item: T; var  Count :array of Integer = nil);\n"  // 7
      "  procedure Nested; begin end;\n"                              // 8
      "begin case Count of 0: ; end; try finally end; end;\n"         // 9
      "procedure Ahead; begin asm nop end; end;\n"                    // 10
      "operator + (A, B: TVec) R: TVec; begin end;\n"                 // 11
      "initialization\n"                                               // 12
      "procedure After; begin end;\n";                                 // 13
  EXPECT_EQ(Bodies(text), "TList.Add(T;array of Integer)@7 Ahead@10 +(TVec;TVec)@11");
}

TEST(RoutineBodies, MatchesOverloadsByTheirParameterTypes) {
  // The bodies begin on line 4 of the source.
  const std::string bodies = R"(implementation
procedure TBox.Put(const A: string); begin end;
procedure TBox.Put(A: Integer); begin end;
procedure TBox.Take; begin end;
procedure TOther.Take; begin end;
procedure Free; begin end;
end.)";
  test_support::TestModel model;
  model.Unit(R"(unit U;
interface
type
  TBox = class
    procedure Put(A: Integer); overload;
    procedure Put(const A: string); overload;
    procedure Take;
  end;
procedure Free(P: Pointer);
)" + bodies);
  model.Finish();
  const std::string source = "unit U;\ninterface\n" + bodies;
  const auto lines = MatchRoutineBodies(*model.Units.GetFile(0), FindRoutineBodies(source, ScanSource(source)));
  auto line_of = [&](const TItem& item) {
    const auto hit = lines.find(dynamic_cast<const TMethod*>(&item));
    // Items that are not TMethod cast to null and are not found, so they give 0, the same as an
    // unmatched method.
    return hit == lines.end() ? 0u : hit->second;
  };
  const TCIO& box = model.Class("U.TBox");
  ASSERT_EQ(box.Methods->Count(), 3);
  EXPECT_EQ(line_of(*box.Methods->GetItem(0)), 5u);  // Put(A: Integer), declared first
  EXPECT_EQ(line_of(*box.Methods->GetItem(1)), 4u);  // Put(const A: string)
  EXPECT_EQ(line_of(*box.Methods->GetItem(2)), 6u);
  EXPECT_EQ(line_of(model.Item("U.Free")), 8u);  // a heading may leave its parameters out
  // TOther.Take has no declaration in the model and gets no entry, which leaves four: both Puts,
  // Take and Free.
  EXPECT_EQ(lines.size(), 4u);
}

}  // namespace
