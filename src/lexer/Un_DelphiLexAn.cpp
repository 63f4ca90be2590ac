#include "lexer/Un_DelphiLexAn.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>

#include "lexer/conditional_expression.h"
#include "lexer/conditional_symbols.h"
#include "platform/platform.h"
#include "platform/text.h"

enum class TDelphiLexAn::TDirectiveClass : uint8_t {
  kOther, kDefine, kUndef, kIfDef, kIfNDef, kIf, kIfOpt, kElse, kElseIf, kEndIf, kIfEnd, kInclude,
  // MacPas's conditionals and compile-time variables.
  kIfC, kElIfC, kEndC, kSetC
};

namespace {

// Include files nest this deep at most; real code stays below ten levels.
constexpr std::size_t kMaxIncludeDepth = 256;
constexpr std::size_t kContextLength = 30;

// Flags of one open conditional block. $ENDIF and $IFEND close any block,
// as both compilers accept either after $IF, $IFDEF, $IFNDEF and $IFOPT.
constexpr uint8_t kTaken = 1;  // a branch whose condition held is being read

constexpr std::string_view kElseIfName = "$elseif";
constexpr std::string_view kIfOptName = "$ifopt";
constexpr std::string_view kModeName = "$mode";
constexpr std::string_view kIfCName = "$ifc";
constexpr std::string_view kElIfCName = "$elifc";
constexpr std::string_view kEndCName = "$endc";
constexpr std::string_view kSetCName = "$setc";
constexpr std::string_view kMessageName = "$message";
constexpr std::string_view kErrorName = "$error";
constexpr std::string_view kFatalName = "$fatal";
constexpr std::string_view kStopName = "$stop";

enum : uint8_t { kIdentStart = 1, kIdentChar = 2, kHexLetter = 4 };

constexpr std::array<uint8_t, 256> kCharFlags = [] {
  std::array<uint8_t, 256> flags{};
  for (int c = 'a'; c <= 'z'; ++c) flags[c] = flags[c - 32] = kIdentStart | kIdentChar;
  for (int c = '0'; c <= '9'; ++c) flags[c] = kIdentChar;
  flags['_'] = kIdentStart | kIdentChar;
  // Identifiers may hold UTF-8 (and other non-ASCII) letters.
  for (int c = 0x80; c <= 0xFF; ++c) flags[c] = kIdentStart | kIdentChar;
  for (int c = 'a'; c <= 'f'; ++c) {
    flags[c] |= kHexLetter;
    flags[c - 32] |= kHexLetter;
  }
  return flags;
}();

inline bool HasFlag(char c, uint8_t flag) { return kCharFlags[static_cast<unsigned char>(c)] & flag; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsHexDigitOf(char c, bool hex) { return IsDigit(c) || (hex && HasFlag(c, kHexLetter)); }

// Passes over the digits that `is_digit` takes and the "_" that Delphi
// allows between them (1_000_000, $FFFF_FFFF, %1010_1010); a "_" that no
// digit follows is not the number's.
template <typename IsDigitOf>
std::size_t SkipDigits(const char* text, std::size_t pos, IsDigitOf is_digit) {
  for (;;) {
    while (is_digit(text[pos])) ++pos;
    std::size_t after = pos;
    while (text[after] == '_') ++after;
    if (after == pos || !is_digit(text[after])) return pos;
    pos = after;
  }
}

// A number's spelling without its digit separators, for converting it.
std::string WithoutSeparators(std::string_view spelling) {
  std::string digits(spelling);
  std::erase(digits, '_');
  return digits;
}

// A file that is there but no source (a pipe, a device, a folder, one too
// large to hold) fails its unit; one that cannot be opened at all ends the
// run, as a mistake of the command line.
std::string ReadMainFile(const std::string& file_name) {
  std::string content;
  const platform::ReadOutcome outcome = platform::ReadInputFile(file_name, content);
  if (outcome == platform::ReadOutcome::kNotReadable)
    throw ESourceNotOpened("File " + file_name + " coudn't be opened");
  if (outcome != platform::ReadOutcome::kRead)
    throw EDelphiLexAn(SourcePosition{file_name}, platform::RefusedInputText(file_name, outcome), {}, false);
  return content;
}

// A text in UTF-16 is read as the compilers read it, converted to UTF-8. A
// NUL ends a file's text; a UTF-8 byte-order mark in front of it is no token.
std::size_t PrepareText(std::string& text) {
  platform::DecodeUtf16(text);
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
}

// Digits, then "." and digits, an exponent with at least one digit, or both.
bool ConvertFloat(std::string_view text, double& value) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i > from;
  };
  if (!digits() || i >= text.size()) return false;
  if (text[i] == '.') {
    ++i;
    digits();
  }
  bool negative_exponent = false;
  if (i < text.size()) {
    if (text[i] != 'e' && text[i] != 'E') return false;
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative_exponent = text[i++] == '-';
    if (!digits() || i != text.size()) return false;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    value = negative_exponent ? 0.0 : std::numeric_limits<double>::infinity();
    return true;
  }
  return error == std::errc() && end == text.data() + text.size();
}

std::string FormatArguments(std::string_view fmt, std::initializer_list<std::string_view> args) {
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] == '%' && i + 1 < fmt.size()) {
      const char conversion = fmt[i + 1];
      if (conversion == '%') {
        out += '%';
        ++i;
        continue;
      }
      if ((conversion == 's' || conversion == 'd') && next != args.end()) {
        out += *next++;
        ++i;
        continue;
      }
    }
    out += fmt[i];
  }
  return out;
}

}  // namespace

// ---- Construction ----------------------------------------------------------

TDelphiLexAn::TDelphiLexAn(const std::string& file_name,
                           const std::vector<std::string>& include_paths,
                           TConditionalSymbols& defines, bool quiet, TLexOptions options)
    : TDelphiLexAn(file_name, TSourceText{ReadMainFile(file_name)}, include_paths, defines,
                   quiet, options) {}

