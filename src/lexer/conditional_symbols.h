#pragma once
// The conditional symbols of a run: one list that the command line fills and
// the directives of every file change. A symbol is an entry of its own; the
// text of a macro ({$define NAME := text}, {$SETC NAME := value}) is kept in
// a second entry, "NAME=text", beside its symbol.
#include <cstddef>
#include <deque>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/text.h"

/// The entry that keeps `text` as the text of the macro `name`.
std::string MacroEntry(std::string_view name, std::string_view text);

/// The text that `entry` keeps for the macro `name` (a..z folded); none
/// when `entry` is no text of that macro.
std::optional<std::string_view> MacroText(std::string_view entry, std::string_view name);

/// The entries in the order they were added, found by their folded names:
/// a unit may define tens of thousands of symbols and ask for them in every
/// condition, so no look-up walks the list. Entries may repeat ({$DEFINE X}
/// twice needs two {$UNDEF X}).
class TConditionalSymbols {
 public:
  /// An entry, for as long as it exists: its place in the order of entries.
  using TEntry = std::size_t;

  TConditionalSymbols() = default;
  TConditionalSymbols(std::initializer_list<std::string_view> entries);
  TConditionalSymbols(const std::vector<std::string>& entries);
  TConditionalSymbols(const TConditionalSymbols& other);
  TConditionalSymbols& operator=(const TConditionalSymbols& other);
  TConditionalSymbols(TConditionalSymbols&&) = default;
  TConditionalSymbols& operator=(TConditionalSymbols&&) = default;

  /// True when an entry is the symbol `name`, a..z folded.
  bool Holds(std::string_view name) const;
  /// The text of the macro `name` in the latest entry that holds one; none
  /// when no entry does. Valid until the entries change.
  std::optional<std::string_view> MacroTextOf(std::string_view name) const;

  /// Appends `entry`, a symbol or a macro's "NAME=text".
  TEntry Add(std::string entry);
  /// The earliest entry that is the symbol `name`; none when none is.
  std::optional<TEntry> FirstSymbol(std::string_view name) const;
  /// The earliest entry that holds a text of the macro `name`.
  std::optional<TEntry> FirstMacro(std::string_view name) const;
  /// Takes `entry` out of the list; Restore puts it back in its place.
  void Remove(TEntry entry);
  void Restore(TEntry entry);
  /// Takes out the entry that Add made last, for good.
  void Unadd(TEntry entry);

  /// The entries in their order.
  std::vector<std::string> Entries() const;
  bool empty() const { return live_count_ == 0; }

  friend bool operator==(const TConditionalSymbols& symbols, const std::vector<std::string>& entries) {
    return symbols.Entries() == entries;
  }

 private:
  using TIndex = std::unordered_map<std::string, std::set<TEntry>, platform::NameHash, platform::NameEqual>;
  void Index(TEntry entry);
  void Unindex(TEntry entry);
  /// Every macro name that `text` holds a text of: its parts before an "=".
  template <typename Visit>
  static void ForEachMacroName(std::string_view text, Visit&& visit);
  static std::optional<TEntry> First(const TIndex& index, std::string_view name);

  // Texts stay where they are while entries are added: a deque.
  std::deque<std::string> texts_;
  std::vector<bool> live_;
  std::size_t live_count_ = 0;
  TIndex symbols_;
  TIndex macros_;
};

std::ostream& operator<<(std::ostream& out, const TConditionalSymbols& symbols);
