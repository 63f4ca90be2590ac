/*
 * Evaluates the text of a conditional directive with a recursive-descent parser that reads one
 * token ahead. Next fills kind_ and word_, and each precedence level (Or, And, Not, Comparison,
 * Sum, Product, Unary, Primary) calls the next tighter one and consumes its own operators. Results
 * travel back up as Value: a number, a quoted text or a bare symbol. The callbacks is_defined and
 * value_of are held by reference for the parser's lifetime and answer questions about symbols. Any
 * malformed part sets failed_, which stops the loops and makes Evaluate or EvaluateNumber report
 * failure; EvaluateCondition then looks up the trimmed text as one symbol name.
 */
#include "lexer/conditional_expression.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/text.h"

namespace {

// A value of a condition: a number, a text, or a bare symbol whose truth is
// whether it is defined.
struct Value {
  // Only the member matching kind is meaningful: number for kNumber, text for kText and also the
  // name for kSymbol, and defined for kSymbol alone.
  enum class Kind : uint8_t { kNumber, kText, kSymbol } kind = Kind::kNumber;
  ConditionNumber number;
  std::string text;
  bool defined = false;

  // A number is true when nonzero in its own representation, a text when non-empty and a symbol
  // when defined, so 0.0 and '' are false and 'x' is true.
  bool Truth() const {
    switch (kind) {
      case Kind::kNumber: return number.integer ? number.whole != 0 : number.real != 0;
      case Kind::kText: return !text.empty();
      case Kind::kSymbol: return defined;
    }
    return false;
  }
  // This is how a value enters arithmetic: a defined symbol counts as 1, and an undefined symbol
  // or any text counts as 0. So with X defined and given no value, X + 1 evaluates to 2.
  ConditionNumber Number() const {
    if (kind == Kind::kNumber) return number;
    return ConditionNumber::Whole(kind == Kind::kSymbol && defined ? 1 : 0);
  }
};

// Number(double) always makes a real, even for 3.0, while Whole makes an exact integer.
Value Number(ConditionNumber n) { return Value{Value::Kind::kNumber, n, {}, false}; }
Value Number(double n) { return Number(ConditionNumber::Real(n)); }
Value Whole(int64_t n) { return Number(ConditionNumber::Whole(n)); }

// Integer arithmetic wraps around at 64 bits as the compilers' does, without
// the undefined behaviour of signed overflow.
int64_t Wrap(uint64_t v) { return static_cast<int64_t>(v); }

/// The integer part of `v`, held to the range of int64_t (NaN gives 0): the
/// operands of div and mod may be any number a condition can compute.
int64_t ToInt64(double v) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (!(v == v)) return 0;
  // 2^63 is exact as a double, so v >= 2^63 is exactly the range above INT64_MAX, while -2^63
  // itself still converts. For example, 1e30 gives INT64_MAX and -1e30 gives INT64_MIN.
  if (v >= kLimit) return std::numeric_limits<int64_t>::max();
  if (v < -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}
// Logical results are the integers 1 and 0, so defined(A) + defined(B) counts how many of the two
// symbols are defined.
Value Bool(bool b) { return Whole(b ? 1 : 0); }

// Every level returns with the first token it could not use already read into kind_ and word_,
// which its caller then inspects.
class Parser {
 public:
  Parser(std::string_view text, const std::function<bool(std::string_view)>& is_defined,
         const std::function<bool(std::string_view, ConditionNumber&)>& value_of)
      : text_(text), is_defined_(is_defined), value_of_(value_of) {}

  // True with the result when the whole text is a condition.
  bool Evaluate(bool& result) {
    // Loads the first token. Or then reads the lowest level, and anything left over fails the
    // whole text, for example the second '<' of 'a < b < c', since comparisons do not chain.
    Next();
    Value v = Or();
    if (failed_ || kind_ != Tok::kEnd) return false;
    result = v.Truth();
    return true;
  }

  // True with the value when the whole text is a number or condition.
  bool EvaluateNumber(ConditionNumber& result) {
    Next();
    Value v = Or();
    // A quoted text cannot be a value, but a symbol becomes 1 or 0 by its truth.
    if (failed_ || kind_ != Tok::kEnd || v.kind == Value::Kind::kText) return false;
    result = v.kind == Value::Kind::kNumber ? v.number : ConditionNumber::Whole(v.Truth() ? 1 : 0);
    return true;
  }

