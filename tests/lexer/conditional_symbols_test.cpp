#include "lexer/conditional_symbols.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

TEST(ConditionalSymbols, MacroTextBelongsToItsWholeName) {
  struct Row { const char* entry; const char* name; std::optional<std::string_view> text; };
  const Row rows[] = {
      {"DEBUG=1", "DEBUG", "1"},
      {"debug=$FF", "DEBUG", "$FF"},
      {"DEBUG= 2 ", "Debug", " 2 "},
      {"DEBUG=", "DEBUG", ""},
      // A longer name, a shorter one, the symbol entry itself.
      {"DEBUGGER=1", "DEBUG", std::nullopt},
      {"DEBUG=1", "DEBUGGER", std::nullopt},
      {"DEBUG", "DEBUG", std::nullopt},
      {"DEBUG:=1", "DEBUG", std::nullopt},
      // Only a..z fold.
      {"CAF\xE9=1", "CAF\xC9", std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(MacroText(row.entry, row.name), row.text) << row.entry << " / " << row.name;
  }
}

TEST(ConditionalSymbols, MacroEntryReadsBack) {
  const std::string entry = MacroEntry("LEVEL", "A = B");
  EXPECT_EQ(entry, "LEVEL=A = B");
  EXPECT_EQ(MacroText(entry, "level"), "A = B");
}

TEST(ConditionalSymbols, HoldsSymbolComparesWholeFoldedNames) {
  const std::vector<std::string> symbols{"DEBUG", "LEVEL=3", "CAF\xE9"};
  struct Row { const char* name; bool held; };
  const Row rows[] = {
      {"DEBUG", true}, {"debug", true}, {"DEBU", false}, {"DEBUGX", false},
      // A macro's text is no symbol of its own.
      {"LEVEL", false}, {"LEVEL=3", true},
      {"caf\xE9", true}, {"CAF\xC9", false}, {"", false},
  };
  for (const Row& row : rows) EXPECT_EQ(HoldsSymbol(symbols, row.name), row.held) << row.name;
}
