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
  enum class Kind : uint8_t { kNumber, kText, kSymbol } kind = Kind::kNumber;
  double number = 0;
  std::string text;
  bool defined = false;

  bool Truth() const {
    switch (kind) {
      case Kind::kNumber: return number != 0;
      case Kind::kText: return !text.empty();
      case Kind::kSymbol: return defined;
    }
    return false;
  }
  double Number() const { return kind == Kind::kNumber ? number : (kind == Kind::kSymbol && defined ? 1 : 0); }
};

Value Number(double n) { return Value{Value::Kind::kNumber, n, {}, false}; }

/// The integer part of `v`, held to the range of int64_t (NaN gives 0): the
/// operands of div and mod may be any number a condition can compute.
int64_t ToInt64(double v) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (!(v == v)) return 0;
  if (v >= kLimit) return std::numeric_limits<int64_t>::max();
  if (v < -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}
Value Bool(bool b) { return Number(b ? 1 : 0); }

class Parser {
 public:
  Parser(std::string_view text, const std::function<bool(std::string_view)>& is_defined,
         const std::function<bool(std::string_view, double&)>& value_of)
      : text_(text), is_defined_(is_defined), value_of_(value_of) {}

  // True with the result when the whole text is a condition.
  bool Evaluate(bool& result) {
    Next();
    Value v = Or();
    if (failed_ || kind_ != Tok::kEnd) return false;
    result = v.Truth();
    return true;
  }

 private:
  enum class Tok : uint8_t { kEnd, kIdent, kNumber, kText, kLParen, kRParen, kComma, kOp, kBad };