 private:
  enum class Tok : uint8_t { kEnd, kIdent, kNumber, kText, kLParen, kRParen, kComma, kOp, kBad };

  // Reads one token at pos_ into kind_ and word_, skipping every byte up to and including the
  // space as blanks. word_ is cleared first, so parentheses and commas leave it empty.
  void Next() {
    while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= ' ') ++pos_;
    word_.clear();
    if (pos_ >= text_.size()) {
      kind_ = Tok::kEnd;
      return;
    }
    const char c = text_[pos_];
    // Identifiers may hold dots, so a dotted name such as A.B is one word and one symbol look-up.
    if (platform::IsAsciiLetter(c) || c == '_') {
      const std::size_t start = pos_;
      while (pos_ < text_.size() && (platform::IsAsciiLetter(text_[pos_]) || platform::IsDigit(text_[pos_]) ||
                                     text_[pos_] == '_' || text_[pos_] == '.'))
        ++pos_;
      word_ = std::string(text_.substr(start, pos_ - start));
      kind_ = Tok::kIdent;
      return;
    }
    // A number runs on through letters, digits and dots without judging them: '12abc', '$FF' and
    // '1.5' are each one token, and Primary decides what they mean.
    if (platform::IsDigit(c) || c == '$') {
      const std::size_t start = pos_++;
      while (pos_ < text_.size() && (platform::IsAsciiLetter(text_[pos_]) || platform::IsDigit(text_[pos_]) ||
                                     text_[pos_] == '.'))
        ++pos_;
      word_ = std::string(text_.substr(start, pos_ - start));
      kind_ = Tok::kNumber;
      return;
    }
    // A text runs to the next quote; a text with no closing quote is a bad token, which fails the
    // condition.
    if (c == '\'') {
      const std::size_t end = text_.find('\'', pos_ + 1);
      if (end == std::string_view::npos) {
        kind_ = Tok::kBad;
        return;
      }
      word_ = std::string(text_.substr(pos_ + 1, end - pos_ - 1));
      pos_ = end + 1;
      kind_ = Tok::kText;
      return;
    }
    ++pos_;
    switch (c) {
      case '(': kind_ = Tok::kLParen; return;
      case ')': kind_ = Tok::kRParen; return;
      case ',': kind_ = Tok::kComma; return;
      case '=': case '+': case '-': case '*': case '/':
        kind_ = Tok::kOp;
        word_ = std::string(1, c);
        return;
      // The two-character operators '<=', '>=' and '<>' are joined here. '=<' stays two tokens, so
      // 'a =< b' fails when '<' is met where an operand is needed.
      case '<': case '>':
        kind_ = Tok::kOp;
        word_ = std::string(1, c);
        if (pos_ < text_.size() && (text_[pos_] == '=' || (c == '<' && text_[pos_] == '>'))) word_ += text_[pos_++];
        return;
      default:
        kind_ = Tok::kBad;
    }
  }

  // Keywords are identifiers compared through platform::SameName, so letter case does not decide
  // whether a word is 'and'.
  bool IsWord(std::string_view w) const { return kind_ == Tok::kIdent && platform::SameName(word_, w); }

  // or and xor share the lowest level and go left to right. Both operands are always evaluated,
  // and the result is 1 or 0 from their truth.
  Value Or() {
    Value v = And();
    while (!failed_ && (IsWord("or") || IsWord("xor"))) {
      const bool is_xor = IsWord("xor");
      Next();
      const Value r = And();
      v = Bool(is_xor ? (v.Truth() != r.Truth()) : (v.Truth() || r.Truth()));
    }
    return v;
  }

  // and binds tighter than or, so 'A or B and C' is A or (B and C).
  Value And() {
    Value v = Not();
    while (!failed_ && IsWord("and")) {
      Next();
      const Value r = Not();
      v = Bool(v.Truth() && r.Truth());
    }
    return v;
  }

  // not applies to a whole comparison, so 'not A = B' is not (A = B). An odd count of nots inverts
  // the truth; an even, nonzero count still turns the value into 1 or 0.
  Value Not() {
    int negations = 0;
    while (IsWord("not")) {
      ++negations;
      Next();
    }
    const Value v = Comparison();
    return negations == 0 ? v : Bool((negations % 2 == 1) != v.Truth());
  }