TDelphiLexAn::TDelphiLexAn(const std::string& file_name, TSourceText source,
                           const std::vector<std::string>& include_paths,
                           TConditionalSymbols& defines, bool quiet, TLexOptions options)
    : FileName(file_name), MainFile(file_name), IncludePaths(include_paths), Defines(defines),
      OwnBudget(options.Budget ? nullptr : std::make_unique<IncludeBudget>()),
      Budget(options.Budget ? options.Budget : OwnBudget.get()),
      OwnFiles(options.Files ? nullptr : std::make_unique<TIncludeFiles>()),
      Files(options.Files ? options.Files : OwnFiles.get()), Quiet(quiet), XmlDoc(options.XmlDoc),
      NestedComments(options.NestedComments) {
  auto main = std::make_shared<TLexText>();
  main->Identity = Files->Identity(file_name);
  main->Text = std::move(source.Text);
  Budget->AddSource(main->Identity, main->Text.size());
  main->Start = PrepareText(main->Text);
  TextByIdentity.emplace(main->Identity, main);
  MainText = std::move(main);
  SelectText(*MainText);
  TokenStart = Position = MainText->Start;
  NextToken();
}

TDelphiLexAn::~TDelphiLexAn() = default;

uint32_t TDelphiLexAn::TokenColumn() const {
  // TokenStart is where scanning for the token began (white space and
  // comments before it included); a name ends at Position.
  std::size_t start = std::min(Position, TextSize);
  start = start >= TokenText.size() ? start - TokenText.size() : 0;
  if (start < TokenStart) start = TokenStart;
  return ColumnAt(start);
}

uint32_t TDelphiLexAn::ColumnAt(std::size_t start) const {
  const std::size_t floor = column_text_ == Text && column_from_ <= start ? column_from_ : 0;
  std::size_t line_start = start;
  while (line_start > floor && Text[line_start - 1] != '\n') --line_start;
  // No line feed since the last look: the line began where it found.
  if (line_start == floor && floor > 0 && Text[floor - 1] != '\n') line_start = column_line_start_;
  column_text_ = Text;
  column_from_ = start;
  column_line_start_ = line_start;
  std::size_t column = start - line_start;
  if (line_start == 0 && column >= 3 && std::string_view(Text, 3) == "\xEF\xBB\xBF") column -= 3;
  return static_cast<uint32_t>(std::min<std::size_t>(column + 1, std::numeric_limits<uint32_t>::max()));
}

void TDelphiLexAn::SelectText(const TLexText& source) {
  Text = source.Text.c_str();
  TextSize = source.Text.size();
  // A freed text's memory may hold the next one: nothing seen in the text
  // before counts.
  column_text_ = nullptr;
}

// ---- Raw tokens ------------------------------------------------------------

void TDelphiLexAn::ReadToken() {
  for (;;) {
    const char* const text = Text;
    std::size_t pos = Position;
    TokenStart = pos;
    for (;;) {
      const char c = text[pos];
      if (c == ' ' || c == '\t' || c == '\r') {
        ++pos;
      } else if (c == '\n') {
        ++pos;
        ++Line;
      } else {
        break;
      }
    }
    TokenValue = 0;
    const std::size_t start = pos;
    const char c = text[pos++];
    TTokenKind kind = tokUnknown;
    switch (c) {
      case '\0':
        if (!NestStack.empty()) {
          LeaveIncludeFile();
          continue;
        }
        // Stay on the NUL so that every later call ends here again.
        pos = start;
        kind = tokEndOfInput;
        break;
      case '$':
      case '0': case '1': case '2': case '3': case '4':
      case '5': case '6': case '7': case '8': case '9':
        ScanNumber(start, pos);
        return;
      case '\'':
      case '#':
        ScanString(start);
        return;
      case '{': {
        std::size_t end;
        if (NestedComments) {
          end = FindNestedClose(pos);
        } else {
          const void* close = std::memchr(text + pos, '}', TextSize - pos);
          end = close ? static_cast<const char*>(close) - text : TextSize;
          if (!NestedBraceMet && std::memchr(text + pos, '{', end - pos) != nullptr) NestedBraceMet = true;
        }
        ScanComment(pos, end, end < TextSize ? end + 1 : end);
        if (!TokenText.empty() && TokenText[0] == '$') Token = tokDirective;
        return;
      }
      case '(':
        if (text[pos] == '*') {
          // The star of "(*" cannot close the comment: "(*)" stays open.
          const std::size_t from = pos + 1;
          const std::size_t close = std::string_view(text, TextSize).find("*)", from);
          const std::size_t end = close == std::string_view::npos ? TextSize : close;
          ScanComment(from, end, close == std::string_view::npos ? end : end + 2);
          if (!TokenText.empty() && TokenText[0] == '$') Token = tokDirective;
          return;
        }
        if (text[pos] == '.') {
          ++pos;
          kind = tokLBracket;
        } else {
          kind = tokLParen;
        }
        break;
      case '/':
        if (text[pos] == '/') {
          // "///" but not a "////" rule line.
          if (XmlDoc && text[pos + 1] == '/' && text[pos + 2] != '/') {
            ScanDocBlock(pos + 1);
            return;
          }
          const std::size_t from = pos + 1;
          const void* lf = std::memchr(text + from, '\n', TextSize - from);
          const std::size_t end = lf ? static_cast<const char*>(lf) - text : TextSize;
          ScanComment(from, end, lf ? end + 1 : end);
          return;
        }
        kind = tokSlash;
        break;
      case '.':
        if (text[pos] == ')') {
          ++pos;
          kind = tokRBracket;
        } else if (text[pos] == '.') {
          ++pos;
          kind = tokRange;
        } else {
          kind = tokPeriod;
        }
        break;
      case ':':
        if (text[pos] == '=') {
          ++pos;
          kind = tokAssign;
        } else {
          kind = tokColon;
        }
        break;
      case '<':
        if (text[pos] == '=') {
          ++pos;
          kind = tokLessEqual;
        } else if (text[pos] == '>') {
          ++pos;
          kind = tokNotEqual;
        } else {
          kind = tokLess;
        }
        break;
      case '>':
        if (text[pos] == '=') {
          ++pos;
          kind = tokGreaterEqual;
        } else {
          kind = tokGreater;
        }
        break;
      case ')': kind = tokRParen; break;
      case '*': kind = tokStar; break;
      case '+': kind = tokPlus; break;
      case ',': kind = tokComma; break;
      case ';': kind = tokSemicolon; break;
      case '=': kind = tokEqual; break;
      case '@': kind = tokAtSign; break;
      case '[': kind = tokLBracket; break;
      case ']': kind = tokRBracket; break;
      case '^': kind = tokCaret; break;
      case '%':
        // Free Pascal's binary literal: %1010.
        if (text[pos] == '0' || text[pos] == '1') {
          ScanRadixNumber(start, pos, 2);
          return;
        }
        break;
      case '&':
        // Free Pascal's octal literal: &777.
        if (text[pos] >= '0' && text[pos] <= '7') {
          ScanRadixNumber(start, pos, 8);
          return;
        }
        // "&" before a word makes it an identifier even when it is a
        // reserved word (&Type, &Begin).
        if (HasFlag(text[pos], kIdentStart)) {
          const std::size_t word = pos;
          while (HasFlag(text[pos], kIdentChar)) ++pos;
          Position = pos;
          Token = tokIdentifier;
          TokenText.assign(text + word, pos - word);
          return;
        }
        kind = tokAmpersand;
        break;
      case '-': kind = tokMinus; break;
      default:
        if (HasFlag(c, kIdentStart)) {
          while (HasFlag(text[pos], kIdentChar)) ++pos;
          Position = pos;
          TokenText.assign(text + start, pos - start);
          Token = KeywordToken(TokenText);
          if (Token != tokIdentifier) TokenText.assign(TokenNames[Token]);
          return;
        }
        break;
    }
    Position = pos;
    Token = kind;
    TokenText.assign(TokenNames[kind]);
    return;
  }
}

