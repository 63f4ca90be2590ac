/*
 * Checks three readers of Pascal declaration text: ParameterNames takes each parameter's name from
 * a routine heading, TypeParameterNames splits a generic parameter list as written, and
 * RoutineTypeParams cuts out the generic list that follows a routine's name. Each test is a table
 * of inputs and exact results, so a new case is one more row.
 */
#include "model/declared_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using Strings = std::vector<std::string>;
}  // namespace

TEST(ParameterNames, ReadFromTheDeclaration) {
  struct Case {
    const char* declaration;
    Strings names;
  };
  // Semicolons and colons inside default values or inside a procedural parameter's type, commas
  // inside generic arguments, and the result name an operator gives after its list must not be
  // read as parameters: Callback yields no X, and the operator yields no R.
  const Case cases[] = {
      {"procedure P;", {}},
      {"function F: Integer;", {}},
      {"procedure P(A: Integer);", {"A"}},
      {"procedure P(const A, B: Integer; var C; out D: string; constref E: T);", {"A", "B", "C", "D", "E"}},
      {"function F(S: string = 'a;b:c'; N: Integer = Ord(';')): Boolean;", {"S", "N"}},
      {"procedure P(M: TDictionary<string, Integer>; Arr: array of Byte);", {"M", "Arr"}},
      {"procedure P(Callback: procedure(X: Integer) of object);", {"Callback"}},
      {"function Items(Index: Integer): TItem; overload;", {"Index"}},
      {"operator +(A, B: TVec) R: TVec;", {"A", "B"}},
      {"constructor Create(AOwner: TComponent); override;", {"AOwner"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declaration);
    EXPECT_EQ(ParameterNames(c.declaration), c.names);
  }
}

TEST(TypeParameterNames, ReadFromTheListAsWritten) {
  struct Case {
    const char* type_params;
    Strings names;
  };
  // A constraint after a colon runs to the next semicolon, so "class, constructor" gives no names
  // while "K, V: class" gives both K and V, and the nested "<Integer>" in a constraint does not
  // end the list.
  const Case cases[] = {
      {"", {}},
      {"<T>", {"T"}},
      {"<K, V>", {"K", "V"}},
      {"<TIntf: IInterface; TImpl: class, constructor>", {"TIntf", "TImpl"}},
      {"<K, V: class; W>", {"K", "V", "W"}},
      {"<T: TList<Integer>; U>", {"T", "U"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type_params);
    EXPECT_EQ(TypeParameterNames(c.type_params), c.names);
  }
}

TEST(RoutineTypeParams, StandAfterTheRoutinesName) {
  // Only angle brackets right after the routine's name count: a generic type in a parameter or in
  // the result gives "", and the inner closing bracket of "<T: TList<Integer>>" stays inside the
  // returned text.
  const std::pair<const char*, const char*> cases[] = {
      {"function Max<T>(const A, B: T): T;", "<T>"},
      {"procedure Swap<K, V: class>(var A: K; var B: V);", "<K, V: class>"},
      {"function Make<T: TList<Integer>>: T;", "<T: TList<Integer>>"},
      {"function Count(const Items: TArray<Integer>): Integer;", ""},
      {"function F: TList<Integer>;", ""},
      {"procedure P;", ""},
  };
  for (const auto& [declaration, params] : cases) EXPECT_EQ(RoutineTypeParams(declaration), params) << declaration;
}