  // A level takes at most one comparison; its result is 1 or 0, and a second comparison operator
  // is left unread.
  Value Comparison() {
    Value v = Sum();
    if (kind_ == Tok::kOp && (word_ == "=" || word_ == "<>" || word_ == "<" || word_ == ">" || word_ == "<=" ||
                              word_ == ">=")) {
      const std::string op = word_;
      Next();
      const Value r = Sum();
      // If either side is a text, the two sides compare as names by platform::CompareNames. A
      // number side brings its empty text, and a symbol side brings its name.
      if (v.kind == Value::Kind::kText || r.kind == Value::Kind::kText) {
        const int c = platform::CompareNames(v.text, r.text);
        return Bool(op == "=" ? c == 0 : op == "<>" ? c != 0 : op == "<" ? c < 0 : op == ">" ? c > 0
                    : op == "<=" ? c <= 0 : c >= 0);
      }
      // Two integers compare exactly; otherwise both become doubles, so 3 = 3.0 holds.
      const ConditionNumber x = v.Number(), y = r.Number();
      if (x.integer && y.integer) return Bool(Compare(op, x.whole, y.whole));
      return Bool(Compare(op, x.AsReal(), y.AsReal()));
    }
    return v;
  }

  // + and - go left to right. Integer sums wrap at 64 bits through unsigned arithmetic, so
  // 9223372036854775807 + 1 gives -9223372036854775808. A real on either side makes the result
  // real.
  Value Sum() {
    Value v = Product();
    while (!failed_ && kind_ == Tok::kOp && (word_ == "+" || word_ == "-")) {
      const bool plus = word_ == "+";
      Next();
      const Value r = Product();
      const ConditionNumber x = v.Number(), y = r.Number();
      if (x.integer && y.integer) {
        const auto a = static_cast<uint64_t>(x.whole), b = static_cast<uint64_t>(y.whole);
        v = Whole(Wrap(plus ? a + b : a - b));
      } else {
        v = Number(plus ? x.AsReal() + y.AsReal() : x.AsReal() - y.AsReal());
      }
    }
    return v;
  }

  // *, /, div and mod share one level and go left to right. '/' always yields a real (7 / 2 is
  // 3.5), while div and mod always yield integers.
  Value Product() {
    Value v = Unary();
    while (!failed_ && ((kind_ == Tok::kOp && (word_ == "*" || word_ == "/")) || IsWord("div") || IsWord("mod"))) {
      const std::string op = platform::LowerCase(word_);
      Next();
      const Value r = Unary();
      const ConditionNumber x = v.Number(), y = r.Number();
      const double a = x.AsReal(), b = y.AsReal();
      if (op == "*") {
        if (x.integer && y.integer) {
          v = Whole(Wrap(static_cast<uint64_t>(x.whole) * static_cast<uint64_t>(y.whole)));
        } else {
          v = Number(a * b);
        }
      } else if (b == 0) {
        // A divisor that is zero as a number, real or integer, gives 0 for /, div and mod instead
        // of failing the parse.
        v = Whole(0);
      } else if (op == "/") {
        v = Number(a / b);
      } else {
        // A divisor below 1 truncates to 0, and the lowest integer div -1
        // overflows: both would stop the program, so they give 0 and the
        // negation instead.
        const int64_t p = x.integer ? x.whole : ToInt64(a), q = y.integer ? y.whole : ToInt64(b);
        // q is 0 here when a real divisor lies strictly between -1 and 1, as in 5 div 0.5.
        if (q == 0) {
          v = Whole(0);
        } else if (q == -1) {
          // With the unsigned wrap, INT64_MIN div -1 gives INT64_MIN, and every mod -1 gives 0.
          v = Whole(op == "div" ? Wrap(0 - static_cast<uint64_t>(p)) : 0);
        } else {
          // C++ division truncates toward zero, so -7 div 2 is -3 and -7 mod 2 is -1.
          v = Whole(op == "div" ? p / q : p % q);
        }
      }
    }
    return v;
  }

