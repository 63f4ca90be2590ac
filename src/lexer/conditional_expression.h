#pragma once
// Conditions of {$IF} and {$ELSEIF}: defined(X), declared(X), not, and, or,
// xor, parentheses, numbers and comparisons of the compiler-version symbols.
#include <cstdint>
#include <functional>
#include <string_view>

/// A number of a condition: 64-bit integers stay exact, anything with a
/// fraction or beyond them is a real.
struct ConditionNumber {
  bool integer = true;
  int64_t whole = 0;
  double real = 0;

  static ConditionNumber Whole(int64_t value) { return {true, value, 0}; }
  static ConditionNumber Real(double value) { return {false, 0, value}; }
  double AsReal() const { return integer ? static_cast<double>(whole) : real; }
};

/// Reads a number as a condition writes it: decimal, "$" hexadecimal (sixteen
/// digits are an Int64's bits), or a real. False for anything else.
bool ParseConditionNumber(std::string_view text, ConditionNumber& number);

/// Evaluates a condition. `is_defined` tells whether a conditional symbol is
/// defined; `value_of` gives a symbol's numeric value (true with the value)
/// for the version symbols and for symbols defined as NAME=VALUE. A text that
/// is not a well-formed condition counts as one symbol name, looked up whole.
bool EvaluateCondition(std::string_view text, const std::function<bool(std::string_view)>& is_defined,
                       const std::function<bool(std::string_view, ConditionNumber&)>& value_of);

/// The value of `text` as a number, a condition's truth giving 1 or 0 (the
/// value of MacPas's {$SETC}). False when `text` is no number or condition.
bool EvaluateConditionValue(std::string_view text, const std::function<bool(std::string_view)>& is_defined,
                            const std::function<bool(std::string_view, ConditionNumber&)>& value_of,
                            ConditionNumber& value);