// `pos` is just past the first character, a digit or "$".
void TDelphiLexAn::ScanNumber(std::size_t start, std::size_t pos) {
  const char* const text = Text;
  const bool hex = text[start] == '$';
  pos = SkipDigits(text, pos, [hex](char c) { return IsHexDigitOf(c, hex); });
  // "1..9" is a range: a fraction needs a "." that is not followed by another.
  bool fraction = false;
  // 1E5 and 2e-3 are reals without a fraction.
  const auto exponent_follows = [text](std::size_t at) {
    if (text[at] != 'E' && text[at] != 'e') return false;
    const char next = text[at + 1];
    return IsDigit(next) || ((next == '+' || next == '-') && IsDigit(text[at + 2]));
  };
  if (!hex && ((text[pos] == '.' && text[pos + 1] != '.') || exponent_follows(pos))) {
    fraction = true;
    if (text[pos] == '.') ++pos;
    pos = SkipDigits(text, pos, IsDigit);
    if (text[pos] == 'E' || text[pos] == 'e') {
      ++pos;
      if (text[pos] != '\0') {
        if (text[pos] == '\n') ++Line;
        ++pos;
      }
      pos = SkipDigits(text, pos, IsDigit);
    }
  }
  Position = pos;
  Token = tokNumber;
  TokenText.assign(text + start, pos - start);
  std::string_view digits = TokenText;
  std::string without_separators;
  if (TokenText.find('_') != std::string::npos) {
    without_separators = WithoutSeparators(TokenText);
    digits = without_separators;
  }
  if (fraction) {
    if (!ConvertFloat(digits, TokenValue)) {
      TokenValue = 0;
      Token = tokUnknown;
      TokenText.assign(TokenNames[tokUnknown]);
    }
    return;
  }
  uint64_t value = 0;
  if (!platform::StrToUInt64(digits, value))
    Raise<EConvertError>("'" + TokenText + "' is not a valid integer value", false);
  // Sixteen hexadecimal digits are an Int64's bits ($FFFFFFFFFFFFFFFF is -1);
  // decimal literals go up to the largest QWord.
  TokenValue = hex ? static_cast<double>(static_cast<int64_t>(value)) : static_cast<double>(value);
}

// Binary (%) and octal (&) literals of Free Pascal. Like "$" numbers they
// hold at most 64 bits, the top one making an Int64 negative.
void TDelphiLexAn::ScanRadixNumber(std::size_t start, std::size_t pos, int radix) {
  const char* const text = Text;
  const int bits_per_digit = radix == 2 ? 1 : 3;
  uint64_t value = 0;
  bool fits = true;
  const char last_digit = static_cast<char>('0' + radix - 1);
  const auto is_digit = [last_digit](char c) { return c >= '0' && c <= last_digit; };
  const std::size_t end = SkipDigits(text, pos, is_digit);
  for (; pos < end; ++pos) {
    if (text[pos] == '_') continue;
    if (value >> (64 - bits_per_digit) != 0) fits = false;
    value = (value << bits_per_digit) | static_cast<uint64_t>(text[pos] - '0');
  }
  Position = pos;
  Token = tokNumber;
  TokenText.assign(text + start, pos - start);
  if (!fits) Raise<EConvertError>("'" + TokenText + "' is not a valid integer value", false);
  TokenValue = static_cast<double>(static_cast<int64_t>(value));
}

// Quoted parts and "#" codes run together into one literal: 'it''s'#13#10.
void TDelphiLexAn::ScanString(std::size_t start) {
  const char* const text = Text;
  std::size_t pos = start;
  for (;;) {
    if (text[pos] == '\'') {
      ++pos;
      const void* quote = std::memchr(text + pos, '\'', TextSize - pos);
      const std::size_t end = quote ? static_cast<const char*>(quote) - text : TextSize;
      Line += static_cast<int32_t>(std::count(text + pos, text + end, '\n'));
      pos = quote ? end + 1 : end;
    } else if (text[pos] == '#') {
      ++pos;
      if (text[pos] != '\0') {
        const bool hex = text[pos] == '$';
        if (text[pos] == '\n') ++Line;
        ++pos;
        while (IsHexDigitOf(text[pos], hex)) ++pos;
      }
    } else {
      break;
    }
  }
  Position = pos;
  Token = tokString;
  TokenText.assign(text + start, pos - start);
}

