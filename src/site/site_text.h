#pragma once
// Text as the site's pages carry it: UTF-8 whatever the sources were
// written in, escaped for HTML, and the names of anchors and addresses.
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
