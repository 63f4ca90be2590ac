/*
 * Splits a Pascal source into tokens in one forward pass. Run skips blanks, ScanOne picks a
 * scanner by the token's first byte, and each token is recorded with its offset, length, class and
 * keyword. The scanner's state is the position at_, the keyword of the token under way, and
 * whether brace comments nest; a {$MODE ...} directive in a brace comment switches that for the
 * rest of the text. NameEnd and BlanksEnd take sixteen bytes at a time where SSE2 is available and
 * finish byte by byte.
 */
#include "lexer/source_scan.h"

#include <array>
#include <cstring>

#include "platform/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// What each byte can be, looked up once per byte: a whole source passes
// through these tests.
enum : uint8_t { kBlank = 1, kNameStart = 2, kNamePart = 4, kHexDigit = 8 };
// Bytes from 0x80 count as name bytes, so a UTF-8 identifier is read as one word. NUL counts as
// blank, which matches the '\0' that At returns past the end.
constexpr std::array<uint8_t, 256> kByteKinds = [] {
  std::array<uint8_t, 256> kinds{};
  for (unsigned char c : {' ', '\t', '\r', '\n', '\f', '\v', '\0'}) kinds[c] = kBlank;
  for (int c = 0; c < 256; ++c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80) kinds[c] |= kNameStart | kNamePart;
    if (c >= '0' && c <= '9') kinds[c] |= kNamePart | kHexDigit;
    if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) kinds[c] |= kHexDigit;
  }
  return kinds;
}();

bool Is(char c, uint8_t kind) { return (kByteKinds[static_cast<unsigned char>(c)] & kind) != 0; }
bool IsNameStart(char c) { return Is(c, kNameStart); }
bool IsNamePart(char c) { return Is(c, kNamePart); }
bool IsHexDigit(char c) { return Is(c, kHexDigit); }

// Where the name going on at `from` ends.
std::size_t NameEnd(std::string_view text, std::size_t from) {
  const char* const data = text.data();
  const std::size_t size = text.size();
#if defined(__SSE2__)
  // Sixteen bytes at a time: a byte-by-byte loop guesses wrong at the end
  // of every name.
  const __m128i fold = _mm_set1_epi8(0x20);
  const __m128i a = _mm_set1_epi8('a'), letters = _mm_set1_epi8(25);
  const __m128i zero = _mm_set1_epi8('0'), digits = _mm_set1_epi8(9);
  const __m128i underscore = _mm_set1_epi8('_');
  while (from + 16 <= size) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
    const __m128i letter_at = _mm_sub_epi8(_mm_or_si128(bytes, fold), a);
    const __m128i digit_at = _mm_sub_epi8(bytes, zero);
    // The unsigned minimum equals the value only when the value is at most the bound. 'Q' gives
    // 0x71 - 0x61 = 16, which is a letter; '[' gives 0x7B - 0x61 = 26, which is not.
    const __m128i letter = _mm_cmpeq_epi8(_mm_min_epu8(letter_at, letters), letter_at);
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(digit_at, digits), digit_at);
    // Bytes from 0x80 on (parts of UTF-8 characters) have their top bit,
    // which is all the mask takes of each byte.
    const __m128i name =
        _mm_or_si128(_mm_or_si128(letter, digit), _mm_or_si128(_mm_cmpeq_epi8(bytes, underscore), bytes));
    // Set bits mark bytes that end the name, and the lowest one is the first. For example, 0b1000
    // makes the name end at from + 3.
    const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(name)) & 0xFFFFu;
    if (other != 0) return from + static_cast<std::size_t>(__builtin_ctz(other));
    from += 16;
  }
#endif
  while (from < size && IsNamePart(data[from])) ++from;
  return from;
}