  // Any run of signs is folded: '--5' is 5 and '-+-5' is -5. A minus on a symbol or text negates
  // its 1 or 0, so -X with X defined is -1.
  Value Unary() {
    bool negative = false;
    while (kind_ == Tok::kOp && (word_ == "-" || word_ == "+")) {
      if (word_ == "-") negative = !negative;
      Next();
    }
    const Value v = Primary();
    if (!negative) return v;
    const ConditionNumber n = v.Number();
    return n.integer ? Whole(Wrap(0 - static_cast<uint64_t>(n.whole))) : Number(-n.real);
  }

  // Reads the tightest level: a number, a quoted text, a parenthesised condition or an identifier.
  // Any other token fails the parse, including the end of the text where an operand is due.
  Value Primary() {
    switch (kind_) {
      case Tok::kNumber: {
        ConditionNumber n;
        // A malformed number token still yields, as a real, what its front reads as: '12abc' gives
        // 12.0.
        if (!ParseConditionNumber(word_, n)) n = ConditionNumber::Real(LeadingNumber(word_));
        Next();
        return Number(n);
      }
      case Tok::kText: {
        Value v{Value::Kind::kText, {}, word_, false};
        Next();
        return v;
      }
      case Tok::kLParen: {
        // Bounded nesting: a condition is one line of a directive, and the
        // evaluation recurses once per parenthesis.
        if (++depth_ > kMaxDepth) {
          failed_ = true;
          return Whole(0);
        }
        Next();
        // Parentheses restart at the lowest level. The closing one must follow, or Expect fails
        // the parse.
        Value v = Or();
        Expect(Tok::kRParen);
        --depth_;
        return v;
      }
      case Tok::kIdent:
        return Identifier();
      default:
        failed_ = true;
        return Whole(0);
    }
  }

  // An identifier is tried, in order, as MacPas 'defined X', a function call, true or false, a
  // number from value_of, and finally a symbol. 'defined and Y' does not count as the MacPas form,
  // because the word after defined is an operator keyword; defined is then read as an ordinary
  // symbol.
  Value Identifier() {
    const std::string name = word_;
    Next();
    // MacPas writes the symbol of defined and undefined without parentheses.
    if (kind_ == Tok::kIdent && (platform::SameName(name, "defined") || platform::SameName(name, "undefined")) &&
        !IsWord("and") && !IsWord("or") && !IsWord("xor") && !IsWord("div") && !IsWord("mod")) {
      // The result is 1 when the word used matches the symbol's state: 'defined X' with X defined,
      // or 'undefined X' with X not defined.
      const bool defined = is_defined_(word_);
      Next();
      return Bool(platform::SameName(name, "defined") == defined);
    }
    if (kind_ == Tok::kLParen) {
      // A function: defined(X) and undefined(X) ask for a symbol; anything
      // the compiler would know (declared, sizeof, ...) is unknown here and
      // counts as false.
      Next();
      // The argument is the words of its tokens joined without blanks, up to the matching ')'.
      // 'defined( A )' asks for 'A', nested parentheses are counted so that f(g(x)) is one call,
      // and reaching the end of the text fails the parse.
      std::string argument;
      int depth = 0;
      while (!failed_ && !(kind_ == Tok::kRParen && depth == 0)) {
        if (kind_ == Tok::kEnd || kind_ == Tok::kBad) {
          failed_ = true;
          break;
        }
        if (kind_ == Tok::kLParen) ++depth;
        if (kind_ == Tok::kRParen) --depth;
        argument += word_;
        Next();
      }
      Expect(Tok::kRParen);
      if (platform::SameName(name, "defined")) return Bool(is_defined_(argument));
      if (platform::SameName(name, "undefined")) return Bool(!is_defined_(argument));
      return Bool(false);
    }
    // true and false are checked before value_of, so no symbol value can change them.
    if (platform::SameName(name, "true")) return Bool(true);
    if (platform::SameName(name, "false")) return Bool(false);
    ConditionNumber number;
    // value_of comes before is_defined, so a symbol with a numeric value yields that number, which
    // a comparison can then test.
    if (value_of_(name, number)) return Number(number);
    // Otherwise the symbol keeps its name and whether it is defined; Truth and Number later read
    // it as 1 or 0.
    return Value{Value::Kind::kSymbol, {}, name, is_defined_(name)};
  }