// The "}" that closes a brace comment opened just before `from` when every
// "{" inside opens one more level; the end of the text when none does.
std::size_t TDelphiLexAn::FindNestedClose(std::size_t from) const {
  std::size_t depth = 1;
  for (std::size_t pos = from; pos < TextSize; ++pos) {
    if (Text[pos] == '{') {
      ++depth;
    } else if (Text[pos] == '}' && --depth == 0) {
      return pos;
    }
  }
  return TextSize;
}

// The comment's text is [from, end); reading resumes at `resume`.
void TDelphiLexAn::ScanComment(std::size_t from, std::size_t end, std::size_t resume) {
  Token = tokComment;
  DocBlock = false;
  TokenText.assign(Text + from, end - from);
  Line += static_cast<int32_t>(std::count(Text + from, Text + resume, '\n'));
  Position = resume;
}

// A "///" line and the line comments ("//" or "///") standing alone on the
// lines directly after it: one token whose text is each line's text after
// its slashes, the lines joined by LF (a CR before the LF is dropped). `from`
// is the third "/" of the first line, so the text begins with it.
void TDelphiLexAn::ScanDocBlock(std::size_t from) {
  Token = tokComment;
  DocBlock = true;
  TokenText.clear();
  std::size_t pos = from;
  std::size_t resume;
  for (;;) {
    const void* lf = std::memchr(Text + pos, '\n', TextSize - pos);
    const std::size_t end = lf ? static_cast<const char*>(lf) - Text : TextSize;
    const std::size_t text_end = end > pos && Text[end - 1] == '\r' ? end - 1 : end;
    TokenText.append(Text + pos, text_end - pos);
    if (!lf) {
      resume = end;
      break;
    }
    std::size_t next = end + 1;
    while (Text[next] == ' ' || Text[next] == '\t') ++next;
    if (Text[next] != '/' || Text[next + 1] != '/') {
      resume = end + 1;
      break;
    }
    TokenText += '\n';
    pos = next + 2;
    if (Text[pos] == '/') ++pos;
  }
  Line += static_cast<int32_t>(std::count(Text + from, Text + resume, '\n'));
  Position = resume;
}

bool TDelphiLexAn::IsDocComment() const {
  return DocBlock || (!TokenText.empty() && TokenText[0] == '*');
}

void TDelphiLexAn::LeaveIncludeFile() {
  TFileNestItem& entry = NestStack.back();
  FileName = std::move(entry.FileName);
  TokenStart = entry.TokenStart;
  Position = entry.Position;
  Line = entry.Line;
  NestStack.pop_back();
  SelectText(NestStack.empty() ? *MainText : *NestStack.back().Content);
}

// ---- Significant tokens ----------------------------------------------------

void TDelphiLexAn::ScanToken(bool skipping) {
  for (;;) {
    ReadToken();
    if (VerbatimOn) NoteVerbatimGap();
    if (Token == tokDirective) {
      if (!skipping) {
        ExecuteDirective();
      } else if (PassNestedBlock()) {
        continue;  // the token after the nested block is the one examined
      }
    }
    break;
  }
  if (Token == tokComment && IsDocComment()) SetPendingComment(TokenText);
}

void TDelphiLexAn::NextToken() {
  if (VerbatimOn) VerbatimBlank = VerbatimParted = false;
  do {
    ScanToken(false);
  } while (Token == tokDirective || Token == tokComment);
  if (VerbatimOn) AppendVerbatim();
}