  void Next() {
    while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= ' ') ++pos_;
    word_.clear();
    if (pos_ >= text_.size()) {
      kind_ = Tok::kEnd;
      return;
    }
    const char c = text_[pos_];
    if (platform::IsAsciiLetter(c) || c == '_') {
      const std::size_t start = pos_;
      while (pos_ < text_.size() && (platform::IsAsciiLetter(text_[pos_]) || platform::IsDigit(text_[pos_]) ||
                                     text_[pos_] == '_' || text_[pos_] == '.'))
        ++pos_;
      word_ = std::string(text_.substr(start, pos_ - start));
      kind_ = Tok::kIdent;
      return;
    }
    if (platform::IsDigit(c) || c == '$') {
      const std::size_t start = pos_++;
      while (pos_ < text_.size() && (platform::IsAsciiLetter(text_[pos_]) || platform::IsDigit(text_[pos_]) ||
                                     text_[pos_] == '.'))
        ++pos_;
      word_ = std::string(text_.substr(start, pos_ - start));
      kind_ = Tok::kNumber;
      return;
    }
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
      case '<': case '>':
        kind_ = Tok::kOp;
        word_ = std::string(1, c);
        if (pos_ < text_.size() && (text_[pos_] == '=' || (c == '<' && text_[pos_] == '>'))) word_ += text_[pos_++];
        return;
      default:
        kind_ = Tok::kBad;
    }
  }

  bool IsWord(std::string_view w) const { return kind_ == Tok::kIdent && platform::SameName(word_, w); }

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

  Value And() {
    Value v = Not();
    while (!failed_ && IsWord("and")) {
      Next();
      const Value r = Not();
      v = Bool(v.Truth() && r.Truth());
    }
    return v;
  }

  Value Not() {
    int negations = 0;
    while (IsWord("not")) {
      ++negations;
      Next();
    }
    const Value v = Comparison();
    return negations == 0 ? v : Bool((negations % 2 == 1) != v.Truth());
  }

  Value Comparison() {
    Value v = Sum();
    if (kind_ == Tok::kOp && (word_ == "=" || word_ == "<>" || word_ == "<" || word_ == ">" || word_ == "<=" ||
                              word_ == ">=")) {
      const std::string op = word_;
      Next();
      const Value r = Sum();
      if (v.kind == Value::Kind::kText || r.kind == Value::Kind::kText) {
        const int c = platform::CompareNames(v.text, r.text);
        return Bool(op == "=" ? c == 0 : op == "<>" ? c != 0 : op == "<" ? c < 0 : op == ">" ? c > 0
                    : op == "<=" ? c <= 0 : c >= 0);
      }
      const double a = v.Number(), b = r.Number();
      return Bool(op == "=" ? a == b : op == "<>" ? a != b : op == "<" ? a < b : op == ">" ? a > b
                  : op == "<=" ? a <= b : a >= b);
    }
    return v;
  }

  Value Sum() {
    Value v = Product();
    while (!failed_ && kind_ == Tok::kOp && (word_ == "+" || word_ == "-")) {
      const bool plus = word_ == "+";
      Next();
      const Value r = Product();
      v = Number(plus ? v.Number() + r.Number() : v.Number() - r.Number());
    }
    return v;
  }

  Value Product() {
    Value v = Unary();
    while (!failed_ && ((kind_ == Tok::kOp && (word_ == "*" || word_ == "/")) || IsWord("div") || IsWord("mod"))) {
      const std::string op = platform::LowerCase(word_);
      Next();
      const Value r = Unary();
      const double a = v.Number(), b = r.Number();
      if (op == "*") {
        v = Number(a * b);
      } else if (b == 0) {
        v = Number(0);
      } else if (op == "/") {
        v = Number(a / b);
      } else {
        // A divisor below 1 truncates to 0, and the lowest integer div -1
        // overflows: both would stop the program, so they give 0 and the
        // negation instead.
        const int64_t x = ToInt64(a), y = ToInt64(b);
        if (y == 0) {
          v = Number(0);
        } else if (y == -1) {
          v = Number(op == "div" ? -static_cast<double>(x) : 0);
        } else {
          v = Number(static_cast<double>(op == "div" ? x / y : x % y));
        }
      }
    }
    return v;
  }

  Value Unary() {
    bool negative = false;
    while (kind_ == Tok::kOp && (word_ == "-" || word_ == "+")) {
      if (word_ == "-") negative = !negative;
      Next();
    }
    const Value v = Primary();
    return negative ? Number(-v.Number()) : v;
  }

  Value Primary() {
    switch (kind_) {
      case Tok::kNumber: {
        Value v = Number(ParseNumber(word_));
        Next();
        return v;
      }
      case Tok::kText: {
        Value v{Value::Kind::kText, 0, word_, false};
        Next();
        return v;
      }
      case Tok::kLParen: {
        // Bounded nesting: a condition is one line of a directive, and the
        // evaluation recurses once per parenthesis.
        if (++depth_ > kMaxDepth) {
          failed_ = true;
          return Number(0);
        }
        Next();
        Value v = Or();
        Expect(Tok::kRParen);
        --depth_;
        return v;
      }
      case Tok::kIdent:
        return Identifier();
      default:
        failed_ = true;
        return Number(0);
    }
  }

  Value Identifier() {
    const std::string name = word_;
    Next();
    if (kind_ == Tok::kLParen) {
      // A function: defined(X) and undefined(X) ask for a symbol; anything
      // the compiler would know (declared, sizeof, ...) is unknown here and
      // counts as false.
      Next();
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
    if (platform::SameName(name, "true")) return Bool(true);
    if (platform::SameName(name, "false")) return Bool(false);
    double number = 0;
    if (value_of_(name, number)) return Number(number);
    return Value{Value::Kind::kSymbol, 0, name, is_defined_(name)};
  }

  void Expect(Tok kind) {
    if (kind_ != kind) {
      failed_ = true;
      return;
    }
    Next();
  }

  static double ParseNumber(const std::string& text) {
    if (!text.empty() && text[0] == '$') {
      uint64_t v = 0;
      std::from_chars(text.data() + 1, text.data() + text.size(), v, 16);
      return static_cast<double>(v);
    }
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
  }

  static constexpr int kMaxDepth = 256;
  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  Tok kind_ = Tok::kEnd;
  std::string word_;
  bool failed_ = false;
  const std::function<bool(std::string_view)>& is_defined_;
  const std::function<bool(std::string_view, double&)>& value_of_;
};

}  // namespace

bool EvaluateCondition(std::string_view text, const std::function<bool(std::string_view)>& is_defined,
                       const std::function<bool(std::string_view, double&)>& value_of) {
  bool result = false;
  Parser parser(text, is_defined, value_of);
  if (parser.Evaluate(result)) return result;
  return is_defined(platform::Trim(text));
}
