#pragma once
// The words of Object Pascal beyond its reserved words that the parser and
// every reader of a declaration must tell from names: directives of
// routines, procedural types and properties, hints, and the other words a
// declaration spells. One table, one entry per word, so that each question
// ("is it a hint?", "can it name a documented item?") has one answer.
#include <cstdint>
#include <string_view>

/// What a word is in a declaration; a word may be several of these.
enum TPascalWordFlag : uint16_t {
  /// Never names a documented item, however items are named: reserved
  /// words, and the directives and specifiers of routines, properties and
  /// procedural types.
  pwLanguage = 1u << 0,
  /// May follow a routine's header (virtual; cdecl; overload; ...).
  pwRoutineDirective = 1u << 1,
  /// May follow a procedural type's ";" (calling conventions and their
  /// modifiers).
  pwProceduralDirective = 1u << 2,
  /// A hint: deprecated, platform, experimental, library, unimplemented.
  pwHint = 1u << 3,
};

/// The hint words, in the order of the model's hint bits.
enum THintWord : uint8_t { hwNone, hwDeprecated, hwPlatform, hwExperimental, hwLibrary, hwUnimplemented };

/// The flags of `word` (ASCII letters folded); 0 for a word of no category.
uint16_t PascalWordFlags(std::string_view word);
inline bool IsLanguageWord(std::string_view word) { return (PascalWordFlags(word) & pwLanguage) != 0; }
inline bool IsRoutineDirectiveWord(std::string_view word) {
  return (PascalWordFlags(word) & pwRoutineDirective) != 0;
}
inline bool IsProceduralDirectiveWord(std::string_view word) {
  return (PascalWordFlags(word) & pwProceduralDirective) != 0;
}
/// The hint `word` is, hwNone when it is no hint word.
THintWord HintOf(std::string_view word);