namespace {

// Characters that would merge two tokens into one, or change a literal,
// when nothing stands between them.
bool JoinsWords(char c) {
  return HasFlag(c, kIdentChar) || c == '\'' || c == '#' || c == '$' || c == '&' ||
         static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

void TDelphiLexAn::KeepVerbatim() {
  VerbatimOn = true;
  Verbatim.clear();
  VerbatimTokens.clear();
  VerbatimBlankAt = VerbatimTokenAt = 0;
  VerbatimBlank = VerbatimParted = false;
  AppendVerbatim();
}

// Called for each raw token, before a directive runs (an include switches
// the text): white space before it, and whether it is no token of its own.
void TDelphiLexAn::NoteVerbatimGap() {
  const char first = Text[TokenStart];
  if (first == ' ' || first == '\t' || first == '\r' || first == '\n') VerbatimBlank = true;
  if (Token == tokDirective || Token == tokComment) VerbatimParted = true;
}

void TDelphiLexAn::AppendVerbatim() {
  std::size_t start = TokenStart;
  while (start < Position && (Text[start] == ' ' || Text[start] == '\t' || Text[start] == '\r' || Text[start] == '\n'))
    ++start;
  const std::string_view token(Text + start, Position > start ? Position - start : 0);
  VerbatimBlankAt = Verbatim.size();
  if (!Verbatim.empty() && !token.empty() &&
      (VerbatimBlank || (VerbatimParted && JoinsWords(Verbatim.back()) && JoinsWords(token.front()))))
    Verbatim += ' ';
  VerbatimTokenAt = Verbatim.size();
  Verbatim += token;
  if (token.empty()) return;
  const bool escaped = Token == tokIdentifier && token.front() == '&';
  VerbatimTokens.push_back({static_cast<uint32_t>(VerbatimTokenAt + escaped),
                            static_cast<uint32_t>(token.size() - escaped), Token});
}

std::vector<TTokenSpan> TDelphiLexAn::VerbatimTokensSince(std::size_t mark, bool through) const {
  const std::size_t end = through ? Verbatim.size() : VerbatimBlankAt;
  const auto first = std::lower_bound(VerbatimTokens.begin(), VerbatimTokens.end(), mark,
                                      [](const TTokenSpan& token, std::size_t at) { return token.Offset < at; });
  auto last = first;
  while (last != VerbatimTokens.end() && last->Offset + last->Length <= end) ++last;
  // Copied at once, then made relative to the mark.
  std::vector<TTokenSpan> tokens(first, last);
  for (TTokenSpan& token : tokens) token.Offset -= static_cast<uint32_t>(mark);
  return tokens;
}

std::string TDelphiLexAn::VerbatimSince(std::size_t mark) const {
  if (mark >= VerbatimBlankAt) return {};
  return Verbatim.substr(mark, VerbatimBlankAt - mark);
}

std::string TDelphiLexAn::VerbatimThrough(std::size_t mark) const {
  if (mark >= Verbatim.size()) return {};
  return Verbatim.substr(mark);
}

void TDelphiLexAn::DropVerbatim() {
  std::erase_if(VerbatimTokens, [this](const TTokenSpan& token) { return token.Offset < VerbatimTokenAt; });
  for (TTokenSpan& token : VerbatimTokens) token.Offset -= static_cast<uint32_t>(VerbatimTokenAt);
  Verbatim.erase(0, VerbatimTokenAt);
  VerbatimBlankAt = VerbatimTokenAt = 0;
}

bool TDelphiLexAn::IsHintWord() const {
  if (Token != tokIdentifier && Token != tokLibrary) return false;
  const TStandardDirective directive = StandardDirectiveIndex(TokenText);
  return directive == sdPlatform || directive == sdDeprecated || directive == sdLibrary;
}

void TDelphiLexAn::ExpectToken(TTokenKind kind) {
  if (kind == tokSemicolon && IsHintWord()) NextToken();
  if (Token != kind) {
    if (Token == tokEndOfInput) Error("Unexpected end of file.");
    ErrorFmt("Syntax error: %s expected.", {TokenNames[kind]});
  }
  NextToken();
  if (kind == tokSemicolon && IsHintWord()) {
    NextToken();
    NextToken();
  }
}

void TDelphiLexAn::CheckToken(const TTokenSet& kinds) {
  if (!kinds.Contains(Token)) {
    std::string msg = "Syntax error: ";
    bool first = true;
    for (std::size_t k = 0; k < kTokenKindCount; ++k) {
      if (!kinds.Contains(static_cast<TTokenKind>(k))) continue;
      if (!first) msg += " or ";
      msg += TokenNames[k];
      first = false;
    }
    msg += " expected";
    Error(msg);
  }
  if (kinds.Contains(tokSemicolon) && IsHintWord()) {
    NextToken();
    NextToken();
  }
}

std::string TDelphiLexAn::TakeComment(SourcePosition* place) {
  if (PendingComment.empty()) return {};
  std::string comment = PendingComment;
  if (place != nullptr) *place = PendingCommentPlace;
  CommentJournal.push_back({std::move(PendingComment), std::move(PendingCommentPlace)});
  PendingComment.clear();
  return comment;
}

void TDelphiLexAn::SetPendingComment(const std::string& comment) {
  CommentJournal.push_back({std::move(PendingComment), std::move(PendingCommentPlace)});
  PendingComment = comment;
  PendingCommentPlace = TokenPosition();
}

void TDelphiLexAn::PushConditional(uint8_t block) {
  Conditionals.push_back(block);
  ConditionalsJournal.push_back({true, block});
}

void TDelphiLexAn::PopConditional() {
  ConditionalsJournal.push_back({false, Conditionals.back()});
  Conditionals.pop_back();
}

std::string TDelphiLexAn::GetContext() const {
  std::string_view rest(Text + TokenStart, TextSize - TokenStart);
  const bool cut = rest.size() > kContextLength;
  if (cut) rest = rest.substr(0, kContextLength);
  std::string context;
  for (char c : rest) {
    if (c == '\t') {
      context += ' ';
    } else if (c == '\r') {
      context += '<';
    } else if (c != '\n') {
      context += c;
    }
  }
  if (cut) context += "...";
  return context;
}

void TDelphiLexAn::Error(std::string_view msg) const { Raise<ESyntaxError>(msg); }

// Line counts the line ends up to the end of the token; a comment or
// directive token may span several.
SourcePosition TDelphiLexAn::TokenPosition() const {
  const std::size_t end = std::min(Position, TextSize);
  std::size_t start = std::min(TokenStart, end);
  while (start < end && (Text[start] == ' ' || Text[start] == '\t' || Text[start] == '\r' || Text[start] == '\n'))
    ++start;
  int32_t line = Line;
  for (std::size_t i = start; i < end; ++i) line -= Text[i] == '\n' ? 1 : 0;
  return {FileName, static_cast<uint32_t>(std::max(line, int32_t{1})), ColumnAt(start)};
}

void TDelphiLexAn::ErrorFmt(std::string_view fmt,
                            std::initializer_list<std::string_view> args) const {
  Error(FormatArguments(fmt, args));
}

// ---- Saved states ----------------------------------------------------------

TDelphiLexAnState TDelphiLexAn::SaveState() const {
  TDelphiLexAnState state;
  state.TokenStart = TokenStart;
  state.Position = Position;
  state.FileName = FileName;
  state.Token = Token;
  state.TokenText = TokenText;
  state.TokenValue = TokenValue;
  state.Line = Line;
  state.NestedComments = NestedComments;
  state.NestStack = NestStack;
  state.CommentJournalSize = CommentJournal.size();
  state.ConditionalsJournalSize = ConditionalsJournal.size();
  state.DefinesJournalSize = DefinesJournal.size();
  state.VerbatimSize = Verbatim.size();
  state.VerbatimBlankAt = VerbatimBlankAt;
  state.VerbatimTokenAt = VerbatimTokenAt;
  state.VerbatimTokenCount = VerbatimTokens.size();
  state.IncludeSpent = Budget->Spent();
  return state;
}

void TDelphiLexAn::RestoreState(const TDelphiLexAnState& state) {
  NestStack = state.NestStack;
  // Includes entered after the save are entered again when read again.
  Budget->Refund(state.IncludeSpent);
  SelectText(NestStack.empty() ? *MainText : *NestStack.back().Content);
  TokenStart = std::min(state.TokenStart, TextSize);
  Position = std::min(state.Position, TextSize);
  FileName = state.FileName;
  Token = state.Token;
  TokenText = state.TokenText;
  TokenValue = state.TokenValue;
  Line = state.Line;
  if (state.VerbatimSize <= Verbatim.size()) {
    Verbatim.resize(state.VerbatimSize);
    VerbatimBlankAt = std::min(state.VerbatimBlankAt, Verbatim.size());
    VerbatimTokenAt = std::min(state.VerbatimTokenAt, Verbatim.size());
    if (state.VerbatimTokenCount <= VerbatimTokens.size()) VerbatimTokens.resize(state.VerbatimTokenCount);
  }
  NestedComments = state.NestedComments;
  while (CommentJournal.size() > state.CommentJournalSize) {
    PendingComment = std::move(CommentJournal.back().Text);
    PendingCommentPlace = std::move(CommentJournal.back().Place);
    CommentJournal.pop_back();
  }
  while (ConditionalsJournal.size() > state.ConditionalsJournalSize) {
    const TConditionalChange change = ConditionalsJournal.back();
    ConditionalsJournal.pop_back();
    if (change.Pushed) {
      if (!Conditionals.empty()) Conditionals.pop_back();
    } else {
      Conditionals.push_back(change.Block);
    }
  }
  // Directives read after the save run again; undo what they did to Defines.
  UndoDefinesTo(state.DefinesJournalSize);
}

void TDelphiLexAn::UndoDefinesTo(std::size_t journal_size) {
  while (DefinesJournal.size() > journal_size) {
    const TDefinesChange& change = DefinesJournal.back();
    if (change.Added) {
      Defines.Unadd(change.Entry);
    } else {
      Defines.Restore(change.Entry);
    }
    DefinesJournal.pop_back();
  }
}

void TDelphiLexAn::FreeState(TDelphiLexAnState& state) { state = TDelphiLexAnState(); }

// ---- Directives ------------------------------------------------------------

auto TDelphiLexAn::ClassifyDirective() const -> TDirectiveClass {
  switch (CompilerDirectiveIndex(TokenText)) {
    case cdDefine: return TDirectiveClass::kDefine;
    case cdUndef: return TDirectiveClass::kUndef;
    case cdIfDef: return TDirectiveClass::kIfDef;
    case cdIfNDef: return TDirectiveClass::kIfNDef;
    case cdIf:
      if (platform::StartsWithName(TokenText, kIfOptName)) return TDirectiveClass::kIfOpt;
      return IsDirectiveNamed(kIfCName) ? TDirectiveClass::kIfC : TDirectiveClass::kIf;
    case cdElse:
      return platform::StartsWithName(TokenText, kElseIfName) ? TDirectiveClass::kElseIf
                                                              : TDirectiveClass::kElse;
    case cdEndIf: return TDirectiveClass::kEndIf;
    case cdIfEnd: return TDirectiveClass::kIfEnd;
    case cdInclude: return TDirectiveClass::kInclude;
    case cdI: {
      // Only "$I name" includes: $I+ and $I- are the I/O-check switch, and
      // longer words ($IOCHECKS, $INLINE, $INTERFACES...) are other directives.
      const char next = TokenText.size() > 2 ? TokenText[2] : '\0';
      if (HasFlag(next, kIdentChar) || next == '+' || next == '-') return TDirectiveClass::kOther;
      return TDirectiveClass::kInclude;
    }
    case cdNone:
      if (IsDirectiveNamed(kEndCName)) return TDirectiveClass::kEndC;
      if (IsDirectiveNamed(kSetCName)) return TDirectiveClass::kSetC;
      if (IsDirectiveNamed(kElIfCName)) return TDirectiveClass::kElIfC;
      break;
  }
  return TDirectiveClass::kOther;
}

// The directive is `name` as a whole word: $IFC, not $IFCPU.
bool TDelphiLexAn::IsDirectiveNamed(std::string_view name) const {
  return platform::StartsWithName(TokenText, name) &&
         !HasFlag(TokenText.size() > name.size() ? TokenText[name.size()] : '\0', kIdentChar);
}

std::string TDelphiLexAn::DirectiveArgument(std::size_t name_length) const {
  const std::string upper = platform::UpperCase(std::string_view(TokenText).substr(name_length));
  return std::string(platform::Trim(upper));
}

void TDelphiLexAn::ExecuteDirective() {
  const auto argument = [this](TCompilerDirective d) {
    return DirectiveArgument(CompilerDirectives[d].size());
  };
  switch (ClassifyDirective()) {
    case TDirectiveClass::kDefine: {
      // A macro ({$define NAME := text}) defines its name; its text is kept
      // as NAME=text for the conditions of $IF.
      std::string symbol = argument(cdDefine);
      const std::size_t assign = symbol.find(":=");
      if (assign != std::string::npos) {
        const std::string_view whole(symbol);
        std::string name(platform::Trim(whole.substr(0, assign)));
        std::string value(platform::Trim(whole.substr(assign + 2)));
        RemoveDefine(name);
        AddDefine(name);
        if (!value.empty()) AddDefine(MacroEntry(name, value));
        break;
      }
      AddDefine(std::move(symbol));
      break;
    }
    case TDirectiveClass::kUndef:
      RemoveDefine(argument(cdUndef));
      break;
    case TDirectiveClass::kIfDef:
      OpenConditional(IsDefined(argument(cdIfDef)));
      break;
    case TDirectiveClass::kIfNDef:
      OpenConditional(!IsDefined(argument(cdIfNDef)));
      break;
    case TDirectiveClass::kIf:
      OpenConditional(EvaluateIf(argument(cdIf), true));
      break;
    case TDirectiveClass::kIfC:
      OpenConditional(EvaluateIf(DirectiveArgument(kIfCName.size()), false));
      break;
    case TDirectiveClass::kSetC:
      SetCompileTimeVariable(DirectiveArgument(kSetCName.size()));
      break;
    case TDirectiveClass::kIfOpt:
      OpenConditional(false);
      break;
    case TDirectiveClass::kElse:
    case TDirectiveClass::kElseIf:
    case TDirectiveClass::kElIfC:
      if (!Conditionals.empty() && (Conditionals.back() & kTaken)) SkipRestOfConditional();
      break;
    case TDirectiveClass::kEndIf:
    case TDirectiveClass::kIfEnd:
    case TDirectiveClass::kEndC:
      if (!Conditionals.empty()) PopConditional();
      break;
    case TDirectiveClass::kInclude:
      IncludeFile(CompilerDirectives[CompilerDirectiveIndex(TokenText)].size());
      break;
    case TDirectiveClass::kOther:
      if (IsDirectiveNamed(kModeName)) {
        SetMode(DirectiveArgument(kModeName.size()));
      } else if (!UserError) {
        NoteUserError();
      }
      break;
  }
}

// {$MESSAGE ERROR 'text'} and {$MESSAGE FATAL 'text'} (Delphi and Free
// Pascal), {$ERROR text}, {$FATAL text} and {$STOP text} (Free Pascal); other
// messages (hints, warnings, notes) stop nothing.
void TDelphiLexAn::NoteUserError() {
  std::string_view text;
  for (std::string_view name : {kErrorName, kFatalName, kStopName}) {
    if (IsDirectiveNamed(name)) text = std::string_view(TokenText).substr(name.size());
  }
  if (text.empty() && IsDirectiveNamed(kMessageName)) {
    const std::string_view rest = platform::Trim(std::string_view(TokenText).substr(kMessageName.size()));
    const std::size_t kind_end = std::min(rest.find_first_of(" \t\r\n'"), rest.size());
    const std::string_view kind = rest.substr(0, kind_end);
    if (platform::SameName(kind, "ERROR") || platform::SameName(kind, "FATAL")) text = rest.substr(kind_end);
  }
  text = platform::Trim(text);
  if (text.empty()) return;
  std::string reason = "User defined: ";
  if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') {
    // A Pascal string: a doubled quote stands for one.
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
      reason += text[i];
      if (text[i] == '\'' && text[i + 1] == '\'') ++i;
    }
  } else {
    reason += text;
  }
  UserError = TUserError{TokenPosition(), std::move(reason), GetContext()};
}

