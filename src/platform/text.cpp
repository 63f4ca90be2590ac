/*
 * Case-blind name comparison, hashing and sort keys, casing and trimming, strict decimal and
 * "$"-hex number parsing, dequoting, and UTF-8 helpers that check sequences, cut text at character
 * boundaries, encode code points and turn UTF-16 with a byte order mark into UTF-8. Every
 * case-blind helper folds through UpperAscii, so SameName, CompareNames, NameSortKey and HashName
 * agree on which bytes match. MessageName and ShortenWithHash cut through Utf8PrefixLength, so a
 * valid multi-byte character is never split.
 */
#include "platform/text.h"

#include <charconv>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace platform {

// Bytes are compared as unsigned values after folding; when one name is a prefix of the other the
// shorter sorts first, so "ab" comes before "ABC".
int CompareNames(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(UpperAscii(a[i]));
    const auto cb = static_cast<unsigned char>(UpperAscii(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool StartsWithName(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameName(text.substr(0, prefix.size()), prefix);
}

// Only the first eight bytes count, the first in the top byte, so two names that agree there share
// a key and still need a full comparison to be ordered.
std::uint64_t NameSortKey(std::string_view name) {
  // A shorter name is padded with zero bytes, which sort first, as a prefix does.
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    const auto c = i < name.size() ? static_cast<unsigned char>(UpperAscii(name[i])) : 0u;
    key = (key << 8) | c;
  }
  return key;
}

std::size_t HashName(std::string_view name) {
  // Eight bytes at a time, each with bit 5 cleared: a..z and A..Z differ in
  // that bit only, so names that SameName calls equal hash alike (a few
  // other bytes meet as well, which only costs a comparison).
  constexpr uint64_t kFold = 0xDFDFDFDFDFDFDFDFull;
  constexpr uint64_t kMultiplier = 0xBF58476D1CE4E5B9ull;
  // The length is mixed into the seed: "a" and "a" followed by a zero byte fill the same word yet
  // start from different seeds.
  uint64_t h = 0x9E3779B97F4A7C15ull ^ name.size();
  const char* bytes = name.data();
  std::size_t left = name.size();
  // memcpy reads eight bytes at any alignment; the word's byte order is the host's, which changes
  // the hash value but not which names collide.
  for (; left >= 8; bytes += 8, left -= 8) {
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    h = (h ^ (word & kFold)) * kMultiplier;
    h ^= h >> 31;
  }
  if (left > 0) {
    uint64_t word = 0;
    std::memcpy(&word, bytes, left);
    h = (h ^ (word & kFold)) * kMultiplier;
    h ^= h >> 31;
  }
  // A final mix spreads the high bits of the last multiply into the low bits that hash tables
  // index by.
  h ^= h >> 29;
  h *= 0x94D049BB133111EBull;
  h ^= h >> 32;
  return static_cast<std::size_t>(h);
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

// Every byte up to the space is blank, control characters included; bytes of 0x80 and above are
// kept because the comparison is unsigned.
std::string_view Trim(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  std::size_t last = text.size();
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}

static int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The digits after "$", at most `max_significant` of them not leading zeros.
static bool HexValue(std::string_view digits, int max_significant, uint64_t& value) {
  if (digits.empty()) return false;
  uint64_t v = 0;
  int significant = 0;
  for (char c : digits) {
    const int d = HexDigitValue(c);
    if (d < 0) return false;
    // Leading zeros are free: with a limit of 2, "0000FF" passes and "100" fails, which keeps the
    // shift from losing digits.
    if (significant > 0 || d != 0) ++significant;
    if (significant > max_significant) return false;
    v = (v << 4) | static_cast<uint64_t>(d);
  }
  value = v;
  return true;
}

bool StrToInt32(std::string_view text, int32_t& value) {
  if (text.empty()) return false;
  uint64_t v = 0;
  if (text[0] == '$') {
    if (!HexValue(text.substr(1), 8, v)) return false;
    // Eight hex digits fill 32 bits, so "$FFFFFFFF" gives -1.
    value = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
  }
  for (char c : text) {
    if (!IsDigit(c)) return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    // No sign is taken, and the check after each digit stops "2147483648" before v can grow
    // further.
    if (v > 2147483647ull) return false;
  }
  value = static_cast<int32_t>(v);
  return true;
}

bool StrToUInt64(std::string_view text, uint64_t& value) {
  if (text.empty()) return false;
  if (text[0] == '$') return HexValue(text.substr(1), 16, value);
  constexpr uint64_t kMax = ~uint64_t{0};
  uint64_t v = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    const auto d = static_cast<uint64_t>(c - '0');
    // v*10+d fits exactly when v <= (kMax-d)/10, tested before the multiply can wrap.
    if (v > (kMax - d) / 10) return false;
    v = v * 10 + d;
  }
  value = v;
  return true;
}

std::string Dequote(std::string_view value) {
  // A doubled quote is one quote and the first lone quote ends the value: "a""b"x gives a"b. An
  // empty result returns the input as given, so "" stays "".
  if (value.empty() || value[0] != '"') return std::string(value);
  std::string result;
  std::size_t i = 1;
  while (i < value.size()) {
    if (value[i] == '"') {
      if (i + 1 < value.size() && value[i + 1] == '"') {
        result += '"';
        i += 2;
        continue;
      }
      break;
    }
    result += value[i++];
  }
  if (result.empty()) return std::string(value);
  return result;
}

// Returns 0 for a byte that cannot start a sequence, a short tail or a bad continuation; the
// narrowed second-byte range refuses overlong forms after E0 and F0, surrogates after ED and
// values past U+10FFFF after F4. i must be inside s.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  const auto byte = [&s](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

std::size_t Utf8PrefixLength(std::string_view text, std::size_t max) {
  // An invalid byte advances one byte, so the result is a byte count no greater than max: for "aé"
  // (61 C3 A9) and max 2 it is 1.
  if (text.size() <= max) return text.size();
  std::size_t cut = 0;
  for (;;) {
    const std::size_t length = std::max<std::size_t>(Utf8SequenceLength(text, cut), 1);
    if (cut + length > max) return cut;
    cut += length;
  }
}

std::string MessageName(std::string_view name) {
  if (name.size() <= kMaxMessageName) return std::string(name);
  return std::string(name.substr(0, Utf8PrefixLength(name, kMaxMessageName))) + "...";
}

void AppendDecimal(std::string& out, std::int64_t value) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::string ShortenWithHash(std::string_view text, std::size_t max) {
  constexpr std::size_t kMarkLength = 9;
  if (text.size() <= max) return std::string(text);
  // Room is left for "~" and eight hex digits, so the result is at most max bytes once max exceeds
  // 9; the hash covers the whole text, so long texts sharing a prefix still tend to differ.
  std::string result(text.substr(0, Utf8PrefixLength(text, max > kMarkLength ? max - kMarkLength : 0)));
  uint32_t hash = 2166136261u;  // FNV-1a
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  char mark[kMarkLength + 1];
  std::snprintf(mark, sizeof mark, "~%08x", static_cast<unsigned>(hash));
  return result + mark;
}

// Writes one to four bytes by the size of code and returns the position after the last; the buffer
// must hold four.
char* WriteUtf8(char* out, uint32_t code) {
  if (code < 0x80) {
    *out++ = static_cast<char>(code);
  } else if (code < 0x800) {
    *out++ = static_cast<char>(0xC0 | (code >> 6));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (code >> 12));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (code >> 18));
    *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

void AppendUtf8(std::string& out, uint32_t code) {
  char bytes[4];
  out.append(bytes, WriteUtf8(bytes, code));
}

// Returns false and leaves text as it was unless it starts with a byte order mark; the mark itself
// is not copied.
bool DecodeUtf16(std::string& text) {
  if (text.size() < 2) return false;
  const auto byte = [&text](std::size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(text[i])); };
  const bool big_endian = byte(0) == 0xFE && byte(1) == 0xFF;
  if (!big_endian && !(byte(0) == 0xFF && byte(1) == 0xFE)) return false;
  const auto unit = [&](std::size_t i) { return big_endian ? byte(i) << 8 | byte(i + 1) : byte(i + 1) << 8 | byte(i); };
  constexpr uint32_t kReplacement = 0xFFFD;
  std::string out;
  // Most source text is ASCII: one byte for every two.
  out.reserve(text.size() / 2);
  std::size_t i = 2;
  for (; i + 1 < text.size(); i += 2) {
    const uint32_t code = unit(i);
    if (code < 0xD800 || code > 0xDFFF) {
      AppendUtf8(out, code);
    } else if (code < 0xDC00 && i + 3 < text.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
      // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      AppendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (unit(i + 2) - 0xDC00));
      i += 2;
    } else {
      // A lone low surrogate, or a high one without its partner, becomes U+FFFD.
      AppendUtf8(out, kReplacement);
    }
  }
  // An odd byte at the end is half a character.
  if (i < text.size()) AppendUtf8(out, kReplacement);
  text = std::move(out);
  return true;
}

}  // namespace platform
