#pragma once
// The conditional symbols of a run: one list that the command line fills and
// the directives of every file change. A symbol is an entry of its own; the
// text of a macro ({$define NAME := text}, {$SETC NAME := value}) is kept in
// a second entry, "NAME=text", beside its symbol.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// True when `symbols` holds the symbol `name`, a..z folded.
bool HoldsSymbol(const std::vector<std::string>& symbols, std::string_view name);

/// The entry that keeps `text` as the text of the macro `name`.
std::string MacroEntry(std::string_view name, std::string_view text);

/// The text that `entry` keeps for the macro `name` (a..z folded); none
/// when `entry` is no text of that macro.
std::optional<std::string_view> MacroText(std::string_view entry, std::string_view name);