void TDelphiLexAn::SetMode(std::string_view mode) {
  ModeSet = true;
  ObjPasMode = platform::SameName(mode, "OBJFPC") || platform::SameName(mode, "DELPHI") ||
               platform::SameName(mode, "DELPHIUNICODE");
  NestedComments = platform::SameName(mode, "OBJFPC") || platform::SameName(mode, "FPC");
}

bool TDelphiLexAn::OpensConditional(TDirectiveClass kind) {
  return kind == TDirectiveClass::kIfDef || kind == TDirectiveClass::kIfNDef ||
         kind == TDirectiveClass::kIf || kind == TDirectiveClass::kIfOpt || kind == TDirectiveClass::kIfC;
}

bool TDelphiLexAn::ClosesConditional(TDirectiveClass kind) {
  return kind == TDirectiveClass::kEndIf || kind == TDirectiveClass::kIfEnd || kind == TDirectiveClass::kEndC;
}

// Skipping mode: a directive that opens a conditional block makes the whole
// block, nested blocks included, pass unread. Counted rather than recursed,
// so deep nesting cannot exhaust the call stack.
bool TDelphiLexAn::PassNestedBlock() {
  if (!OpensConditional(ClassifyDirective())) return false;
  std::size_t depth = 1;
  while (depth > 0) {
    ReadToken();
    if (Token == tokEndOfInput) CheckToken(TTokenSet{tokDirective});
    if (Token == tokComment) {
      if (IsDocComment()) SetPendingComment(TokenText);
    } else if (Token == tokDirective) {
      const TDirectiveClass inner = ClassifyDirective();
      if (OpensConditional(inner)) {
        ++depth;
      } else if (ClosesConditional(inner)) {
        --depth;
      }
    }
  }
  return true;
}

