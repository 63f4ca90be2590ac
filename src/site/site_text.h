#pragma once
// Text as the site's pages carry it: UTF-8 whatever the sources were
// written in, escaped for HTML, and the names of anchors and addresses.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace site {

/// Appends `text` as HTML text or attribute value in UTF-8: "&", "<", ">"
/// and the double quote escaped; a well-formed UTF-8 character kept; any
/// other byte read as Windows-1252 (the single-byte text of most Pascal
/// sources); control characters, C1 controls and noncharacters, which no
/// page may carry, become U+FFFD (tab, line feed and carriage return stay).
void AppendText(std::string& out, std::string_view text);
std::string Text(std::string_view text);
/// The most bytes AppendText writes for one byte of text ("&quot;").
inline constexpr std::size_t kMaxEscapedSize = 6;
namespace detail {
// The ASCII bytes written as they are.
extern const std::array<bool, 256> kPlainByte;
// Writes the byte at `i`, which is not plain, and the rest of its UTF-8
// character; `i` moves past them.
char* EscapeSpecial(char* out, std::string_view text, std::size_t& i);
char* EscapeLongText(char* out, std::string_view text);
}  // namespace detail

/// Writes `text` as AppendText does to `out`, which has room for
/// kMaxEscapedSize bytes a byte of it; returns the end of what it wrote.
/// Inline for the short pieces that coloured source is written in.
inline char* EscapeText(char* out, std::string_view text) {
  if (text.size() >= 16) return detail::EscapeLongText(out, text);
  for (std::size_t i = 0; i < text.size();) {
    if (detail::kPlainByte[static_cast<unsigned char>(text[i])]) {
      *out++ = text[i++];
    } else {
      out = detail::EscapeSpecial(out, text, i);
    }
  }
  return out;
}

/// Appends `target`, an address as the model keeps it (page, "#", anchor),
/// for an href attribute: bytes that an address may not carry as they are
/// percent-encoded, and "&" escaped.
void AppendHref(std::string& out, std::string_view target);

/// Appends a comment's web address for an href attribute, as AppendHref
/// does, except that an escape written in it ("%20") stays one.
void AppendAddress(std::string& out, std::string_view address);

/// Appends the part of an anchor made from `name`: ASCII letters, digits,
/// "_" and well-formed UTF-8 letters as they are, every other byte as "-"
/// and two hexadecimal digits, so that an anchor is one word that needs no
/// escaping in an id or an address ("operator.-2B" for "+").
void AppendAnchorName(std::string& out, std::string_view name);

}  // namespace site
