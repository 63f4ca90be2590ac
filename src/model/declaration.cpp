/*
 * Builds two compact records in the model's text store: a declaration's token spans followed by
 * one target slot per reference span, and a routine heading kept as offset-length places into its
 * declaration text. Each Make first measures its input and picks the smallest encoding that every
 * value fits, then allocates one block of header plus data and fills it in the layout that the
 * header's readers decode.
 */
#include "model/declaration.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

// A narrow span in one 32-bit number, as TDeclSpans reads it.
bool FitsNarrow(const TDeclSpan& span) {
  // The limits match the fields of the packed word: 16 bits of offset, 8 of length, 3 of role and
  // 4 of type argument count.
  return span.Offset <= UINT16_MAX && span.Length <= UINT8_MAX && span.Role < 8 && span.TypeArgumentCount() <= 15;
}

uint32_t PackNarrow(const TDeclSpan& span) {
  // dsContinued takes bit 27, so the type argument count, which sits above it in Flags, moves to
  // bits 28 to 31.
  return span.Offset | uint32_t{span.Length} << 16 | uint32_t{span.Role} << 24 |
         uint32_t{static_cast<uint8_t>(span.Flags & dsContinued)} << 27 | uint32_t{span.TypeArgumentCount()} << 28;
}

}  // namespace

TDeclTokens* TDeclTokens::Make(TTextStore& store, std::span<const TDeclSpan> spans, bool verbatim,
                               bool (*keep)(const TDeclSpan&)) {
  static_assert(sizeof(TDeclSpan) == kWideSpan && sizeof(uint32_t) == kNarrowSpan && sizeof(TDeclTokens) == 4);
  std::size_t kept = 0;
  std::size_t references = 0;
  bool narrow = true;
  // One span that does not fit makes the whole declaration wide, since readers use a single span
  // size.
  for (const TDeclSpan& span : spans) {
    // keep runs in both passes and must give the same answer each time, or the spans written would
    // not match the size counted.
    if (keep != nullptr && !keep(span)) continue;
    ++kept;
    if (span.Role == trReference) ++references;
    narrow = narrow && FitsNarrow(span);
  }
  if (kept >= (std::size_t{1} << 29)) throw std::length_error("declaration too long");
  // Example with 8-byte pointers: three narrow spans end at 4 + 12 = 16, which is already aligned,
  // and one reference adds 8, giving 24 bytes.
  const std::size_t size = TargetsOffset(kept, narrow ? kNarrowSpan : kWideSpan) + references * sizeof(TItem*);
  auto* tokens = new (store.AllocateAligned(size, alignof(TItem*))) TDeclTokens;
  tokens->span_count_ = static_cast<uint32_t>(kept) & ((1u << 29) - 1);
  tokens->verbatim_ = verbatim ? 1 : 0;
  tokens->narrow_ = narrow ? 1 : 0;
  // narrow_ and span_count_ are set first because SpanSize and targets() read them.
  unsigned char* to = tokens->spans();
  for (const TDeclSpan& span : spans) {
    if (keep != nullptr && !keep(span)) continue;
    if (narrow) {
      const uint32_t packed = PackNarrow(span);
      std::memcpy(to, &packed, sizeof packed);
    } else {
      std::memcpy(to, &span, sizeof span);
    }
    to += tokens->SpanSize();
  }
  std::fill_n(tokens->targets(), references, nullptr);
  return tokens;
}

std::size_t TDeclTokens::ReferenceCount() const {
  std::size_t count = 0;
  // It decodes every span, so it costs a full pass.
  for (const TDeclSpan span : Spans()) count += span.Role == trReference ? 1 : 0;
  return count;
}

namespace {

// The place of `part` in `text`: its offset and length (an empty part is at
// offset 0).
std::pair<std::size_t, std::size_t> PlaceIn(std::string_view text, std::string_view part) {
  if (part.empty()) return {0, 0};
  // The offset is a pointer difference, so a non-empty part must be a view of text itself.
  const auto offset = static_cast<std::size_t>(part.data() - text.data());
  assert(offset <= text.size() && part.size() <= text.size() - offset);
  return {offset, part.size()};
}

}  // namespace

TRoutineHeading* TRoutineHeading::Make(TTextStore& store, std::string_view declaration, std::string_view result,
                                       std::span<const TParameter> parameters) {
  // 16-bit places suffice when the text is at most 65,535 bytes, as no offset or length inside it
  // can exceed that.
  const bool wide = declaration.size() > UINT16_MAX;
  const std::size_t place_size = wide ? sizeof(uint32_t) : sizeof(uint16_t);
  const bool defaults = std::any_of(parameters.begin(), parameters.end(),
                                    [](const TParameter& parameter) { return !parameter.Default.empty(); });
  static_assert(sizeof(TRoutineHeading) == 4);
  if (parameters.size() >= (std::size_t{1} << 30)) throw std::length_error("too many parameters");
  // Example: two parameters without defaults give 2 + 2 × 4 = 10 two-byte places, so 4 + 20 + 2 =
  // 26 bytes.
  const std::size_t place_count = 2 + parameters.size() * PlacesPerParameter(defaults);
  const std::size_t size = sizeof(TRoutineHeading) + place_count * place_size + parameters.size();
  auto* heading = new (store.AllocateAligned(size, alignof(TRoutineHeading))) TRoutineHeading;
  heading->count_ = static_cast<uint32_t>(parameters.size()) & ((1u << 30) - 1);
  heading->wide_ = wide ? 1 : 0;
  heading->defaults_ = defaults ? 1 : 0;
  auto* to = reinterpret_cast<unsigned char*>(heading + 1);
  auto put = [&to, wide](std::size_t value) {
    if (wide) {
      const auto place = static_cast<uint32_t>(value);
      std::memcpy(to, &place, sizeof place);
    } else {
      const auto place = static_cast<uint16_t>(value);
      std::memcpy(to, &place, sizeof place);
    }
    to += wide ? sizeof(uint32_t) : sizeof(uint16_t);
  };
  auto add = [&](std::string_view part) {
    const auto [offset, length] = PlaceIn(declaration, part);
    put(offset);
    put(length);
  };
  add(result);
  for (const TParameter& parameter : parameters) {
    add(parameter.Name);
    add(parameter.Type);
    if (defaults) add(parameter.Default);
  }
  for (const TParameter& parameter : parameters) *to++ = parameter.Modifier;
  return heading;
}

uint32_t TRoutineHeading::Place(std::size_t index) const {
  if (wide_) {
    uint32_t place;
    std::memcpy(&place, places() + index * sizeof place, sizeof place);
    return place;
  }
  uint16_t place;
  std::memcpy(&place, places() + index * sizeof place, sizeof place);
  return place;
}

TParameter TRoutineHeading::Parameter(std::string_view declaration, std::size_t index) const {
  // Example: parameter 1 without defaults starts at place 2 + 1 × 4 = 6, with its name at 6 and 7
  // and its type at 8 and 9; the modifier bytes follow all the places.
  const std::size_t first = 2 + index * PlacesPerParameter();
  const std::size_t modifiers = PlaceCount() * (wide_ ? sizeof(uint32_t) : sizeof(uint16_t));
  return {Slice(declaration, first), Slice(declaration, first + 2),
          defaults_ != 0 ? Slice(declaration, first + 4) : declaration.substr(0, 0),
          static_cast<TParamModifier>(places()[modifiers + index])};
}
