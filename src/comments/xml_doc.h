#pragma once
// XML documentation comments, the markup of "///" blocks: <summary>,
// <param>, <returns>, <see> and the rest, read leniently into a TComment.
#include <memory>
#include <string>
#include <string_view>

#include "comments/Un_CommentParser.h"

/// True when `raw`, a comment as the lexer keeps it, is a "///" block (which
/// only --xmldoc reads); the classic comments begin with their "*".
inline bool IsDocBlock(std::string_view raw) { return raw.starts_with('/'); }

/// True when `text` holds a well-formed opening, closing or empty tag of the
/// XML documentation vocabulary (lower case, as XML writes it).
bool HoldsXmlDocTag(std::string_view text);

/// The declaration a cref names, in the form the page's look-up reads:
/// without the kind prefix of compiled documentation ("T:", "M:"), generic
/// parameters ("TList{T}", "TList<T>") and a parameter list ("Add(Integer)").
/// Unchanged when nothing would be left.
std::string CrefTarget(const std::string& cref);

/// Reads `text` as XML documentation. Malformed markup never loses a word:
/// a "<" or "&" that starts no tag or entity stays as written, an unclosed
/// element runs to the end, an unknown tag is dropped with its words kept.
/// None when nothing of the text is left to show.
std::unique_ptr<TComment> ReadXmlDoc(std::string_view text);
