#include "model/declaration.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <utility>

TDeclTokens* TDeclTokens::Make(TTextStore& store, std::span<const TDeclSpan> spans, bool verbatim,
                               bool (*keep)(const TDeclSpan&)) {
  std::size_t kept = 0;
  std::size_t references = 0;
  for (const TDeclSpan& span : spans) {
    if (keep != nullptr && !keep(span)) continue;
    ++kept;
    if (span.Role == trReference) ++references;
  }
  const std::size_t size = TargetsOffset(kept) + references * sizeof(TItem*);
  auto* tokens = new (store.AllocateAligned(size, alignof(TItem*))) TDeclTokens;
  tokens->span_count_ = static_cast<uint32_t>(kept);
  tokens->reference_count_ = static_cast<uint32_t>(references);
  tokens->verbatim_ = verbatim;
  TDeclSpan* to = tokens->spans();
  for (const TDeclSpan& span : spans) {
    if (keep == nullptr || keep(span)) *to++ = span;
  }
  std::fill_n(tokens->targets(), references, nullptr);
  return tokens;
}

namespace {

// The place of `part` in `text`: its offset and length (an empty part is at
// offset 0).
std::pair<std::size_t, std::size_t> PlaceIn(std::string_view text, std::string_view part) {
  if (part.empty()) return {0, 0};
  const auto offset = static_cast<std::size_t>(part.data() - text.data());
  assert(offset <= text.size() && part.size() <= text.size() - offset);
  return {offset, part.size()};
}

}  // namespace

TRoutineHeading* TRoutineHeading::Make(TTextStore& store, std::string_view declaration, std::string_view result,
                                       std::span<const TParameter> parameters) {
  const bool wide = declaration.size() > UINT16_MAX;
  const std::size_t place_size = wide ? sizeof(uint32_t) : sizeof(uint16_t);
  const std::size_t place_count = 2 + parameters.size() * kPlacesPerParameter;
  const std::size_t size = sizeof(TRoutineHeading) + place_count * place_size + parameters.size();
  auto* heading = new (store.AllocateAligned(size, alignof(TRoutineHeading))) TRoutineHeading;
  heading->count_ = static_cast<uint32_t>(parameters.size());
  heading->wide_ = wide;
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
    add(parameter.Default);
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
  const std::size_t first = 2 + index * kPlacesPerParameter;
  const std::size_t modifiers = PlaceCount() * (wide_ ? sizeof(uint32_t) : sizeof(uint16_t));
  return {Slice(declaration, first), Slice(declaration, first + 2), Slice(declaration, first + 4),
          static_cast<TParamModifier>(places()[modifiers + index])};
}
