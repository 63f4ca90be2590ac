#include "platform/text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using platform::CompareNames;

TEST(Text, CompareNamesFoldsOnlyAsciiLetters) {
  struct Row { const char* a; const char* b; int sign; };
  const Row rows[] = {
      {"abc", "ABC", 0},   {"AB", "A_B", -1},  {"A1", "AA", -1},  {"a", "ab", -1},
      {"\xE4", "\xC4", 1}, {"Z", "\x80", -1}, {"", "", 0},       {"_", "z", 1},
  };
  for (const Row& row : rows) {
    const int r = CompareNames(row.a, row.b);
    EXPECT_EQ((r > 0) - (r < 0), row.sign) << row.a << " vs " << row.b;
  }
}

TEST(Text, StrToInt32AcceptsDecimalAndWrappingHex) {
  struct Row { const char* text; bool ok; int32_t value; };
  const Row rows[] = {
      {"0", true, 0},
      {"2147483647", true, 2147483647},
      {"2147483648", false, 0},
      {"$FF", true, 255},
      {"$FFFFFFFF", true, -1},
      {"$80000000", true, INT32_MIN},
      {"$000000001", true, 1},
      {"$100000000", false, 0},
      {"$", false, 0},
      {"", false, 0},
  };
  for (const Row& row : rows) {
    int32_t value = 0;
    EXPECT_EQ(platform::StrToInt32(row.text, value), row.ok) << row.text;
    if (row.ok) {
      EXPECT_EQ(value, row.value) << row.text;
    }
  }
}

TEST(Text, StrToUInt64TakesEverySixtyFourBitLiteral) {
  struct Row { const char* text; bool ok; uint64_t value; };
  const Row rows[] = {
      {"0", true, 0},
      {"4294967296", true, 4294967296ull},
      {"18446744073709551615", true, 18446744073709551615ull},
      {"18446744073709551616", false, 0},
      {"99999999999999999999", false, 0},
      {"$FFFFFFFFFFFFFFFF", true, 18446744073709551615ull},
      {"$00000000000000000000001", true, 1},
      {"$10000000000000000", false, 0},
      {"$", false, 0},
      {"$G", false, 0},
      {"12a", false, 0},
      {"", false, 0},
  };
  for (const Row& row : rows) {
    uint64_t value = 0;
    EXPECT_EQ(platform::StrToUInt64(row.text, value), row.ok) << row.text;
    if (row.ok) {
      EXPECT_EQ(value, row.value) << row.text;
    }
  }
}

TEST(Text, DequoteTakesQuotedTextWithDoubledQuotes) {
  EXPECT_EQ(platform::Dequote("\"Help\""), "Help");
  EXPECT_EQ(platform::Dequote("\"\""), "\"\"");
  EXPECT_EQ(platform::Dequote("\"a\"\"b\"c"), "a\"b");
  EXPECT_EQ(platform::Dequote("\"open"), "open");
  EXPECT_EQ(platform::Dequote("plain\"x\""), "plain\"x\"");
}

TEST(Text, TrimRemovesBlanksAndControlCharacters) {
  EXPECT_EQ(platform::Trim("\t  Debug \r\n"), "Debug");
  EXPECT_EQ(platform::Trim(" \x01 "), "");
}

TEST(Text, HashNameAgreesWithSameName) {
  // Names of every length around the eight-byte steps, in both letter cases
  // and with the bytes whose case bit is not a letter's.
  const std::string base = "Abc_z09[{@`~\xC4\xE4xyZ";
  for (std::size_t length = 0; length <= base.size(); ++length) {
    const std::string name = base.substr(0, length);
    std::string upper = name, lower = name;
    for (char& c : upper) c = platform::UpperAscii(c);
    for (char& c : lower) c = platform::LowerAscii(c);
    EXPECT_EQ(platform::HashName(name), platform::HashName(upper)) << name;
    EXPECT_EQ(platform::HashName(name), platform::HashName(lower)) << name;
  }
  // Names that differ should mostly hash apart, in the low bits tables use.
  std::set<std::size_t> low_bits;
  for (int i = 0; i < 1000; ++i) low_bits.insert(platform::HashName("Item" + std::to_string(i)) & 4095);
  EXPECT_GT(low_bits.size(), 850u);
}

TEST(Text, DecodeUtf16ReadsEitherByteOrderAfterItsMark) {
  struct Row { std::string in; bool decoded; std::string out; };
  const Row rows[] = {
      {std::string("\xFF\xFE" "u\0n\0i\0t\0", 10), true, "unit"},
      {std::string("\xFE\xFF\0u\0n\0i\0t", 10), true, "unit"},
      // e with acute, the euro sign, and a pair of surrogates (U+1F600).
      {std::string("\xFF\xFE\xE9\0\xAC\x20\x3D\xD8\x00\xDE", 10), true, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      // A lone surrogate of either half, and half a character at the end.
      {std::string("\xFF\xFE\x00\xD8" "a\0\x00\xDC", 8), true, "\xEF\xBF\xBD" "a" "\xEF\xBF\xBD"},
      {std::string("\xFF\xFE" "a\0b", 5), true, "a\xEF\xBF\xBD"},
      {std::string("\xFF\xFE", 2), true, ""},
      // Not UTF-16: left as it is (a UTF-8 mark is the lexer's to skip).
      {"\xEF\xBB\xBFunit", false, "\xEF\xBB\xBFunit"},
      {"unit", false, "unit"},
      {"\xFF", false, "\xFF"},
  };
  for (const Row& row : rows) {
    std::string text = row.in;
    EXPECT_EQ(platform::DecodeUtf16(text), row.decoded);
    EXPECT_EQ(text, row.out);
  }
}

TEST(Text, MessageNamesStopAfter256BytesBetweenCharacters) {
  const std::string ascii(300, 'a');
  // A two-byte character across the 256th byte is left out whole.
  const std::string wide = std::string(255, 'a') + "\xC3\xA9" + "b";
  struct Row { std::string name; std::string shown; };
  const Row rows[] = {
      {"", ""},
      {std::string(256, 'a'), std::string(256, 'a')},
      {ascii, std::string(256, 'a') + "..."},
      {wide, std::string(255, 'a') + "..."},
      // A byte that starts no character counts as one.
      {std::string(255, 'a') + "\xFF\xFF", std::string(255, 'a') + "\xFF..."},
  };
  for (const Row& row : rows) EXPECT_EQ(platform::MessageName(row.name), row.shown) << row.name.size();
  EXPECT_EQ(platform::Utf8PrefixLength("ab\xC3\xA9", 3), 2u);
  EXPECT_EQ(platform::Utf8PrefixLength("ab\xC3\xA9", 4), 4u);
}
