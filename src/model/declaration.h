#pragma once
// What the parser knows about a declaration beyond its text: what each word
// of the text that pages show is, and what a routine's heading says. Kept
// in the model's text store beside the texts, one pointer per item.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <string_view>

#include "model/compact_text.h"

class TItem;

/// What a word of a declaration is. Punctuation and blanks are the gaps
/// between the spans.
enum TTokenRole : uint8_t {
  trKeyword,
  trLiteral,
  /// A name the declaration declares: a parameter, a field, an
  /// enumeration value, a method of a record type.
  trDeclaredName,
  /// The item's own name (written in bold, linked to the item).
  trOwnName,
  /// A name used: a type, a constant, a routine. A qualified name is one
  /// reference of several spans, each part linked to what it names.
  trReference,
  /// A type parameter of the declaration or of its class: never linked.
  trGenericParam,
};

/// One word of a declaration's text.
struct TDeclSpan {
  uint32_t Offset = 0;
  uint16_t Length = 0;
  TTokenRole Role = trKeyword;
  /// dsContinued: the next span is the next part of the same qualified
  /// name ("A" of "A.B"). The bits above it: for the last part of a name
  /// with type arguments (TList<Integer>), how many (at most 127).
  uint8_t Flags = 0;
  uint8_t TypeArgumentCount() const { return Flags >> 1; }
};
inline constexpr uint8_t dsContinued = 1;
/// The flags of a span with `count` type arguments.
inline constexpr uint8_t TypeArgumentFlags(std::size_t count) {
  return static_cast<uint8_t>((count > 127 ? 127 : count) << 1);
}

/// A forward iterator over a range whose elements are made on the way, each
/// by the range's operator[] (the packed spans and parameters below). It
/// holds a copy of the range: the ranges are small and refer only to the
/// model's texts.
template <typename Range, typename Value>
class TIndexIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = Value;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = Value;
  TIndexIterator() = default;
  TIndexIterator(const Range& range, std::size_t index) : range_(range), index_(index) {}
  Value operator*() const { return range_[index_]; }
  TIndexIterator& operator++() {
    ++index_;
    return *this;
  }
  TIndexIterator operator++(int) {
    TIndexIterator before = *this;
    ++index_;
    return before;
  }
  friend bool operator==(const TIndexIterator& a, const TIndexIterator& b) { return a.index_ == b.index_; }

 private:
  Range range_{};
  std::size_t index_ = 0;
};

/// The spans of one declaration as a range of TDeclSpan: each made on the
/// way from the form they are kept in.
class TDeclSpans {
 public:
  TDeclSpans() = default;
  TDeclSpans(const unsigned char* data, std::size_t count, bool narrow) : data_(data), count_(count), narrow_(narrow) {}

  using iterator = TIndexIterator<TDeclSpans, TDeclSpan>;

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  TDeclSpan operator[](std::size_t index) const {
    if (!narrow_) {
      TDeclSpan span;
      std::memcpy(&span, data_ + index * sizeof span, sizeof span);
      return span;
    }
    // Offset in the low 16 bits, then the length (8 bits), the role (3),
    // dsContinued (1) and the count of type arguments (4).
    uint32_t packed;
    std::memcpy(&packed, data_ + index * sizeof packed, sizeof packed);
    TDeclSpan span;
    span.Offset = packed & 0xFFFF;
    span.Length = static_cast<uint16_t>(packed >> 16 & 0xFF);
    span.Role = static_cast<TTokenRole>(packed >> 24 & 0x7);
    span.Flags = static_cast<uint8_t>((packed >> 27 & 1) | (packed >> 28) << 1);
    return span;
  }
  iterator begin() const { return iterator(*this, 0); }
  iterator end() const { return iterator(*this, count_); }

 private:
  const unsigned char* data_ = nullptr;
  std::size_t count_ = 0;
  bool narrow_ = false;
};

