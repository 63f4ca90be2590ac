#pragma once
// Names and text as the pages show them.
#include <string>
#include <string_view>
#include <utility>

#include "model/Un_DelphiClasses.h"

/// Escapes "&", "<", ">" and the double quote for HTML text and attributes.
std::string EscapeHtml(std::string_view text);
/// Appends `text` escaped as EscapeHtml does.
void AppendEscapedHtml(std::string& out, std::string_view text);
/// Whether a page may link to `address`: http, https and mailto addresses,
/// and those without a scheme (relative ones, anchors). Browsers drop tabs
/// and line ends anywhere in an address and control characters before it,
/// so none of them hide a scheme here either.
bool IsSafeAddress(std::string_view address);
/// The name as the pages show it: with a generic type's parameters.
std::string DisplayName(const TItem* item);
/// Appends DisplayName(item) to `out`.
void AppendDisplayName(std::string& out, const TItem* item);
/// DisplayName, for a nested class-like type after those of the types it is
/// nested in ("TList<T>.TEnumerator").
void AppendQualifiedDisplayName(std::string& out, const TItem* item);
std::string QualifiedDisplayName(const TItem* item);
/// A type name as written ("TList<Integer>"), arguments escaped.
std::string DisplayTypeName(std::string_view name);
/// A type name as written, split before its type arguments: "TList<Integer>"
/// gives "TList" and "<Integer>".
std::pair<std::string_view, std::string_view> SplitTypeArguments(std::string_view name);

/// The head line that names the generator, the maker and the time.
std::string GeneratorComment();
/// The head element that names the generator.
std::string GeneratorMeta();
