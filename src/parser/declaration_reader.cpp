/*
 * Lexes a Pascal declaration and sorts its tokens into roles such as keyword, literal, own name,
 * reference, declared name and generic parameter, stored as spans of offsets into the text. For
 * routines it also reads the heading: kind, flags, parameters, result type and directives. TReader
 * walks the tokens once in ReadRoles and carries state across tokens: use mode, bracket depths,
 * enumeration level, value mode and what the previous token was. ReadRoutineHeading and
 * IsTypeAlias then make their own passes over the same tokens. ReadDeclaration calls these in that
 * order; KeptTokens and ApplyReading store the result on an item, sharing token sets that hold
 * only the own name.
 */
#include "parser/declaration_reader.h"

#include <algorithm>
#include <cassert>
#include <iterator>

#include "lexer/Un_DelphiLexAn.h"
#include "lexer/pascal_words.h"
#include "platform/text.h"

// Every field except Text is reset, so a reading reused across declarations carries nothing over;
// ReadDeclaration sets Text itself right after.
void TDeclReading::Clear() {
  Spans.clear();
  Hints = 0;
  TypeAlias = false;
  HasMessage = false;
  Message.clear();
  RoutineKind = rkProcedure;
  RoutineFlags = 0;
  Directives = 0;
  ResultType = {};
  Parameters.clear();
}