/// The spans of one declaration text in text order, and, once the model is
/// finished, the item each reference span names (none when it names
/// nothing documented). Made in a model's store with Make; lives as long as
/// the model. A large model keeps some 650,000 spans: where the text and
/// the words allow (nearly always), a span is kept in 4 bytes (offset up to
/// 65,535, length up to 255, up to 15 type arguments), else in 8.
class TDeclTokens {
 public:
  /// `verbatim`: the spans are those of the item's verbatim text, else of
  /// its FullDeclaration.
  /// Only the spans that `keep` takes (all when none is given) are kept.
  static TDeclTokens* Make(TTextStore& store, std::span<const TDeclSpan> spans, bool verbatim,
                           bool (*keep)(const TDeclSpan&) = nullptr);

  /// Valid while the tokens are: iterate it where it is asked for.
  TDeclSpans Spans() const { return TDeclSpans(spans(), span_count_, narrow_ != 0); }
  /// The reference spans are numbered in text order: the target of the
  /// `index`th of them.
  TItem* Target(std::size_t index) const { return targets()[index]; }
  void SetTarget(std::size_t index, TItem* target) { targets()[index] = target; }
  /// How many spans are references (counted when asked: for tests).
  std::size_t ReferenceCount() const;
  bool OfVerbatimText() const { return verbatim_ != 0; }
  /// Whether the targets are set: the words of a group are resolved once
  /// for all its names.
  bool Resolved() const { return resolved_ != 0; }
  void SetResolved() { resolved_ = 1; }

 private:
  TDeclTokens() = default;
  static constexpr std::size_t kNarrowSpan = 4;
  static constexpr std::size_t kWideSpan = 8;
  std::size_t SpanSize() const { return narrow_ != 0 ? kNarrowSpan : kWideSpan; }
  const unsigned char* spans() const { return reinterpret_cast<const unsigned char*>(this + 1); }
  unsigned char* spans() { return reinterpret_cast<unsigned char*>(this + 1); }
  /// The targets follow the spans, at the next multiple of a pointer's size.
  static std::size_t TargetsOffset(std::size_t span_count, std::size_t span_size) {
    const std::size_t end = sizeof(TDeclTokens) + span_count * span_size;
    return (end + alignof(TItem*) - 1) / alignof(TItem*) * alignof(TItem*);
  }
  TItem** targets() const {
    return reinterpret_cast<TItem**>(reinterpret_cast<char*>(const_cast<TDeclTokens*>(this)) +
                                     TargetsOffset(span_count_, SpanSize()));
  }
  // One word: the spans follow at 4 bytes, and an odd count of narrow
  // spans then ends where the targets begin (some 250,000 of them in a
  // large model).
  uint32_t span_count_ : 29 = 0;
  uint32_t verbatim_ : 1 = 0;
  uint32_t resolved_ : 1 = 0;
  uint32_t narrow_ : 1 = 0;
};

/// The hints a declaration can carry, as bits of TItem::Hints.
enum THint : uint8_t {
  hnDeprecated = 1u << 0,
  hnPlatform = 1u << 1,
  hnExperimental = 1u << 2,
  hnLibrary = 1u << 3,
  hnUnimplemented = 1u << 4,
};

/// What a routine is.
enum TRoutineKind : uint8_t { rkProcedure, rkFunction, rkConstructor, rkDestructor, rkOperator };
/// Words before the routine's keyword.
inline constexpr uint8_t rfClass = 1;    // class procedure, class operator
inline constexpr uint8_t rfGeneric = 2;  // generic function (Free Pascal)

