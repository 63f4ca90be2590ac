/*
 * Checks the conditional-symbol set and the helpers that read its NAME=text macro entries.
 * MacroText reads an entry's text only when the whole name before an equals sign matches, with
 * a..z case-folded, and MacroEntry builds such an entry. TConditionalSymbols keeps its entries in
 * order and answers Holds and MacroTextOf. The later tests take entries out by handles from
 * FirstSymbol and FirstMacro and put them back with Restore. They also undo Add with Unadd, and
 * compare the whole set with a vector of strings, so both content and order are checked.
 */
#include "lexer/conditional_symbols.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// Each row gives an entry, a name and the expected text, where nullopt means no match. The name
// must end exactly at an equals sign, so DEBUGGER=1 fails for DEBUG and DEBUG:=1 fails because its
// name part is DEBUG:. Text after the sign is kept byte for byte, blanks included, and an empty
// text is still a match, not nullopt.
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

// The text may hold its own equals signs and blanks; read back under the name in any case, it
// comes out unchanged.
TEST(ConditionalSymbols, MacroEntryReadsBack) {
  const std::string entry = MacroEntry("LEVEL", "A = B");
  EXPECT_EQ(entry, "LEVEL=A = B");
  EXPECT_EQ(MacroText(entry, "level"), "A = B");
}

// Holds compares whole entries case-folded, so LEVEL=3 is held while LEVEL is not. Bytes at or
// above 128 must match exactly, and the empty name is never held.
TEST(ConditionalSymbols, HoldsComparesWholeFoldedNames) {
  const TConditionalSymbols symbols{"DEBUG", "LEVEL=3", "CAF\xE9"};
  struct Row { const char* name; bool held; };
  const Row rows[] = {
      {"DEBUG", true}, {"debug", true}, {"DEBU", false}, {"DEBUGX", false},
      // A macro's text is no symbol of its own.
      {"LEVEL", false}, {"LEVEL=3", true},
      {"caf\xE9", true}, {"CAF\xC9", false}, {"", false},
  };
  for (const Row& row : rows) EXPECT_EQ(symbols.Holds(row.name), row.held) << row.name;
}

TEST(ConditionalSymbols, RepeatedEntriesGoOneAtATimeAndComeBackInPlace) {
  TConditionalSymbols symbols{"X", "A", "X", "B=1", "B=2"};
  // The handle is kept so that the same entry can be put back later; the look-up folds case, so x
  // finds X.
  const TConditionalSymbols::TEntry first_x = *symbols.FirstSymbol("x");
  symbols.Remove(first_x);
  EXPECT_TRUE(symbols.Holds("X"));
  symbols.Remove(*symbols.FirstSymbol("X"));
  EXPECT_FALSE(symbols.Holds("X"));
  // The latest text of a macro counts; taking out the earliest leaves it.
  EXPECT_EQ(symbols.MacroTextOf("b"), "2");
  // FirstMacro gives the earliest B entry, B=1; once it is removed B=2 is left, which MacroTextOf
  // already reported as the latest.
  const TConditionalSymbols::TEntry first_b = *symbols.FirstMacro("B");
  symbols.Remove(first_b);
  EXPECT_EQ(symbols.MacroTextOf("B"), "2");
  EXPECT_EQ(symbols, (std::vector<std::string>{"A", "B=2"}));
  // Each restored entry returns to its former place: the list is the original one without the
  // second X, which was removed but never restored.
  symbols.Restore(first_b);
  symbols.Restore(first_x);
  EXPECT_EQ(symbols, (std::vector<std::string>{"X", "A", "B=1", "B=2"}));
  // Unadd takes back exactly the entry Add returned, so no C text remains and the order is as
  // before.
  symbols.Unadd(symbols.Add("C=3"));
  EXPECT_FALSE(symbols.MacroTextOf("C"));
  EXPECT_EQ(symbols, (std::vector<std::string>{"X", "A", "B=1", "B=2"}));
}

TEST(ConditionalSymbols, AnEntryWithTwoEqualsSignsIsATextOfBothNames) {
  TConditionalSymbols symbols{"A=B=C"};
  EXPECT_EQ(symbols.MacroTextOf("A"), "B=C");
  EXPECT_EQ(symbols.MacroTextOf("A=B"), "C");
  // Both texts come from the one entry, so removing it by its A handle drops A=B as well.
  symbols.Remove(*symbols.FirstMacro("A"));
  EXPECT_FALSE(symbols.MacroTextOf("A=B"));
  EXPECT_FALSE(symbols.Holds("A=B=C"));
}

TEST(ConditionalSymbols, ACopyHoldsTheSameEntriesOnItsOwn) {
  TConditionalSymbols symbols{"A", "B=1"};
  symbols.Remove(*symbols.FirstSymbol("A"));
  // The copy is taken after a Remove and must hold only the live entries; Add on the original
  // afterwards must not reach it, while assigning replaces its whole content.
  TConditionalSymbols copy = symbols;
  symbols.Add("C");
  EXPECT_EQ(copy, (std::vector<std::string>{"B=1"}));
  EXPECT_EQ(copy.MacroTextOf("B"), "1");
  copy = symbols;
  EXPECT_EQ(copy, (std::vector<std::string>{"B=1", "C"}));
}
