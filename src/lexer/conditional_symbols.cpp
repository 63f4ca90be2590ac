/*
 * Keeps every entry ever added in texts_, with live_ flags marking those currently in the list.
 * Two folded-name indexes hold the positions of live entries: symbols_ keyed by the whole entry
 * text, and macros_ keyed by each prefix before an '='. Add, Remove, Restore and Unadd change the
 * flags and both indexes together through Index and Unindex, so no look-up scans texts_. Entry
 * numbers are positions in texts_: they stay valid across Remove and Restore but can be reused
 * after Unadd.
 */
#include "lexer/conditional_symbols.h"

#include <ostream>

std::string MacroEntry(std::string_view name, std::string_view text) {
  std::string entry(name);
  entry += '=';
  entry += text;
  return entry;
}

std::optional<std::string_view> MacroText(std::string_view entry, std::string_view name) {
  // The entry must be the name, then '=', then the text. For the name X, 'x=1' gives '1', while
  // 'X' and 'XY=1' give none.
  if (entry.size() <= name.size() || entry[name.size()] != '=') return std::nullopt;
  if (!platform::SameName(entry.substr(0, name.size()), name)) return std::nullopt;
  return entry.substr(name.size() + 1);
}

TConditionalSymbols::TConditionalSymbols(std::initializer_list<std::string_view> entries) {
  for (std::string_view entry : entries) Add(std::string(entry));
}

TConditionalSymbols::TConditionalSymbols(const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) Add(entry);
}

// A copy holds only the live entries, renumbered from 0. Entry numbers of the source do not carry
// over, and removed entries cannot be restored in the copy.
TConditionalSymbols::TConditionalSymbols(const TConditionalSymbols& other) : TConditionalSymbols(other.Entries()) {}

TConditionalSymbols& TConditionalSymbols::operator=(const TConditionalSymbols& other) {
  if (this != &other) *this = TConditionalSymbols(other.Entries());
  return *this;
}

template <typename Visit>
void TConditionalSymbols::ForEachMacroName(std::string_view text, Visit&& visit) {
  // Each '=' ends one candidate name, so 'A=B=C' is indexed under both 'A' and 'A=B'.
  for (std::size_t equals = text.find('='); equals != std::string_view::npos; equals = text.find('=', equals + 1))
    visit(text.substr(0, equals));
}

bool TConditionalSymbols::Holds(std::string_view name) const {
  const auto hit = symbols_.find(name);
  // A macro entry 'X=1' is indexed under its whole text, so it does not make Holds("X") true.
  return hit != symbols_.end() && !hit->second.empty();
}

std::optional<std::string_view> TConditionalSymbols::MacroTextOf(std::string_view name) const {
  const auto hit = macros_.find(name);
  if (hit == macros_.end() || hit->second.empty()) return std::nullopt;
  // std::set keeps positions ascending, so rbegin is the latest live entry.
  return MacroText(texts_[*hit->second.rbegin()], name);
}

std::optional<TConditionalSymbols::TEntry> TConditionalSymbols::First(const TIndex& index, std::string_view name) {
  const auto hit = index.find(name);
  if (hit == index.end() || hit->second.empty()) return std::nullopt;
  return *hit->second.begin();
}

std::optional<TConditionalSymbols::TEntry> TConditionalSymbols::FirstSymbol(std::string_view name) const {
  return First(symbols_, name);
}

std::optional<TConditionalSymbols::TEntry> TConditionalSymbols::FirstMacro(std::string_view name) const {
  return First(macros_, name);
}

void TConditionalSymbols::Index(TEntry entry) {
  const std::string& text = texts_[entry];
  symbols_[text].insert(entry);
  ForEachMacroName(text, [this, entry](std::string_view name) { macros_[std::string(name)].insert(entry); });
  // Together with Unindex, this keeps live_ and live_count_ in step with the indexes. The guards
  // in Remove and Restore make repeated calls no-ops instead of double counts.
  live_[entry] = true;
  ++live_count_;
}

void TConditionalSymbols::Unindex(TEntry entry) {
  const std::string& text = texts_[entry];
  // A name no entry holds any more leaves the index: units that define and
  // undefine many names one after another do not grow it.
  auto take_out = [entry](TIndex& index, std::string_view name) {
    const auto hit = index.find(name);
    if (hit == index.end()) return;
    hit->second.erase(entry);
    if (hit->second.empty()) index.erase(hit);
  };
  take_out(symbols_, text);
  ForEachMacroName(text, [this, &take_out](std::string_view name) { take_out(macros_, name); });
  live_[entry] = false;
  --live_count_;
}

TConditionalSymbols::TEntry TConditionalSymbols::Add(std::string entry) {
  texts_.push_back(std::move(entry));
  // The new entry starts dead so that Index can mark it live and count it exactly once.
  live_.push_back(false);
  Index(texts_.size() - 1);
  return texts_.size() - 1;
}

void TConditionalSymbols::Remove(TEntry entry) {
  if (entry < texts_.size() && live_[entry]) Unindex(entry);
}

void TConditionalSymbols::Restore(TEntry entry) {
  if (entry < texts_.size() && !live_[entry]) Index(entry);
}

void TConditionalSymbols::Unadd(TEntry entry) {
  Remove(entry);
  // Entries taken out stay for Restore, except the last ones, which nothing
  // can ask for again: a look-ahead that is undone again and again leaves
  // nothing behind.
  while (!texts_.empty() && !live_.back() && texts_.size() - 1 >= entry) {
    texts_.pop_back();
    live_.pop_back();
  }
}

std::vector<std::string> TConditionalSymbols::Entries() const {
  std::vector<std::string> entries;
  entries.reserve(live_count_);
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    if (live_[i]) entries.push_back(texts_[i]);
  }
  return entries;
}

std::ostream& operator<<(std::ostream& out, const TConditionalSymbols& symbols) {
  out << '{';
  const char* separator = "";
  for (const std::string& entry : symbols.Entries()) {
    out << separator << '"' << entry << '"';
    separator = ", ";
  }
  return out << '}';
}