  // Consumes the wanted token or marks failure. On failure the token stays unread, and the
  // callers' loops stop on failed_.
  void Expect(Tok kind) {
    if (kind_ != kind) {
      failed_ = true;
      return;
    }
    Next();
  }

  // What can be read from the front of a malformed number (12abc is 12).
  static double LeadingNumber(const std::string& text) {
    // After '$', from_chars reads as many hexadecimal digits as follow and stops at the first
    // other character. A read of no digits leaves 0, so '$' alone gives 0.
    double v = 0;
    if (!text.empty() && text[0] == '$') {
      uint64_t hex = 0;
      std::from_chars(text.data() + 1, text.data() + text.size(), hex, 16);
      return static_cast<double>(hex);
    }
    // Otherwise the result is the longest decimal real at the front: '1.5x' gives 1.5.
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
  }

  // Serves both exact integers and doubles. Any operator not matched earlier is taken as >=, which
  // holds because Comparison passes only the six operators it recognises.
  template <typename T>
  static bool Compare(const std::string& op, T a, T b) {
    return op == "=" ? a == b : op == "<>" ? a != b : op == "<" ? a < b : op == ">" ? a > b
           : op == "<=" ? a <= b : a >= b;
  }

  // depth_ counts open parentheses, so the 257th parenthesis open at once fails the parse.
  static constexpr int kMaxDepth = 256;
  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  Tok kind_ = Tok::kEnd;
  std::string word_;
  bool failed_ = false;
  // References to the caller's callbacks: a Parser must not outlive the call that made it, and the
  // functions below keep it local.
  const std::function<bool(std::string_view)>& is_defined_;
  const std::function<bool(std::string_view, ConditionNumber&)>& value_of_;
};

}  // namespace

// The whole text must be consumed; a partial read returns false.
bool ParseConditionNumber(std::string_view text, ConditionNumber& number) {
  // A leading '-' first tries a plain signed integer, which covers INT64_MIN. Failing that, it
  // parses the rest and negates it, so '-$10' gives -16 and '-1.5' gives -1.5, while '--5' is
  // refused.
  if (!text.empty() && text[0] == '-') {
    int64_t negative = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), negative);
    if (error == std::errc() && end == text.data() + text.size()) {
      number = ConditionNumber::Whole(negative);
      return true;
    }
    if (!ParseConditionNumber(text.substr(1), number) || text[1] == '-') return false;
    number = number.integer ? ConditionNumber::Whole(Wrap(0 - static_cast<uint64_t>(number.whole)))
                            : ConditionNumber::Real(-number.real);
    return true;
  }
  uint64_t whole = 0;
  // A '$' value above INT64_MAX keeps its bits, so '$FFFFFFFFFFFFFFFF' is -1.
  if (platform::StrToUInt64(text, whole)) {
    // Decimal values beyond Int64 keep their size as reals.
    if (text[0] != '$' && whole > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      number = ConditionNumber::Real(static_cast<double>(whole));
    } else {
      number = ConditionNumber::Whole(static_cast<int64_t>(whole));
    }
    return true;
  }
  // A real must start with a digit, so '.5' and 'e3' are not numbers.
  if (text.empty() || !platform::IsDigit(text[0])) return false;
  double real = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), real);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  number = ConditionNumber::Real(real);
  return true;
}

// The parser lives only for this call, since it holds the callbacks by reference.
bool EvaluateConditionValue(std::string_view text, const std::function<bool(std::string_view)>& is_defined,
                            const std::function<bool(std::string_view, ConditionNumber&)>& value_of,
                            ConditionNumber& value) {
  Parser parser(text, is_defined, value_of);
  return parser.EvaluateNumber(value);
}

bool EvaluateCondition(std::string_view text, const std::function<bool(std::string_view)>& is_defined,
                       const std::function<bool(std::string_view, ConditionNumber&)>& value_of) {
  bool result = false;
  Parser parser(text, is_defined, value_of);
  if (parser.Evaluate(result)) return result;
  // A text that does not parse whole, such as 'X >' or one with an unclosed quote, is trimmed and
  // taken as one symbol name. Whether that name is defined becomes the result.
  return is_defined(platform::Trim(text));
}