// Where the white space going on at `from` ends.
std::size_t BlanksEnd(std::string_view text, std::size_t from) {
  const char* const data = text.data();
  const std::size_t size = text.size();
  // A single blank between two tokens is the most common.
  if (from < size && !Is(data[from], kBlank)) return from;
#if defined(__SSE2__)
  // Indentation: sixteen bytes at a time.
  const __m128i space = _mm_set1_epi8(' '), nul = _mm_setzero_si128();
  // '\r' - '\t' is 4, so a byte whose difference from a tab is at most 4 lies in 9 to 13.
  const __m128i tab = _mm_set1_epi8('\t'), controls = _mm_set1_epi8('\r' - '\t');
  while (from + 16 <= size) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
    // Tab, line feed, vertical tab, form feed and carriage return: 9 to 13.
    const __m128i control_at = _mm_sub_epi8(bytes, tab);
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(control_at, controls), control_at);
    // Space and NUL join the control bytes, as in kBlank.
    const __m128i blank = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, space), _mm_cmpeq_epi8(bytes, nul)), control);
    const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(blank)) & 0xFFFFu;
    if (other != 0) return from + static_cast<std::size_t>(__builtin_ctz(other));
    from += 16;
  }
#endif
  while (from < size && Is(data[from], kBlank)) ++from;
  return from;
}

class SourceScanner {
 public:
  explicit SourceScanner(std::string_view text) : text_(text) {}

