#pragma once
// The names a declaration declares for its comment to describe: parameters
// and type parameters, read from its text.
#include <string>
#include <string_view>
#include <vector>

/// The parameter names of a routine's declaration ("procedure P(const A, B:
/// Integer; var C)" gives A, B, C).
std::vector<std::string> ParameterNames(std::string_view declaration);

/// The names of a type parameter list as written ("<K, V: class; W>" gives
/// K, V, W); empty for an empty text.
std::vector<std::string> TypeParameterNames(std::string_view type_params);

/// The type parameter list of a generic routine's declaration, as written
/// ("function Max<T>(A, B: T): T;" gives "<T>"); empty when it has none.
std::string_view RoutineTypeParams(std::string_view declaration);
