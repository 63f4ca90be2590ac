#pragma once
// Text helpers of the run-time layer: byte strings, no locale anywhere.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
inline bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// Name order of the whole program: a..z folded to upper case, every other
/// byte compared as unsigned; a prefix sorts first. Negative, zero or positive.
int CompareNames(std::string_view a, std::string_view b);
inline bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareNames(a, b) == 0;
}
/// True when `text` starts with `prefix`, a..z folded.
bool StartsWithName(std::string_view text, std::string_view prefix);
/// The first eight bytes of `name` in CompareNames' order, as one number:
/// when the keys of two names differ, they order the names as CompareNames
/// does (equal keys tell nothing). Sorting by it first spares most
/// comparisons a visit to the names.
std::uint64_t NameSortKey(std::string_view name);
/// Hash that agrees with SameName.
std::size_t HashName(std::string_view name);

/// Appends `value` in decimal digits.
void AppendDecimal(std::string& out, std::int64_t value);

/// Length of the well-formed UTF-8 multi-byte sequence at `s[i]`, or 0 (also
/// for an ASCII byte).
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i);

/// The length of the longest start of `text` of at most `max` bytes that
/// ends between UTF-8 characters (any byte that begins no well-formed
/// sequence counts as one character).
std::size_t Utf8PrefixLength(std::string_view text, std::size_t max);

/// Messages show at most this many bytes of a name: a name of 140 KB in
/// every warning would make the messages grow with the square of the input.
inline constexpr std::size_t kMaxMessageName = 256;
/// `name` as messages show it: past kMaxMessageName bytes, cut there (before
/// a UTF-8 character that would not fit whole) and ended by "...".
std::string MessageName(std::string_view name);

/// `text` when it has at most `max` bytes; else its longest start that
/// leaves room for a mark and ends between UTF-8 characters, then "~" and
/// eight hexadecimal digits of a hash of the whole text (max bytes in all),
/// so that long texts with one start rarely meet.
std::string ShortenWithHash(std::string_view text, std::size_t max);

/// Appends the UTF-8 form of the character `code` (at most U+10FFFF).
void AppendUtf8(std::string& out, uint32_t code);
/// Writes `code` in UTF-8 (one to four bytes) at `out`; returns their end.
char* WriteUtf8(char* out, uint32_t code);

/// A text that begins with the byte order mark of UTF-16 (little or big
/// endian) becomes its UTF-8 form, without the mark: a character that is no
/// well-formed UTF-16 becomes U+FFFD. False, with `text` unchanged, for any
/// other text.
bool DecodeUtf16(std::string& text);

std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

/// Removes blanks and control characters (bytes up to 32) from both ends.
std::string_view Trim(std::string_view text);

/// Signed 32-bit conversion: decimal up to 2147483647, or "$" and at most
/// eight significant hexadecimal digits ($80000000..$FFFFFFFF wrap to
/// negative). False for anything else.
bool StrToInt32(std::string_view text, int32_t& value);

/// 64-bit conversion of an integer literal: decimal up to
/// 18446744073709551615, or "$" and at most sixteen significant hexadecimal
/// digits. False for anything else.
bool StrToUInt64(std::string_view text, uint64_t& value);

/// Removes one pair of enclosing double quotes the way the command line's
/// dequoting does: text after the opening quote up to the next single quote,
/// doubled quotes inside standing for one. Returns the value unchanged when it
/// does not begin with a quote or the result would be empty.
std::string Dequote(std::string_view value);

struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return HashName(s); }
};
struct NameEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return SameName(a, b); }
};

}  // namespace platform