  std::vector<TSourceToken> Run() {
    // Pascal sources hold a token every three bytes or so, comments and
    // indentation included.
    tokens_.reserve(text_.size() / 3 + 16);
    // Every scanner consumes at least one byte, so the loop always ends.
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (Is(c, kBlank)) {
        at_ = BlanksEnd(text_, at_ + 1);
        continue;
      }
      const std::size_t start = at_;
      // Only Word sets a keyword; every other token keeps tokIdentifier.
      keyword_ = tokIdentifier;
      const TSourceClass kind = ScanOne(c);
      tokens_.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(at_ - start), kind, keyword_});
    }
    // Moves the tokens out, so a scanner serves a single Run.
    return std::move(tokens_);
  }

 private:
  // A '\0' past the end lets look-aheads skip bounds checks, because it matches no test below.
  char At(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

  TSourceClass ScanOne(char c) {
    if (IsNameStart(c)) return Word();
    if (c == '{') return BraceComment();
    if (c == '(' && At(at_ + 1) == '*') return StarComment();
    if (c == '/' && At(at_ + 1) == '/') {
      while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r') ++at_;
      return scComment;
    }
    if (c == '\'' || c == '#') return StringLiteral();
    // "$1F", "%01" and "&17" are numbers. A "$" without a hex digit after it, or a "%" without 0
    // or 1, falls through to a one-byte symbol.
    if (platform::IsDigit(c) || (c == '$' && IsHexDigit(At(at_ + 1))) || (c == '%' && (At(at_ + 1) == '0' || At(at_ + 1) == '1')) ||
        (c == '&' && At(at_ + 1) >= '0' && At(at_ + 1) <= '7')) {
      return Number();
    }
    // "&" before a name start escapes a reserved word. Any other "&" that is not octal becomes a
    // symbol.
    if (IsNameStart(c) || (c == '&' && IsNameStart(At(at_ + 1)))) return Word();
    ++at_;
    return scSymbol;
  }

  TSourceClass BraceComment() {
    const bool directive = At(at_ + 1) == '$';
    const std::size_t start = at_;
    // Without nesting the first '}' closes the comment, and one left open runs to the end of the
    // text.
    if (!nested_) {
      const void* close = std::memchr(text_.data() + at_, '}', text_.size() - at_);
      at_ = close == nullptr ? text_.size() : static_cast<std::size_t>(static_cast<const char*>(close) - text_.data()) + 1;
    } else {
      // The opening brace counts too. In "{ a { b } c }" the depth goes 1, 2, 1, 0 and the comment
      // ends at the last brace.
      int depth = 0;
      while (at_ < text_.size()) {
        const char c = text_[at_++];
        if (c == '{') ++depth;
        if (c == '}' && --depth == 0) break;
      }
    }
    // The text passed keeps the closing '}'. NoteMode stops reading at the first non-name byte, so
    // "{$MODE OBJFPC}" still yields "OBJFPC".
    if (directive) NoteMode(text_.substr(start + 2, at_ - start - 2));
    return directive ? scDirective : scComment;
  }

  TSourceClass StarComment() {
    const bool directive = At(at_ + 2) == '$';
    // The search starts after "(*", so "(*)" does not close itself. Star comments never nest and
    // never change the mode.
    const std::size_t end = text_.find("*)", at_ + 2);
    at_ = end == std::string_view::npos ? text_.size() : end + 2;
    return directive ? scDirective : scComment;
  }

  // 'text''s', #13#10, and their concatenations; a quote left open ends
  // with its line.
  TSourceClass StringLiteral() {
    // Adjacent parts glue into one token, so 'a'#13#10'b' is a single literal.
    while (at_ < text_.size()) {
      if (text_[at_] == '\'') {
        ++at_;
        while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r') {
          if (text_[at_++] == '\'') {
            // A doubled quote stays inside the literal, as in 'it''s'.
            if (At(at_) != '\'') break;
            ++at_;
          }
        }
      } else if (text_[at_] == '#') {
        ++at_;
        // "#$0D" is a character code in hex.
        if (At(at_) == '$') ++at_;
        while (IsHexDigit(At(at_))) ++at_;
      } else {
        break;
      }
    }
    return scString;
  }

  TSourceClass Number() {
    ++at_;
    while (IsHexDigit(At(at_)) || At(at_) == '_') ++at_;
    // A fraction needs a digit after the '.', so in "1..5" the number ends before the range's
    // "..".
    if (At(at_) == '.' && platform::IsDigit(At(at_ + 1))) {
      ++at_;
      while (platform::IsDigit(At(at_))) ++at_;
    }
    // This is reached after a fraction: in "1.5e-3" the "e-" is taken in one step and the digits
    // follow.
    if ((At(at_) == 'e' || At(at_) == 'E') && (platform::IsDigit(At(at_ + 1)) || At(at_ + 1) == '-' || At(at_ + 1) == '+')) {
      at_ += 2;
      while (platform::IsDigit(At(at_))) ++at_;
    }
    return scNumber;
  }

  TSourceClass Word() {
    const bool escaped = text_[at_] == '&';
    if (escaped) ++at_;
    const std::size_t start = at_;
    at_ = NameEnd(text_, at_);
    // Escaped words and words right after a period skip the keyword look-up.
    if (escaped || AfterPeriod(start)) return scName;
    keyword_ = KeywordToken(text_.substr(start, at_ - start));
    return keyword_ != tokIdentifier ? scKeyword : scName;
  }

  // A member of a record or unit may be named like a reserved word
  // (Self.Type, System.Object).
  bool AfterPeriod(std::size_t start) const {
    if (tokens_.empty()) return false;
    const TSourceToken& last = tokens_.back();
    // The period must touch the word: "Self.Type" gives a name, but in "Self. Type" the word
    // "Type" is a keyword.
    return last.Class == scSymbol && text_[last.Offset] == '.' && last.Offset + 1 == start;
  }

  // {$MODE OBJFPC} and {$MODE FPC} make brace comments nest.
  void NoteMode(std::string_view directive) {
    std::string_view body = platform::Trim(directive);
    // Rejects a bare "mode" and longer words such as "modeswitch", whose fifth byte is a name
    // byte.
    if (!platform::StartsWithName(body, "mode") || body.size() < 5 || IsNamePart(body[4])) return;
    body = platform::Trim(body.substr(4));
    std::size_t end = 0;
    while (end < body.size() && IsNamePart(body[end])) ++end;
    const std::string_view mode = body.substr(0, end);
    // Any other mode turns nesting off, and the setting holds only for comments after this
    // directive.
    nested_ = platform::SameName(mode, "objfpc") || platform::SameName(mode, "fpc");
  }

  std::string_view text_;
  std::size_t at_ = 0;
  bool nested_ = false;
  TTokenKind keyword_ = tokIdentifier;
  std::vector<TSourceToken> tokens_;
};

}  // namespace

// Each call scans with a new scanner, so no mode state carries over from one text to the next.
std::vector<TSourceToken> ScanSource(std::string_view text) { return SourceScanner(text).Run(); }
