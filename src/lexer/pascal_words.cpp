/*
 * Tells which Pascal words are reserved words, routine directives, procedural directives or hints,
 * as a set of pw flag bits. The words live in kWords in name order, which a static_assert
 * enforces. word_table::Build lays them at compile time into a 512-slot table keyed by WordHash.
 * PascalWordFlags looks a word up there, and HintOf checks the hint flag and then picks the hint
 * by the word's first letter.
 */
#include "lexer/pascal_words.h"

#include "lexer/word_table.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "platform/text.h"

namespace {

// One word and the pw bits it carries; a word may carry several, as cdecl carries L | R | P.
struct TPascalWord {
  std::string_view Word;
  uint16_t Flags;
};

// Short aliases that keep the table rows readable.
constexpr uint16_t L = pwLanguage;
constexpr uint16_t R = pwRoutineDirective;
constexpr uint16_t P = pwProceduralDirective;
constexpr uint16_t H = pwHint;

// In name order (platform::CompareNames).
constexpr TPascalWord kWords[] = {
    {"absolute", L},          {"abstract", L | R},       {"alias", R},
    {"and", L},               {"array", L},              {"as", L},
    {"asm", L},               {"assembler", L | R},      {"begin", L},
    {"case", L},              {"cdecl", L | R | P},      {"class", L},
    {"compilerproc", R},      {"const", L},              {"constref", L},
    {"constructor", L},       {"cppdecl", L | P},        {"cvar", L | R},
    {"default", L},           {"deprecated", L | R | H}, {"destructor", L},
    {"dispid", L | R},        {"dispinterface", L},      {"div", L},
    {"do", L},                {"downto", L},             {"dynamic", L | R},
    {"else", L},              {"end", L},                {"enumerator", R},
    {"except", L},            {"experimental", L | R | H}, {"export", L | R | P},
    {"exports", L},           {"extdecl", R | P},        {"external", L | R},
    {"far", L | R | P},       {"far16", L | R | P},      {"file", L},
    {"final", R},             {"finalization", L},       {"finally", L},
    {"for", L},               {"forward", L | R},        {"function", L},
    {"generic", L},           {"goto", L},               {"hardfloat", L | R | P},
    {"helper", L},            {"if", L},                 {"implementation", L},
    {"implements", L},        {"in", L},                 {"index", L},
    {"inherited", L},         {"initialization", L},     {"inline", L},
    {"interface", L},         {"internconst", R},        {"internproc", R},
    {"interrupt", L | R},     {"iocheck", R},            {"is", L},
    {"label", L},             {"library", L | H},        {"local", L | R},
    {"message", L | R},       {"mod", L},                {"ms_abi_cdecl", L | R | P},
    {"ms_abi_default", L | R | P}, {"mwpascal", L | R | P}, {"name", L},
    {"near", L | R | P},      {"nested", L},             {"nil", L},
    {"nodefault", L},         {"noreturn", L | R},       {"nostackframe", L | R},
    {"not", L},               {"object", L},             {"of", L},
    {"oldfpccall", L | R | P}, {"on", L},                {"operator", L},
    {"or", L},                {"out", L},                {"overload", L | R},
    {"override", L | R},      {"packed", L},             {"pascal", L | R | P},
    {"platform", L | R | H},  {"private", L},            {"procedure", L},
    {"program", L},           {"property", L},           {"protected", L},
    {"public", L | R},        {"published", L},          {"raise", L},
    {"read", L},              {"readonly", L},           {"record", L},
    {"reference", L},         {"register", L | R | P},   {"reintroduce", L | R},
    {"repeat", L},            {"resourcestring", L},     {"rtlproc", R},
    {"safecall", L | R | P},  {"saveregisters", L | R},  {"sealed", L},
    {"set", L},               {"shl", L},                {"shr", L},
    {"softfloat", L | R | P}, {"specialize", L},         {"static", L | R},
    {"stdcall", L | R | P},   {"stored", L},             {"strict", L},
    {"string", L},            {"syscall", L | R | P},    {"sysv_abi_cdecl", L | R | P},
    {"sysv_abi_default", L | R | P}, {"then", L},        {"threadvar", L},
    {"to", L},                {"try", L},                {"type", L},
    {"unimplemented", L | R | H}, {"unit", L},           {"until", L},
    {"uses", L},              {"var", L},                {"varargs", L | R | P},
    {"vectorcall", L | R | P}, {"virtual", L | R},       {"weakexternal", R},
    {"while", L},             {"winapi", L | R | P},     {"with", L},
    {"write", L},             {"writeonly", L},          {"xor", L},
};

// The order of platform::CompareNames: letters folded to upper case.
constexpr bool NameLess(std::string_view a, std::string_view b) {
  // Compares letter by letter with only a..z upper-cased, so '_' sorts after every letter. When
  // one word is a prefix of the other, the shorter comes first, which puts far before far16.
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return upper(a[i]) < upper(b[i]);
  }
  return a.size() < b.size();
}

// Runs at compile time: each word must sort strictly after the one before, so a misplaced or
// repeated word stops the build.
constexpr bool InNameOrder() {
  for (std::size_t i = 1; i < std::size(kWords); ++i) {
    if (!NameLess(kWords[i - 1].Word, kWords[i].Word)) return false;
  }
  return true;
}
static_assert(InNameOrder(), "kWords must stay in name order");

// Words are looked up once per name of every declaration.
constexpr std::size_t kSlots = 512;
using word_table::Fold;
// Mixes the length with the first, second, middle and last characters. It reads word[1], so it
// needs at least two characters, which PascalWordFlags checks before calling it.
constexpr std::size_t WordHash(std::string_view word) {
  return (word.size() * 131 + Fold(word[0]) * 31 + Fold(word[1]) * 7 + Fold(word[word.size() - 1]) * 17 +
          Fold(word[word.size() / 2]) * 3) %
         kSlots;
}
constexpr std::string_view WordAt(std::size_t k) { return kWords[k].Word; }

// Built at compile time; the assertion below stops the build if any word needs more than four
// probes with these constants.
constexpr auto kWordTable = word_table::Build<kSlots>(std::size(kWords), WordAt, WordHash);
static_assert(std::size(kWords) < 255, "word indexes fit a byte");
static_assert(kWordTable.longest_probe <= 4, "the word hash needs new constants");

}  // namespace

uint16_t PascalWordFlags(std::string_view word) {
  // The table's words run from two characters (as, if, of) to sixteen (sysv_abi_default). Anything
  // outside that range cannot be a table word and gets no flags without a look-up.
  if (word.size() < 2 || word.size() > 16) return 0;
  const int k = word_table::Find(kWordTable, word, WordAt, WordHash);
  // A negative index from Find means the word is not in the table, which gives no flags.
  return k < 0 ? 0 : kWords[k].Flags;
}

THintWord HintOf(std::string_view word) {
  // Only the five hint words pass this test, and their first letters differ: deprecated, platform,
  // experimental and library each have their own letter, and unimplemented takes the default.
  if (!(PascalWordFlags(word) & pwHint)) return hwNone;
  switch (platform::LowerAscii(word[0])) {
    case 'd': return hwDeprecated;
    case 'p': return hwPlatform;
    case 'e': return hwExperimental;
    case 'l': return hwLibrary;
    default: return hwUnimplemented;
  }
}