// Stops at the first directive of the current block that ends it or, with
// `stop_at_else`, continues it; that directive is the current token then.
auto TDelphiLexAn::SkipTo(bool stop_at_else) -> TDirectiveClass {
  for (;;) {
    do {
      ScanToken(true);
    } while (Token != tokDirective && Token != tokEndOfInput);
    if (Token == tokEndOfInput) CheckToken(TTokenSet{tokDirective});
    const TDirectiveClass kind = ClassifyDirective();
    if (ClosesConditional(kind)) return kind;
    if ((kind == TDirectiveClass::kElse || kind == TDirectiveClass::kElseIf || kind == TDirectiveClass::kElIfC) &&
        stop_at_else)
      return kind;
  }
}

void TDelphiLexAn::OpenConditional(bool condition) {
  if (condition) {
    PushConditional(kTaken);
    return;
  }
  for (;;) {
    const TDirectiveClass stop = SkipTo(true);
    if (stop == TDirectiveClass::kElse) {
      PushConditional(0);
      return;
    }
    if (stop == TDirectiveClass::kElseIf || stop == TDirectiveClass::kElIfC) {
      const bool mac = stop == TDirectiveClass::kElIfC;
      if (!EvaluateIf(DirectiveArgument(mac ? kElIfCName.size() : kElseIfName.size()), !mac)) continue;
      PushConditional(kTaken);
      return;
    }
    return;  // the block ended without a branch to read
  }
}

void TDelphiLexAn::SkipRestOfConditional() {
  SkipTo(false);
  PopConditional();
}

// Values the version symbols have unless a NAME=VALUE symbol says otherwise:
// those of Free Pascal 3.2.2 and of a current Delphi.
static bool VersionSymbol(std::string_view name, ConditionNumber& value) {
  static constexpr std::pair<std::string_view, int64_t> kDefaults[] = {
      {"FPC_FULLVERSION", 30202}, {"FPC_VERSION", 3},      {"FPC_RELEASE", 2},
      {"FPC_PATCH", 2},           {"CompilerVersion", 35}, {"RTLVersion", 35},
  };
  for (const auto& [symbol, number] : kDefaults) {
    if (platform::SameName(symbol, name)) {
      value = ConditionNumber::Whole(number);
      return true;
    }
  }
  return false;
}