namespace {

// Depends on every keyword kind coming at or after kFirstKeyword in TTokenKind.
bool IsKeywordKind(TTokenKind kind) { return kind >= kFirstKeyword; }
bool IsWordKind(TTokenKind kind) { return kind == tokIdentifier || IsKeywordKind(kind); }

bool IsIdentifierStart(char c) { return platform::IsAsciiLetter(c) || c == '_'; }
// A '.' counts as part of a name, so a dotted name inside a literal reads as one word; ReadLiteral
// takes the dot only when a letter or '_' follows it.
bool IsIdentifierPart(char c) { return IsIdentifierStart(c) || platform::IsDigit(c) || c == '.'; }
bool IsWordChar(char c) { return IsIdentifierStart(c) || platform::IsDigit(c); }
bool IsHexDigit(char c) { return platform::IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The length of the number at the start of `text` ($8a, #13, #$0D, %101,
// &17, 1E5, 2.5e-3), 0 when none starts there.
std::size_t NumberLength(std::string_view text) {
  std::size_t i = 0;
  // Reads text[0] without a check; the only caller passes a non-empty suffix.
  const char first = text[0];
  if (first == '#') {
    i = 1;
    if (i < text.size() && text[i] == '$') ++i;
  } else if (first == '$' || first == '%' || first == '&') {
    i = 1;
  } else if (!platform::IsDigit(first)) {
    return 0;
  }
  // A decimal form needs a digit right after its prefix, but '$' and '#$' may begin with a hex
  // letter. For "$ff", i is 1 and 'f' passes the hex test; "%x" and "&x" return 0.
  if (i >= text.size() || !platform::IsDigit(text[i])) {
    if (first != '$' && !(first == '#' && i == 2)) return 0;
    if (i >= text.size() || !IsHexDigit(text[i])) return 0;
  }
  // Word characters take hex letters and the exponent 'e'. A '.' is taken only together with a
  // following digit, so "1..5" stops at 1. For "2.5e-3": '2' gives i=1, ".5" gives i=3, 'e' gives
  // 4, '-' gives 5, '3' gives 6.
  while (i < text.size()) {
    const char c = text[i];
    if (IsWordChar(c)) {
      ++i;
    } else if (c == '.' && i + 1 < text.size() && platform::IsDigit(text[i + 1]) && first != '$') {
      i += 2;
    } else if ((c == '+' || c == '-') && (text[i - 1] == 'e' || text[i - 1] == 'E') && platform::IsDigit(first)) {
      ++i;
    } else {
      break;
    }
  }
  return i;
}

// ":" and "=" open the part of a declaration whose names are used (types,
// values); ";" closes it. Characters inside a literal count too: a page
// shows the names after a literal that holds a ";" as plain words.
void ApplyUseChars(std::string_view chars, bool& in_use) {
  for (char c : chars) {
    if (c == ':' || c == '=') {
      in_use = true;
    } else if (c == ';') {
      in_use = false;
    }
  }
}

}  // namespace

// Keeps only the characters inside quotes and turns a doubled quote inside them into one quote.
// Anything outside quotes, such as "#13", is dropped. For example, 'It''s' gives It's, and
// 'a'#13'b' gives ab.
std::string PascalStringValue(std::string_view literal) {
  std::string value;
  bool quoted = false;
  for (std::size_t i = 0; i < literal.size(); ++i) {
    const char c = literal[i];
    if (c != '\'') {
      if (quoted) value += c;
      continue;
    }
    if (quoted && i + 1 < literal.size() && literal[i + 1] == '\'') {
      value += '\'';
      ++i;
    } else {
      quoted = !quoted;
    }
  }
  return value;
}

namespace {

std::string_view Trimmed(std::string_view text) { return platform::Trim(text); }

// Holds references to the declaration's text, its tokens and the output reading, so it must not
// outlive them. Its state fields persist between tokens for the whole ReadRoles pass.
class TReader {
 public:
  TReader(const TDeclText& text, TDeclKind kind, std::string_view own_name, std::span<const std::string> generics,
          TDeclReading& out)
      : text_(text.Text()), tokens_(text.Tokens()), kind_(kind), own_name_(own_name), generics_(generics),
        out_(out) {}

  void ReadRoles() {
    std::size_t previous_end = 0;
    // ReadToken may consume several tokens, such as a qualified name or an operator symbol. The
    // end offset and previous_ therefore come from the last token it took, not from token i.
    for (std::size_t i = 0; i < tokens_.size();) {
      const TTokenSpan& token = tokens_[i];
      // Text between tokens also goes through ApplyUseChars, so a ':', '=' or ';' there switches
      // use mode too.
      if (token.Offset > previous_end) ApplyUseChars(Between(previous_end, token.Offset), in_use_);
      const std::size_t next = ReadToken(i);
      previous_end = tokens_[next - 1].Offset + tokens_[next - 1].Length;
      previous_ = tokens_[next - 1].Kind;
      i = next;
    }
  }

  void ReadRoutineHeading();
  bool IsTypeAlias() const;

 private:
  std::string_view Between(std::size_t from, std::size_t to) const { return std::string_view(text_).substr(from, to - from); }
  std::string_view Spelling(std::size_t i) const { return Between(tokens_[i].Offset, tokens_[i].Offset + tokens_[i].Length); }
  // Past the end this returns tokEndOfInput, so lookahead such as KindAt(i + 2) needs no bounds
  // check.
  TTokenKind KindAt(std::size_t i) const { return i < tokens_.size() ? tokens_[i].Kind : tokEndOfInput; }
  // Matches identifier tokens only; keywords never match, even when spelt the same.
  bool IsWord(std::size_t i, std::string_view word) const {
    return KindAt(i) == tokIdentifier && platform::SameName(Spelling(i), word);
  }

  // Empty pieces are dropped; ReadLiteral produces them when the own name starts or ends a
  // literal. Lengths above 65535 are clamped to fit the 16-bit field.
  void Add(std::size_t offset, std::size_t length, TTokenRole role, uint8_t flags = 0) {
    if (length == 0) return;
    out_.Spans.push_back({static_cast<uint32_t>(offset), static_cast<uint16_t>(std::min<std::size_t>(length, UINT16_MAX)),
                          role, flags});
  }

  /// Reads the token at `i` (with the parts of a qualified name or an
  /// operator's symbol after it); returns the index after what it read.
  std::size_t ReadToken(std::size_t i);
  std::size_t ReadPunctuation(std::size_t i);
  std::size_t ReadWord(std::size_t i);
  std::size_t ReadName(std::size_t i);
  void ReadLiteral(const TTokenSpan& token);
  /// A name followed by ":" (not ":="), or by more names and then ":".
  bool IsDeclaredAt(std::size_t i) const;
  /// How many type arguments the "<...>" at `i` holds; 0 when none is there.
  std::size_t TypeArgumentsAt(std::size_t i) const;
  bool IsGenericName(std::string_view name) const {
    return std::any_of(generics_.begin(), generics_.end(),
                       [name](const std::string& generic) { return platform::SameName(generic, name); });
  }
  // Holds values collected earlier in this same declaration, as views into text_.
  bool IsEnumerationValue(std::string_view name) const {
    return std::any_of(enumeration_values_.begin(), enumeration_values_.end(),
                       [name](std::string_view value) { return platform::SameName(value, name); });
  }
  void NoteHint(std::size_t i);
  /// The index of the last token of the operator symbol that starts at `i`
  /// and spells the own name, or `i` - 1 when none does.
  std::size_t OperatorNameEnd(std::size_t i) const;

  // Heading of routines.
  std::size_t ReadParameters(std::size_t i);
  void ReadParameterGroup(std::size_t from, std::size_t to);
  std::string_view TextOf(std::size_t from_token, std::size_t to_token) const {
    if (from_token >= to_token) return {};
    return Trimmed(Between(tokens_[from_token].Offset, tokens_[to_token - 1].Offset + tokens_[to_token - 1].Length));
  }

  // Every span offset indexes this text.
  const std::string& text_;
  const std::vector<TTokenSpan>& tokens_;
  const TDeclKind kind_;
  const std::string_view own_name_;
  const std::span<const std::string> generics_;
  TDeclReading& out_;

  // True from a ':' or '=' until a ';'; names read while it is set become references.
  bool in_use_ = false;
  int parens_ = 0;
  int brackets_ = 0;
  // The parenthesis level whose names are enumeration values, -1 outside.
  int enumeration_level_ = -1;
  // After the "=" of a constant or an initialised variable: values, no types.
  bool in_value_ = false;
  // After procedure, function, property ...: the next name is declared.
  bool name_follows_ = false;
  // Set by the contextual word "operator": the next tokens may spell the operator's symbol.
  bool operator_follows_ = false;
  // In a variant part after its "of": names outside parentheses are labels.
  bool variant_labels_ = false;
  // The kind of the last token ReadRoles consumed. ReadPunctuation and ReadName use it to judge
  // the token after it.
  TTokenKind previous_ = tokEndOfInput;
  std::vector<std::string_view> enumeration_values_;
};

std::size_t TReader::ReadToken(std::size_t i) {
  const TTokenSpan& token = tokens_[i];
  switch (token.Kind) {
    case tokString:
      ReadLiteral(token);
      return i + 1;
    case tokNumber:
      Add(token.Offset, token.Length, trLiteral);
      return i + 1;
    default:
      // The symbol is checked before the word test because it may be a word or punctuation.
      // OperatorNameEnd returns i - 1 when nothing matches, so end + 1 > i holds only for a match.
      // The tokens that spell the symbol then become one own-name span.
      if (operator_follows_) {
        operator_follows_ = false;
        if (const std::size_t end = OperatorNameEnd(i); end + 1 > i) {
          Add(token.Offset, tokens_[end].Offset + tokens_[end].Length - token.Offset, trOwnName);
          return end + 1;
        }
      }
      if (IsWordKind(token.Kind)) return ReadWord(i);
      return ReadPunctuation(i);
  }
}

std::size_t TReader::ReadPunctuation(std::size_t i) {
  // A ":=" token holds both ':' and '=', so it switches use mode on. name_follows_ is cleared
  // because the declared name must come directly after its keyword.
  ApplyUseChars(Spelling(i), in_use_);
  name_follows_ = false;
  // Taken before this token changes either depth.
  const int depth = parens_ + brackets_;
  switch (tokens_[i].Kind) {
    case tokLParen:
      ++parens_;
      // An enumeration: "= (" of a type, ": (" of a field, "of (" of a set;
      // not the fields of a variant after its label ("1: (").
      if (!in_value_ && ((previous_ == tokEqual && kind_ == TDeclKind::kType) ||
                         (previous_ == tokColon && !(kind_ == TDeclKind::kVariantPart && parens_ == 1)) ||
                         previous_ == tokOf))
        enumeration_level_ = parens_;
      break;
    case tokRParen:
      // Only the enumeration's own ")" ends it; nested parentheses inside it do not.
      if (parens_ == enumeration_level_) enumeration_level_ = -1;
      --parens_;
      break;
    case tokLBracket: ++brackets_; break;
    case tokRBracket: --brackets_; break;
    case tokEqual:
      // An '=' nested in parentheses or brackets does not start the value.
      if (depth == 0 && (kind_ == TDeclKind::kConstant || kind_ == TDeclKind::kVariable)) in_value_ = true;
      break;
    case tokSemicolon:
      if (depth == 0) in_value_ = false;
      break;
    default: break;
  }
  return i + 1;
}

void TReader::ReadLiteral(const TTokenSpan& token) {
  // The own name stands out even inside a literal, as a word of its own:
  // a literal is read as words, numbers and other characters for that.
  const std::string_view literal = Between(token.Offset, token.Offset + token.Length);
  // piece is where the not yet emitted part of the literal starts.
  std::size_t piece = 0;
  std::size_t i = 0;
  while (i < literal.size()) {
    const char c = literal[i];
    // A number is skipped whole, so "$ff" or "1E5" never yields the word "ff" or "E5". When
    // NumberLength returns 0, the character falls through to the tests below.
    if (platform::IsDigit(c) || c == '$' || c == '#' || c == '%' || c == '&') {
      if (const std::size_t length = NumberLength(literal.substr(i)); length > 0) {
        i += length;
        continue;
      }
    }
    if (IsIdentifierStart(c)) {
      std::size_t end = i + 1;
      // A dot joins the word only when a name character follows it, so a dot that ends a sentence
      // stays out.
      while (end < literal.size() && IsIdentifierPart(literal[end]) &&
             (literal[end] != '.' || (end + 1 < literal.size() && IsIdentifierStart(literal[end + 1]))))
        ++end;
      // Compared exactly, case included, unlike the SameName checks elsewhere. The literal text
      // before the name becomes its own span, then the name does.
      if (literal.substr(i, end - i) == own_name_) {
        Add(token.Offset + piece, i - piece, trLiteral);
        Add(token.Offset + i, end - i, trOwnName);
        piece = end;
      }
      i = end;
      continue;
    }
    ApplyUseChars(literal.substr(i, 1), in_use_);
    ++i;
  }
  // The rest of the literal, or all of it when the own name did not appear.
  Add(token.Offset + piece, literal.size() - piece, trLiteral);
  name_follows_ = false;
}

// Counts the commas at depth 1, plus one. A '>=' token also closes the list, as when a '>' is
// directly followed by '='. For example, "<Integer, string>" gives 2 and "<TList<Byte>, Char>"
// gives 2. A ';' or '=' anywhere, or running off the end, gives 0.
std::size_t TReader::TypeArgumentsAt(std::size_t i) const {
  if (KindAt(i) != tokLess) return 0;
  std::size_t count = 1;
  int depth = 0;
  for (; i < tokens_.size(); ++i) {
    switch (tokens_[i].Kind) {
      case tokLess: ++depth; break;
      case tokGreater:
      case tokGreaterEqual:
        if (--depth == 0) return count;
        break;
      case tokComma:
        if (depth == 1) ++count;
        break;
      // A comparison, not type arguments.
      case tokSemicolon: case tokEqual: return 0;
      default: break;
    }
  }
  return 0;
}

bool TReader::IsDeclaredAt(std::size_t i) const {
  // Steps over ", Name" pairs. For "A, B: Integer" at A: the ',' and 'B' pass, and the ':' after
  // them returns true.
  for (std::size_t k = i + 1;; k += 2) {
    if (KindAt(k) == tokColon) return true;
    if (KindAt(k) != tokComma || !IsWordKind(KindAt(k + 1))) return false;
  }
}

// Widens the token run from i until its text, gaps included, is as long as the own name. It then
// compares that text exactly. It stops early at a '(' or when the run grows longer than the name.
std::size_t TReader::OperatorNameEnd(std::size_t i) const {
  std::size_t end = i;
  for (; end < tokens_.size() && tokens_[end].Kind != tokLParen; ++end) {
    const std::size_t length = tokens_[end].Offset + tokens_[end].Length - tokens_[i].Offset;
    if (length > own_name_.size()) break;
    if (length == own_name_.size()) {
      return Between(tokens_[i].Offset, tokens_[i].Offset + length) == own_name_ ? end : i - 1;
    }
  }
  return i - 1;
}

void TReader::NoteHint(std::size_t i) {
  // Hint words inside parentheses or brackets, such as parameter names, are not hints.
  if (parens_ + brackets_ != 0) return;
  const uint8_t hint = tokens_[i].Kind == tokLibrary ? uint8_t{hnLibrary} : HintBit(HintOf(Spelling(i)));
  out_.Hints |= hint;
  // A string right after "deprecated" becomes the message, unquoted through PascalStringValue.
  if (hint == hnDeprecated && KindAt(i + 1) == tokString) {
    out_.HasMessage = true;
    out_.Message = PascalStringValue(Spelling(i + 1));
  }
}

std::size_t TReader::ReadWord(std::size_t i) {
  const TTokenSpan& token = tokens_[i];
  const std::string_view spelling = Spelling(i);
  if (IsKeywordKind(token.Kind)) {
    // A keyword that is exactly the own name is marked as the own name.
    if (spelling == own_name_) {
      Add(token.Offset, token.Length, trOwnName);
    } else {
      Add(token.Offset, token.Length, trKeyword);
      if (token.Kind == tokLibrary) NoteHint(i);
    }
    // Only these keywords announce a declared name; every other keyword clears the flag.
    name_follows_ = token.Kind == tokProcedure || token.Kind == tokFunction || token.Kind == tokConstructor ||
                    token.Kind == tokDestructor || token.Kind == tokProperty;
    if (kind_ == TDeclKind::kVariantPart && parens_ == 0) {
      // "case Integer of": the selector's type is used though no ":" comes
      // before it.
      if (token.Kind == tokCase) in_use_ = true;
      if (token.Kind == tokOf) variant_labels_ = true;
    }
    return i + 1;
  }
  // "operator" is a keyword only in routine declarations, and not after a ':', where it is read as
  // an ordinary name.
  if (platform::SameName(spelling, "operator") && kind_ == TDeclKind::kRoutine && previous_ != tokColon) {
    Add(token.Offset, token.Length, trKeyword);
    operator_follows_ = true;
    name_follows_ = false;
    return i + 1;
  }
  return ReadName(i);
}

std::size_t TReader::ReadName(std::size_t i) {
  // A qualified name: Name { "." Name }.
  std::size_t last = i;
  while (KindAt(last + 1) == tokPeriod && KindAt(last + 2) == tokIdentifier) last += 2;
  const TTokenSpan& first = tokens_[i];
  const std::string_view whole = Between(first.Offset, tokens_[last].Offset + tokens_[last].Length);
  // Taken before clearing, so the flag applies only to this name.
  const bool follows_name_word = name_follows_;
  name_follows_ = false;
  if (whole == own_name_) {
    // The own name is one word, however it is spelt.
    Add(first.Offset, whole.size(), trOwnName);
    return last + 1;
  }
  // A qualified name is marked only in use and when not being declared. Each part becomes a
  // reference: the parts before the last carry dsContinued, and the last carries flags for its
  // type-argument count. For example, "Generics.TList<Integer>" gives two spans, the second
  // flagged for one argument.
  if (last > i) {
    if (in_use_ && !IsDeclaredAt(last)) {
      for (std::size_t part = i; part <= last; part += 2)
        Add(tokens_[part].Offset, tokens_[part].Length, trReference,
            part < last ? dsContinued : TypeArgumentFlags(TypeArgumentsAt(last + 1)));
    }
    return last + 1;
  }
  const std::string_view name = Spelling(i);
  // The first matching case wins. Labels come before the declared-name test because a label is
  // followed by ':' too.
  if (variant_labels_ && parens_ == 0) {
    // A variant's label is a value, though a ":" follows it.
    Add(first.Offset, first.Length, trReference, TypeArgumentFlags(TypeArgumentsAt(i + 1)));
  } else if (follows_name_word || IsDeclaredAt(i)) {
    Add(first.Offset, first.Length, trDeclaredName);
  } else if (IsGenericName(name)) {
    Add(first.Offset, first.Length, trGenericParam);
  } else if (parens_ == enumeration_level_ && (previous_ == tokLParen || previous_ == tokComma)) {
    Add(first.Offset, first.Length, trDeclaredName);
    enumeration_values_.push_back(name);
  } else if (IsEnumerationValue(name)) {
    Add(first.Offset, first.Length, trDeclaredName);
  } else if (const uint16_t flags = PascalWordFlags(name); flags & pwLanguage) {
    Add(first.Offset, first.Length, trKeyword);
    if (flags & pwHint) NoteHint(i);
  } else if (in_use_) {
    Add(first.Offset, first.Length, trReference, TypeArgumentFlags(TypeArgumentsAt(i + 1)));
  }
  return i + 1;
}

// Alias = Name [TypeParams] "=" ["type"] QualifiedName [TypeArgs] ";"
bool TReader::IsTypeAlias() const {
  // Finds the first '=' outside the type parameters' angle brackets. With none, i passes the end
  // and the KindAt test below returns false.
  std::size_t i = 0;
  int depth = 0;
  for (; i < tokens_.size(); ++i) {
    const TTokenKind kind = tokens_[i].Kind;
    if (kind == tokLess) ++depth;
    if (kind == tokGreater && depth > 0) --depth;
    if (kind == tokEqual && depth == 0) break;
  }
  if (KindAt(++i) == tokType) ++i;
  if (KindAt(i) != tokIdentifier) return false;
  while (KindAt(i + 1) == tokPeriod && KindAt(i + 2) == tokIdentifier) i += 2;
  if (KindAt(++i) == tokLess) {
    for (depth = 0; i < tokens_.size(); ++i) {
      if (tokens_[i].Kind == tokLess) ++depth;
      if ((tokens_[i].Kind == tokGreater || tokens_[i].Kind == tokGreaterEqual) && --depth == 0) break;
    }
    ++i;
  }
  // An alias has nothing after it but a final ';', or the text ends. "TInts = TList<Integer>;" and
  // "T = type Integer;" are aliases; "TP = ^Integer;" and "TA = array of X;" are not.
  return i >= tokens_.size() || (tokens_[i].Kind == tokSemicolon && i + 1 == tokens_.size());
}

// ---- Routine headings --------------------------------------------------------

// Heading = { "class" | "generic" } Keyword Name [TypeParams] [ "(" Groups ")" ]
//           [ [ResultName] ":" Type ] ";" { Directive }
void TReader::ReadRoutineHeading() {
  std::size_t i = 0;
  // Reads the leading "class" and "generic" words in any order.
  for (; i < tokens_.size(); ++i) {
    const TTokenKind kind = tokens_[i].Kind;
    if (kind == tokClass) {
      out_.RoutineFlags |= rfClass;
    } else if (IsWord(i, "generic")) {
      out_.RoutineFlags |= rfGeneric;
    } else {
      break;
    }
  }
  switch (KindAt(i)) {
    case tokFunction: out_.RoutineKind = rkFunction; break;
    case tokConstructor: out_.RoutineKind = rkConstructor; break;
    case tokDestructor: out_.RoutineKind = rkDestructor; break;
    // "operator" is an identifier token, so it is checked by spelling here.
    default: out_.RoutineKind = IsWord(i, "operator") ? rkOperator : rkProcedure;
  }
  // The name (an operator's symbol included) and type parameters.
  int angles = 0;
  // Skips the name and type parameters. A ':' or ';' inside angle brackets, as in "<T: class>",
  // does not stop the scan.
  for (++i; i < tokens_.size(); ++i) {
    const TTokenKind kind = tokens_[i].Kind;
    if (kind == tokLess) ++angles;
    if ((kind == tokGreater || kind == tokGreaterEqual) && angles > 0) --angles;
    if (angles == 0 && (kind == tokLParen || kind == tokColon || kind == tokSemicolon)) break;
  }
  if (KindAt(i) == tokLParen) i = ReadParameters(i);
  if (KindAt(i) == tokIdentifier && KindAt(i + 1) == tokColon) ++i;  // an operator's result name
  if (KindAt(i) == tokColon) {
    const std::size_t from = ++i;
    int depth = 0;
    // The result type runs to the first ';' outside parentheses and brackets.
    for (; i < tokens_.size() && !(depth == 0 && tokens_[i].Kind == tokSemicolon); ++i) {
      if (tokens_[i].Kind == tokLParen || tokens_[i].Kind == tokLBracket) ++depth;
      if (tokens_[i].Kind == tokRParen || tokens_[i].Kind == tokRBracket) --depth;
    }
    out_.ResultType = TextOf(from, i);
  }
  // Scans every token left. "inline" is a keyword token and is tested by kind. Each other
  // directive sets the bit at its position in kRoutineDirectiveNames.
  for (; i < tokens_.size(); ++i) {
    if (tokens_[i].Kind == tokInline) out_.Directives |= rdInline;
    if (tokens_[i].Kind != tokIdentifier) continue;
    const std::string_view word = Spelling(i);
    if (!IsRoutineDirectiveWord(word)) continue;
    for (std::size_t bit = 0; bit < std::size(kRoutineDirectiveNames); ++bit) {
      if (platform::SameName(word, kRoutineDirectiveNames[bit])) out_.Directives |= uint32_t{1} << bit;
    }
  }
}

// Groups = Group { ";" Group }, the current token being "(": returns the
// index after the matching ")".
std::size_t TReader::ReadParameters(std::size_t i) {
  // Both parentheses and brackets raise depth, so a ';' inside an attribute or a nested parameter
  // list does not split groups. For "(A, B: Integer; var C)" the groups are "A, B: Integer" and
  // "var C". Without a matching ")", this returns the token count.
  int depth = 0;
  std::size_t group = i + 1;
  for (; i < tokens_.size(); ++i) {
    const TTokenKind kind = tokens_[i].Kind;
    if (kind == tokLParen || kind == tokLBracket) ++depth;
    if (kind == tokRParen || kind == tokRBracket) {
      if (--depth == 0) {
        ReadParameterGroup(group, i);
        return i + 1;
      }
    }
    if (depth == 1 && kind == tokSemicolon) {
      ReadParameterGroup(group, i);
      group = i + 1;
    }
  }
  return i;
}

// Group = [ Attributes ] [ "const" | "var" | "out" | "constref" ] [ Attributes ] Name { "," Name }
//         [ ":" Type [ "=" Default ] ]
// where the attributes ("[Ref]", "[weak]") are bracketed and name nothing.
void TReader::ReadParameterGroup(std::size_t from, std::size_t to) {
  // Skips each bracketed attribute in turn, nested brackets included.
  const auto past_attributes = [this, to](std::size_t at) {
    while (at < to && tokens_[at].Kind == tokLBracket) {
      for (int depth = 0; at < to; ++at) {
        if (tokens_[at].Kind == tokLBracket) ++depth;
        if (tokens_[at].Kind == tokRBracket && --depth == 0) break;
      }
      ++at;
    }
    return at;
  };
  from = past_attributes(from);
  // An empty group, as in "()", adds no parameter.
  if (from >= to) return;
  TParamModifier modifier = pmNone;
  switch (tokens_[from].Kind) {
    case tokConst: modifier = pmConst; break;
    case tokVar: modifier = pmVar; break;
    case tokOut: modifier = pmOut; break;
    default:
      if (IsWord(from, "constref")) modifier = pmConstRef;
  }
  // The modifier and any attributes after it are skipped only when a name follows. Before ':' or
  // ',', from stays on the word, and the loop below reads it as a name.
  if (modifier != pmNone && from + 1 < to && KindAt(from + 1) != tokColon && KindAt(from + 1) != tokComma) {
    from = past_attributes(from + 1);
  }
  const std::size_t first_parameter = out_.Parameters.size();
  std::size_t i = from;
  // Each word before the ':' becomes a parameter. Without a ':', as in "var C", type and default
  // stay empty.
  for (; i < to && tokens_[i].Kind != tokColon; ++i) {
    if (IsWordKind(tokens_[i].Kind)) out_.Parameters.push_back({Spelling(i), {}, {}, modifier});
  }
  std::string_view type;
  std::string_view default_value;
  if (i < to) {
    const std::size_t type_from = ++i;
    int depth = 0;
    // The type ends at an '=' outside parentheses and brackets; the rest of the group is the
    // default. "A, B: Integer = 0" gives two parameters typed "Integer" with default "0".
    for (; i < to && !(depth == 0 && tokens_[i].Kind == tokEqual); ++i) {
      if (tokens_[i].Kind == tokLParen || tokens_[i].Kind == tokLBracket) ++depth;
      if (tokens_[i].Kind == tokRParen || tokens_[i].Kind == tokRBracket) --depth;
    }
    type = TextOf(type_from, i);
    if (i < to) default_value = TextOf(i + 1, to);
  }
  for (std::size_t k = first_parameter; k < out_.Parameters.size(); ++k) {
    out_.Parameters[k].Type = type;
    out_.Parameters[k].Default = default_value;
  }
}

}  // namespace

TDeclTokens* KeptTokens(const TDeclReading& reading, TTextStore& texts, bool verbatim, bool all_roles,
                        TOwnNameTokens* shared) {
  // A large model keeps a declaration's words for every item: only what
  // the pages link costs room unless every word is asked for.
  constexpr auto linked = [](const TDeclSpan& span) { return span.Role == trOwnName || span.Role == trReference; };
  // A null keep keeps every span. The unary + turns the captureless lambda into a function
  // pointer.
  const auto keep = all_roles ? nullptr : +linked;
  if (shared != nullptr) {
    // Most declarations name nothing documented in their words but their
    // own name ("C = 1;"): words without references are never resolved, so
    // declarations of one shape share them.
    const TDeclSpan* only = nullptr;
    std::size_t kept = 0;
    for (const TDeclSpan& span : reading.Spans) {
      if (keep != nullptr && !keep(span)) continue;
      only = &span;
      ++kept;
    }
    if (kept == 1 && only->Role == trOwnName) {
      // Packs the verbatim flag into bit 0, the length (at most 16 bits, because of Add) into bits
      // 1 to 16, and the offset from bit 17 up. Declarations whose only kept span sits at the same
      // place with the same length share one token set.
      const uint64_t key = uint64_t{only->Offset} << 17 | uint64_t{only->Length} << 1 | (verbatim ? 1 : 0);
      TDeclTokens*& tokens = (*shared)[key];
      if (tokens == nullptr) tokens = TDeclTokens::Make(texts, std::span(only, 1), verbatim);
      return tokens;
    }
  }
  return TDeclTokens::Make(texts, reading.Spans, verbatim, keep);
}

void ApplyReading(const TDeclReading& reading, TItem& item, TTextStore& texts, bool verbatim, bool all_roles,
                  TOwnNameTokens* shared) {
  // Hints are combined with those the item already has, not replaced.
  item.Hints |= reading.Hints;
  item.Tokens = KeptTokens(reading, texts, verbatim, all_roles, shared);
  if (verbatim) return;
  TMethod* method = item.AsMethod();
  if (method == nullptr) return;
  method->RoutineKind = reading.RoutineKind;
  method->RoutineFlags = reading.RoutineFlags;
  method->Directives = reading.Directives;
  // A heading is made only when there is a result type or at least one parameter.
  if (reading.ResultType.empty() && reading.Parameters.empty()) return;
  // The heading keeps places in the text read, which the routine holds.
  assert(method->FullDeclaration.view() == reading.Text);
  method->Heading = TRoutineHeading::Make(texts, reading.Text, reading.ResultType, reading.Parameters);
}

TDeclText LexDeclaration(std::string_view source) {
  static const std::vector<std::string> kNoPaths;
  TConditionalSymbols defines;
  // Lexes with no search paths and no conditional symbols defined.
  TDelphiLexAn lexer("declaration", TSourceText{std::string(source)}, kNoPaths, defines, true);
  lexer.KeepVerbatim();
  while (lexer.Token != tokEndOfInput) lexer.NextToken();
  return TDeclText(lexer.VerbatimThrough(0), lexer.VerbatimTokensSince(0, true));
}

uint8_t HintBit(THintWord word) {
  // Ties each hint word to its bit: word n maps to bit n - 1, so hwDeprecated gives hnDeprecated.
  // hwNone gives 0.
  static_assert(hnDeprecated == 1 << (hwDeprecated - 1) && hnUnimplemented == 1 << (hwUnimplemented - 1) &&
                hnLibrary == 1 << (hwLibrary - 1));
  return word == hwNone ? 0 : static_cast<uint8_t>(1u << (word - 1));
}

void ReadDeclaration(const TDeclText& text, TDeclKind kind, std::string_view own_name,
                     std::span<const std::string> generic_names, TDeclReading& reading) {
  // Text is set before reading because spans and the heading refer to places in it. The heading
  // and alias passes run after ReadRoles.
  reading.Clear();
  reading.Text = text.Text();
  TReader reader(text, kind, own_name, generic_names, reading);
  reader.ReadRoles();
  if (kind == TDeclKind::kRoutine) reader.ReadRoutineHeading();
  if (kind == TDeclKind::kType) reading.TypeAlias = reader.IsTypeAlias();
}

std::size_t CountTypeArguments(const TDeclText& type_name) {
  std::size_t count = 0;
  int depth = 0;
  for (const TTokenSpan& token : type_name.Tokens()) {
    // Only the outermost list counts. "TDictionary<string, TList<Integer>>" gives 2, and a name
    // without '<' gives 0.
    if (token.Kind == tokLess && depth++ == 0) count = 1;
    if (token.Kind == tokGreater || token.Kind == tokGreaterEqual) --depth;
    if (token.Kind == tokComma && depth == 1) ++count;
  }
  return count;
}

void AddGenericNames(const TDeclText& type_params, std::vector<std::string>& names) {
  const std::string& text = type_params.Text();
  int depth = 0;
  // True from a ':' at depth 1 up to the next ';' at depth 1, so constraint names are skipped.
  bool constraint = false;
  TTokenKind previous = tokEndOfInput;
  for (const TTokenSpan& token : type_params.Tokens()) {
    switch (token.Kind) {
      case tokLess: ++depth; break;
      case tokGreater:
      case tokGreaterEqual: --depth; break;
      case tokColon:
        if (depth == 1) constraint = true;
        break;
      case tokSemicolon:
        if (depth == 1) constraint = false;
        break;
      case tokIdentifier:
        // Takes a name at depth 1 that comes right after '<', ',' or ';' outside a constraint.
        // "<K, V: class; W>" adds K, V and W, while "<T: IFoo, IBar>" adds only T. The names are
        // copied, so they outlive the text.
        if (depth == 1 && !constraint && (previous == tokLess || previous == tokComma || previous == tokSemicolon))
          names.emplace_back(text.substr(token.Offset, token.Length));
        break;
      default: break;
    }
    previous = token.Kind;
  }
}