/// Directives of a routine, as bits of TMethod::Directives; kRoutineDirectiveNames
/// holds their words in bit order.
enum TRoutineDirective : uint32_t {
  rdVirtual = 1u << 0, rdDynamic = 1u << 1, rdAbstract = 1u << 2, rdOverride = 1u << 3,
  rdOverload = 1u << 4, rdReintroduce = 1u << 5, rdStatic = 1u << 6, rdFinal = 1u << 7,
  rdInline = 1u << 8, rdMessage = 1u << 9, rdExternal = 1u << 10, rdForward = 1u << 11,
  rdAssembler = 1u << 12, rdCdecl = 1u << 13, rdStdcall = 1u << 14, rdSafecall = 1u << 15,
  rdRegister = 1u << 16, rdPascal = 1u << 17, rdVarargs = 1u << 18, rdDispid = 1u << 19,
};
inline constexpr std::string_view kRoutineDirectiveNames[] = {
    "virtual", "dynamic", "abstract", "override", "overload", "reintroduce", "static", "final", "inline", "message",
    "external", "forward", "assembler", "cdecl", "stdcall", "safecall", "register", "pascal", "varargs", "dispid"};

enum TParamModifier : uint8_t { pmNone, pmConst, pmVar, pmOut, pmConstRef };

/// One parameter of a routine: each name of a group ("A, B: Integer") is
/// one parameter. Its texts are views of the routine's declaration
/// (TMethod::FullDeclaration), which lives as long as the model.
struct TParameter {
  std::string_view Name;
  /// As the declaration writes it; empty for an untyped parameter.
  std::string_view Type;
  /// The default value as written; empty when none is given.
  std::string_view Default;
  TParamModifier Modifier = pmNone;
};

/// A routine's result type and parameters, kept as places in its
/// declaration text rather than as copies: a large model has hundreds of
/// thousands of them, most a word or two long. Made in a model's store with
/// Make; lives as long as the model.
class TRoutineHeading {
 public:
  /// `result` and the parameters' texts are views of `declaration` (empty
  /// views may point anywhere).
  static TRoutineHeading* Make(TTextStore& store, std::string_view declaration, std::string_view result,
                               std::span<const TParameter> parameters);

  std::size_t ParameterCount() const { return count_; }
  /// The `index`th parameter of the routine whose declaration is `declaration`.
  TParameter Parameter(std::string_view declaration, std::size_t index) const;
  std::string_view Result(std::string_view declaration) const { return Slice(declaration, 0); }

 private:
  TRoutineHeading() = default;
  // The places: the result's offset and length, then each parameter's name,
  // type and default (offset and length each; no default's when no
  // parameter has one, as most routines), as 16-bit numbers when the
  // declaration is short enough (nearly always), else 32-bit; the
  // parameters' modifiers follow them, a byte each.
  static constexpr std::size_t PlacesPerParameter(bool defaults) { return defaults ? 6 : 4; }
  std::size_t PlacesPerParameter() const { return PlacesPerParameter(defaults_ != 0); }
  std::size_t PlaceCount() const { return 2 + count_ * PlacesPerParameter(); }
  uint32_t Place(std::size_t index) const;
  std::string_view Slice(std::string_view declaration, std::size_t first_place) const {
    return declaration.substr(Place(first_place), Place(first_place + 1));
  }
  const unsigned char* places() const { return reinterpret_cast<const unsigned char*>(this + 1); }
  uint32_t count_ : 30 = 0;
  uint32_t wide_ : 1 = 0;
  uint32_t defaults_ : 1 = 0;
};

/// The parameters of one routine, in declaration order, each made on the
/// way from its places in the declaration.
class TParameters {
 public:
  TParameters() = default;
  TParameters(const TRoutineHeading* heading, std::string_view declaration)
      : heading_(heading), declaration_(declaration) {}

  using iterator = TIndexIterator<TParameters, TParameter>;

  std::size_t size() const { return heading_ != nullptr ? heading_->ParameterCount() : 0; }
  bool empty() const { return size() == 0; }
  TParameter operator[](std::size_t index) const { return heading_->Parameter(declaration_, index); }
  iterator begin() const { return iterator(*this, 0); }
  iterator end() const { return iterator(*this, size()); }

 private:
  const TRoutineHeading* heading_ = nullptr;
  std::string_view declaration_;
};
