#pragma once
// Conditions of {$IF} and {$ELSEIF}: defined(X), declared(X), not, and, or,
// xor, parentheses, numbers and comparisons of the compiler-version symbols.
#include <functional>
#include <string_view>

/// Evaluates a condition. `is_defined` tells whether a conditional symbol is
/// defined; `value_of` gives a symbol's numeric value (true with the value)
/// for the version symbols and for symbols defined as NAME=VALUE. A text that
/// is not a well-formed condition counts as one symbol name, looked up whole.
bool EvaluateCondition(std::string_view text, const std::function<bool(std::string_view)>& is_defined,
                       const std::function<bool(std::string_view, double&)>& value_of);