// A NAME=VALUE symbol gives a number; its value may name another symbol
// ({$define A := B}), followed a few steps at most.
bool TDelphiLexAn::SymbolValue(std::string_view name, ConditionNumber& value) const {
  std::string current(name);
  for (int step = 0; step < 8; ++step) {
    // The last text given counts.
    const std::optional<std::string_view> text = Defines.MacroTextOf(current);
    if (!text) return VersionSymbol(current, value);
    const std::string_view rest = platform::Trim(*text);
    if (rest.empty()) return false;
    if (rest[0] == '$' || rest[0] == '-' || IsDigit(rest[0])) return ParseConditionNumber(rest, value);
    current = std::string(rest);
  }
  return false;
}

bool TDelphiLexAn::EvaluateIf(std::string_view condition, bool whole_symbol) const {
  const std::function<bool(std::string_view)> is_defined = [this](std::string_view symbol) {
    return IsDefined(symbol);
  };
  const std::function<bool(std::string_view, ConditionNumber&)> value_of =
      [this](std::string_view name, ConditionNumber& value) { return SymbolValue(name, value); };
  // A symbol spelled like the whole condition counts as well.
  return (whole_symbol && IsDefined(condition)) || EvaluateCondition(condition, is_defined, value_of);
}

// MacPas's {$SETC NAME := expression}: NAME is defined with the value, a
// truth as 1 or 0, so that {$IFC NAME} asks for the value.
void TDelphiLexAn::SetCompileTimeVariable(std::string_view argument) {
  const std::size_t assign = argument.find(":=");
  if (assign == std::string_view::npos) return;
  const std::string name(platform::Trim(argument.substr(0, assign)));
  const std::string_view expression = platform::Trim(argument.substr(assign + 2));
  if (name.empty()) return;
  const std::function<bool(std::string_view)> is_defined = [this](std::string_view symbol) {
    return IsDefined(symbol);
  };
  const std::function<bool(std::string_view, ConditionNumber&)> value_of =
      [this](std::string_view symbol, ConditionNumber& value) { return SymbolValue(symbol, value); };
  ConditionNumber value;
  std::string text(expression);
  if (EvaluateConditionValue(expression, is_defined, value_of, value))
    text = value.integer ? std::to_string(value.whole) : std::to_string(value.real);
  RemoveDefine(name);
  AddDefine(name);
  if (!text.empty()) AddDefine(MacroEntry(name, text));
}

bool TDelphiLexAn::IsDefined(std::string_view symbol) const { return Defines.Holds(symbol); }

void TDelphiLexAn::AddDefine(std::string symbol) {
  DefinesJournal.push_back({true, Defines.Add(std::move(symbol))});
}

void TDelphiLexAn::RemoveDefine(std::string_view symbol) {
  const std::optional<TConditionalSymbols::TEntry> entry = Defines.FirstSymbol(symbol);
  if (!entry) return;
  Defines.Remove(*entry);
  DefinesJournal.push_back({false, *entry});
  // A macro's text goes with its name.
  if (const std::optional<TConditionalSymbols::TEntry> text = Defines.FirstMacro(symbol)) {
    Defines.Remove(*text);
    DefinesJournal.push_back({false, *text});
  }
}

// ---- Include files ---------------------------------------------------------

void IncludeBudget::AddSource(const std::string& identity, std::size_t size) {
  if (sources_.insert(identity).second) sources_size_ += size;
}

bool IncludeBudget::Charge(std::size_t size) {
  const std::size_t cost = size + kPerInclude;
  if (cost > Bound() - spent_) return false;
  spent_ += cost;
  return true;
}

void TDelphiLexAn::IncludeFile(std::size_t name_length) {
  std::string name = DirectiveArgument(name_length);
  // {$I %DATE%} and the like insert compiler information, not a file.
  if (!name.empty() && name[0] == '%') return;
  // Names in sources come from Windows code: a backslash separates directories.
  std::replace(name.begin(), name.end(), '\\', '/');
  const TIncludeFiles::TFound& known = Files->Find(name, FileName, IncludePaths);
  const std::string path = known.Path;
  if (NestStack.size() >= kMaxIncludeDepth)
    Raise<EDelphiLexAn>("Include file " + path + " is nested more than " + std::to_string(kMaxIncludeDepth) +
                            " levels deep",
                        false);
  std::shared_ptr<const TLexText> content = LoadIncludeText(path, known.Identity);
  if (!Budget->Charge(content->Text.size()))
    Raise<EDelphiLexAn>("Include file " + path + " would take the text read through include files past " +
                            std::to_string(Budget->Bound()) + " bytes",
                        false);
  const TLexText& source = *content;
  NestStack.push_back({FileName, TokenStart, Position, Line, std::move(content)});
  FileName = path;
  SelectText(source);
  TokenStart = Position = source.Start;
  Line = 1;
}

void TDelphiLexAn::CheckNotOpen(const std::string& identity, const std::string& path) const {
  bool open = MainText->Identity == identity;
  for (const TFileNestItem& entry : NestStack) open = open || entry.Content->Identity == identity;
  if (open) Raise<EDelphiLexAn>("File " + path + " includes itself", false);
}

std::shared_ptr<const TLexText> TDelphiLexAn::LoadIncludeText(const std::string& path, std::string identity) {
  CheckNotOpen(identity, path);
  std::weak_ptr<const TLexText>& known = TextByIdentity[identity];
  if (std::shared_ptr<const TLexText> alive = known.lock()) return alive;
  auto source = std::make_shared<TLexText>();
  const platform::ReadOutcome outcome = platform::ReadInputFile(path, source->Text);
  if (outcome == platform::ReadOutcome::kNotReadable) Raise<EDelphiLexAn>("File " + path + " coudn't be opened", false);
  if (outcome != platform::ReadOutcome::kRead) Raise<EDelphiLexAn>(platform::RefusedInputText(path, outcome), false);
  source->Start = PrepareText(source->Text);
  source->Identity = std::move(identity);
  Budget->AddSource(source->Identity, source->Text.size());
  known = source;
  return source;
}
