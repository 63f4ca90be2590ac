#include "lexer/conditional_symbols.h"

#include <algorithm>

#include "platform/text.h"

bool HoldsSymbol(const std::vector<std::string>& symbols, std::string_view name) {
  return std::any_of(symbols.begin(), symbols.end(),
                     [name](const std::string& symbol) { return platform::SameName(symbol, name); });
}

std::string MacroEntry(std::string_view name, std::string_view text) {
  std::string entry(name);
  entry += '=';
  entry += text;
  return entry;
}

std::optional<std::string_view> MacroText(std::string_view entry, std::string_view name) {
  if (entry.size() <= name.size() || entry[name.size()] != '=') return std::nullopt;
  if (!platform::SameName(entry.substr(0, name.size()), name)) return std::nullopt;
  return entry.substr(name.size() + 1);
}
