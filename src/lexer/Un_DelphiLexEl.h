#pragma once
// The vocabulary of the lexical analyser: token kinds with their printed
// names, the reserved words, the standard directive words and the compiler
// directive names. Constant data shared by every analyser and parser.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

// The order is fixed: keywords occupy ordinals 30..96 in the order of
// Keywords, and the analyser decides by ordinal which kinds carry their
// printed name as token text.
enum TTokenKind : uint8_t {
  tokIdentifier, tokNumber, tokString, tokLParen, tokRParen, tokLBracket, tokRBracket,
  tokPlus, tokMinus, tokStar, tokSlash, tokEqual, tokNotEqual, tokLess, tokGreater,
  tokLessEqual, tokGreaterEqual, tokSemicolon, tokComma, tokPeriod, tokColon, tokAssign,
  tokRange, tokCaret, tokAtSign, tokAmpersand, tokDirective, tokComment, tokUnknown,
  tokEndOfInput,
  // Reserved words, same order as Keywords.
  tokAnd, tokArray, tokAs, tokAsm, tokAt, tokBegin, tokCase, tokClass, tokConst,
  tokConstructor, tokDestructor, tokDispinterface, tokDiv, tokDo, tokDownto, tokElse, tokEnd,
  tokExcept, tokExports, tokFile, tokFinalization, tokFinally, tokFor, tokFunction, tokGoto,
  tokIf, tokImplementation, tokIn, tokInherited, tokInitialization, tokInline, tokInterface,
  tokIs, tokLabel, tokLibrary, tokMod, tokNil, tokNot, tokObject, tokOf, tokOn, tokOr, tokOut,
  tokPacked, tokPackage, tokProcedure, tokProgram, tokProperty, tokRaise, tokRecord,
  tokRepeat, tokResourcestring, tokSet, tokShl, tokShr, tokThen, tokThreadvar, tokTo, tokTry,
  tokType, tokUnit, tokUntil, tokUses, tokVar, tokWhile, tokWith, tokXor
};

constexpr std::size_t kTokenKindCount = 97;
constexpr TTokenKind kFirstKeyword = tokAnd;
constexpr std::size_t kKeywordCount = kTokenKindCount - kFirstKeyword;
static_assert(tokXor + 1 == kTokenKindCount);
static_assert(tokAnd == 30 && tokLibrary == 64 && tokXor == 96);

/// The name under which a kind appears in messages and, except for
/// identifiers, numbers, strings, comments and directives, as token text.
constexpr std::array<std::string_view, kTokenKindCount> TokenNames = {
    "identifier", "number", "string", "(", ")", "[", "]", "+", "-", "*", "/", "=", "<>", "<",
    ">", "<=", ">=", ";", ",", ".", ":", ":=", "..", "^", "@", "&", "{$", "comment",
    "unknown symbol", "end of input",
    "and", "array", "as", "asm", "at", "begin", "case", "class", "const", "constructor",
    "destructor", "dispinterface", "div", "do", "downto", "else", "end", "except", "exports",
    "file", "finalization", "finally", "for", "function", "goto", "if", "implementation", "in",
    "inherited", "initialization", "inline", "interface", "is", "label", "library", "mod",
    "nil", "not", "object", "of", "on", "or", "out", "packed", "package", "procedure",
    "program", "property", "raise", "record", "repeat", "resourcestring", "set", "shl", "shr",
    "then", "threadvar", "to", "try", "type", "unit", "until", "uses", "var", "while", "with",
    "xor"};

/// The reserved words; Keywords[k - kFirstKeyword] is the word of kind k.
constexpr std::array<std::string_view, kKeywordCount> Keywords = [] {
  std::array<std::string_view, kKeywordCount> words{};
  for (std::size_t i = 0; i < kKeywordCount; ++i) words[i] = TokenNames[kFirstKeyword + i];
  return words;
}();

namespace keyword_lookup {
/// For each first and last letter (their low five bits), the lengths of
/// the reserved words that begin and end with them, a bit each: most
/// names of a source are turned away by this alone.
constexpr std::size_t Slot(char first, char last) {
  return (static_cast<unsigned char>(first) & 31u) * 32u + (static_cast<unsigned char>(last) & 31u);
}
constexpr std::array<uint16_t, 32 * 32> kKeywordLengths = [] {
  std::array<uint16_t, 32 * 32> lengths{};
  for (std::string_view word : Keywords) lengths[Slot(word.front(), word.back())] |= 1u << word.size();
  return lengths;
}();
static_assert([] {
  for (std::string_view word : Keywords)
    if (word.size() >= 16) return false;
  return true;
}());
TTokenKind FindKeyword(std::string_view text);
}  // namespace keyword_lookup

