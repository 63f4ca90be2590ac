#include "site/site_text.h"

#include <array>
#include <cstring>

#include "platform/text.h"

namespace site {

namespace {

// Windows-1252 from 0x80 to 0x9F; the rest of the high half is Latin-1.
// 0 where the set has no character.
constexpr uint16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr uint32_t kReplacement = 0xFFFD;

// 0: as it is; 1: escaped or replaced.
constexpr std::array<bool, 128> kSpecialAscii = [] {
  std::array<bool, 128> special{};
  for (int c = 0; c < 0x20; ++c) special[c] = c != '\t' && c != '\n' && c != '\r';
  special[0x7F] = true;
  for (unsigned char c : {'&', '<', '>', '"'}) special[c] = true;
  return special;
}();

uint32_t DecodeUtf8(std::string_view s, std::size_t i, std::size_t length) {
  uint32_t code = static_cast<unsigned char>(s[i]) & (0xFF >> (length + 1));
  for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return code;
}

// Whether any of the eight bytes of `word` needs a look of its own: a
// byte from 0x80 on, a control character, or one that is escaped. Exact
// for the word as a whole (the borrows of the byte tests only reach bytes
// above one that matches).
constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = 0x8080808080808080ULL;
constexpr uint64_t HasByte(uint64_t word, unsigned char byte) {
  const uint64_t x = word ^ (kOnes * byte);
  return (x - kOnes) & ~x & kHighs;
}
constexpr bool NeedsLook(uint64_t word) {
  return ((word | ((word - kOnes * 0x20) & ~word)) & kHighs) != 0 ||
         (HasByte(word, '&') | HasByte(word, '<') | HasByte(word, '>') | HasByte(word, '"') | HasByte(word, 0x7F)) != 0;
}

bool IsForbidden(uint32_t code) {
  return (code >= 0x80 && code <= 0x9F) || (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;
}

char* PutLiteral(char* out, std::string_view literal) {
  std::memcpy(out, literal.data(), literal.size());
  return out + literal.size();
}

}  // namespace

namespace detail {

const std::array<bool, 256> kPlainByte = [] {
  std::array<bool, 256> plain{};
  for (int c = 0; c < 0x80; ++c) plain[c] = !kSpecialAscii[c];
  return plain;
}();

char* EscapeSpecial(char* out, std::string_view text, std::size_t& i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c >= 0x80) {
    const std::size_t length = platform::Utf8SequenceLength(text, i);
    if (length > 0 && !IsForbidden(DecodeUtf8(text, i, length))) {
      std::memcpy(out, text.data() + i, length);
      i += length;
      return out + length;
    }
    if (length > 0) {
      i += length;
      return platform::WriteUtf8(out, kReplacement);
    }
    ++i;
    const uint16_t code = c < 0xA0 ? kWindows1252High[c - 0x80] : c;
    return platform::WriteUtf8(out, code != 0 ? code : kReplacement);
  }
  ++i;
  switch (c) {
    case '&': return PutLiteral(out, "&amp;");
    case '<': return PutLiteral(out, "&lt;");
    case '>': return PutLiteral(out, "&gt;");
    case '"': return PutLiteral(out, "&quot;");
    default: return platform::WriteUtf8(out, kReplacement);
  }
}

// Where the run of plain bytes of `text` from `from` on ends: eight bytes
// at a time while none needs a look, then byte by byte up to the one that
// does (at most seven plain bytes before it).
std::size_t PlainEnd(std::string_view text, std::size_t from) {
  for (uint64_t word; from + 8 <= text.size(); from += 8) {
    std::memcpy(&word, text.data() + from, 8);
    if (NeedsLook(word)) break;
  }
  while (from < text.size() && kPlainByte[static_cast<unsigned char>(text[from])]) ++from;
  return from;
}

char* EscapeLongText(char* out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t end = PlainEnd(text, i);
    std::memcpy(out, text.data() + i, end - i);
    out += end - i;
    i = end;
    if (i < text.size()) out = EscapeSpecial(out, text, i);
  }
  return out;
}

}  // namespace detail

void AppendText(std::string& out, std::string_view text) {
  // Most text needs no escaping: it goes in as it is up to the first byte
  // that needs a look, and only the rest takes room for the worst case.
  const std::size_t plain = detail::PlainEnd(text, 0);
  out.append(text.data(), plain);
  if (plain == text.size()) return;
  text.remove_prefix(plain);
  const std::size_t at = out.size();
  out.resize(at + text.size() * kMaxEscapedSize);
  out.resize(static_cast<std::size_t>(EscapeText(out.data() + at, text) - out.data()));
}

std::string Text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendText(out, text);
  return out;
}

namespace {

bool IsHex(char c) { return platform::IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Bytes an address carries as they are.
constexpr std::array<bool, 256> kUrlPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = '!'; c < 0x7F; ++c) plain[c] = true;
  for (unsigned char c : {'"', '<', '>', '%', '\\', '^', '`', '{', '|', '}', '\'', '&'}) plain[c] = false;
  return plain;
}();

// `keep_escapes`: a "%" and two hexadecimal digits is an escape already.
void AppendUrl(std::string& out, std::string_view url, bool keep_escapes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t run = 0;  // start of the bytes not yet appended
  for (std::size_t i = 0; i < url.size();) {
    const auto c = static_cast<unsigned char>(url[i]);
    if (kUrlPlain[c]) {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      if (const std::size_t length = platform::Utf8SequenceLength(url, i)) {
        i += length;
        continue;
      }
    }
    out.append(url.data() + run, i - run);
    const bool escape_kept = c == '%' && keep_escapes && i + 2 < url.size() && IsHex(url[i + 1]) && IsHex(url[i + 2]);
    if (c == '&') {
      out += "&amp;";
    } else if (escape_kept) {
      out += '%';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
    run = ++i;
  }
  out.append(url.data() + run, url.size() - run);
}

}  // namespace

void AppendHref(std::string& out, std::string_view target) { AppendUrl(out, target, false); }

void AppendAddress(std::string& out, std::string_view address) { AppendUrl(out, address, true); }

void AppendAnchorName(std::string& out, std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (platform::IsAsciiLetter(static_cast<char>(c)) || platform::IsDigit(static_cast<char>(c)) || c == '_') {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (c >= 0x80) {
      const std::size_t length = platform::Utf8SequenceLength(name, i);
      // Letters of other scripts stay; blanks and punctuation beyond ASCII
      // (no-break space, quotation marks) are escaped like ASCII ones.
      if (length > 0 && DecodeUtf8(name, i, length) >= 0xC0 && !IsForbidden(DecodeUtf8(name, i, length))) {
        out.append(name.substr(i, length));
        i += length;
        continue;
      }
    }
    out += '-';
    out += kHex[c >> 4];
    out += kHex[c & 15];
    ++i;
  }
}

}  // namespace site