/// The keyword kind whose word equals `text` (ASCII letters folded),
/// tokIdentifier when `text` is no reserved word.
inline TTokenKind KeywordToken(std::string_view text) {
  if (text.empty() || text.size() >= 16 ||
      ((keyword_lookup::kKeywordLengths[keyword_lookup::Slot(text.front(), text.back())] >> text.size()) & 1u) == 0) {
    return tokIdentifier;
  }
  return keyword_lookup::FindKeyword(text);
}

/// Where one token stands in a text made of tokens (a declaration, the kept
/// source text), and its kind.
struct TTokenSpan {
  uint32_t Offset = 0;
  uint32_t Length = 0;
  TTokenKind Kind = tokIdentifier;
};

/// A set of token kinds, built cheaply at compile time:
/// `constexpr TTokenSet kEnds{tokSemicolon, tokEnd};`
class TTokenSet {
 public:
  constexpr TTokenSet() = default;
  constexpr TTokenSet(std::initializer_list<TTokenKind> kinds) {
    for (TTokenKind kind : kinds) Include(kind);
  }
  constexpr bool Contains(TTokenKind kind) const {
    return (bits_[kind >> 6] >> (kind & 63)) & 1u;
  }
  constexpr TTokenSet& Include(TTokenKind kind) {
    bits_[kind >> 6] |= uint64_t{1} << (kind & 63);
    return *this;
  }
  constexpr TTokenSet& Exclude(TTokenKind kind) {
    bits_[kind >> 6] &= ~(uint64_t{1} << (kind & 63));
    return *this;
  }
  constexpr bool Empty() const { return bits_[0] == 0 && bits_[1] == 0; }
  constexpr TTokenSet operator+(const TTokenSet& other) const {
    TTokenSet result;
    result.bits_[0] = bits_[0] | other.bits_[0];
    result.bits_[1] = bits_[1] | other.bits_[1];
    return result;
  }
  constexpr TTokenSet operator-(const TTokenSet& other) const {
    TTokenSet result;
    result.bits_[0] = bits_[0] & ~other.bits_[0];
    result.bits_[1] = bits_[1] & ~other.bits_[1];
    return result;
  }
  constexpr TTokenSet operator*(const TTokenSet& other) const {
    TTokenSet result;
    result.bits_[0] = bits_[0] & other.bits_[0];
    result.bits_[1] = bits_[1] & other.bits_[1];
    return result;
  }
  constexpr bool operator==(const TTokenSet& other) const = default;

 private:
  uint64_t bits_[2] = {0, 0};
};

enum TStandardDirective : uint8_t {
  sdAbsolute, sdAbstract, sdApientry, sdAssembler, sdAutomated, sdCdecl, sdDefault, sdDispid,
  sdDynamic, sdExport, sdExternal, sdFar, sdForward, sdIndex, sdMessage, sdName, sdNear,
  sdNodefault, sdOverload, sdOverride, sdPascal, sdPrivate, sdProtected, sdPublic,
  sdPublished, sdRead, sdRegister, sdReintroduce, sdResident, sdSafecall, sdStdcall, sdStored,
  sdVirtual, sdWrite, sdPlatform, sdDeprecated, sdLibrary, sdNone
};

constexpr std::size_t kStandardDirectiveCount = 38;
static_assert(sdNone + 1 == kStandardDirectiveCount);

/// Words the parser tests identifiers against; sdPlatform..sdLibrary are the
/// hint words, and the empty entry stands for sdNone.
constexpr std::array<std::string_view, kStandardDirectiveCount> StandardDirectives = {
    "absolute", "abstract", "apientry", "assembler", "automated", "cdecl", "default",
    "dispid", "dynamic", "export", "external", "far", "forward", "index", "message", "name",
    "near", "nodefault", "overload", "override", "pascal", "private", "protected", "public",
    "published", "read", "register", "reintroduce", "resident", "safecall", "stdcall",
    "stored", "virtual", "write", "platform", "deprecated", "library", ""};

/// The directive whose word equals `text` as a whole (ASCII letters folded);
/// sdNone when there is none.
TStandardDirective StandardDirectiveIndex(std::string_view text);

enum TCompilerDirective : uint8_t {
  cdDefine, cdElse, cdEndIf, cdIfDef, cdIfEnd, cdIfNDef, cdIf, cdI, cdInclude, cdUndef, cdNone
};

constexpr std::size_t kCompilerDirectiveCount = 11;
static_assert(cdNone + 1 == kCompilerDirectiveCount);

/// Directive names as a directive comment's text begins, "$" included.
constexpr std::array<std::string_view, kCompilerDirectiveCount> CompilerDirectives = {
    "$define", "$else", "$endif", "$ifdef", "$ifend", "$ifndef", "$if", "$I", "$include",
    "$undef", ""};

/// The directive whose name begins `text`, the whole text of a directive
/// comment such as "$IFDEF DEBUG"; longer names are tried before their
/// prefixes. cdNone when no name matches.
TCompilerDirective CompilerDirectiveIndex(std::string_view text);
