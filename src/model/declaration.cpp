#include "model/declaration.h"

#include <algorithm>
#include <new>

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

TParameterList* TParameterList::Make(TTextStore& store, std::span<const TParameter> parameters) {
  const std::size_t size = sizeof(TParameterList) + parameters.size() * sizeof(TParameter);
  auto* list = new (store.AllocateAligned(size, alignof(TParameter))) TParameterList;
  list->count_ = parameters.size();
  auto* entries = reinterpret_cast<TParameter*>(list + 1);
  for (std::size_t i = 0; i < parameters.size(); ++i) new (entries + i) TParameter(parameters[i]);
  return list;
}
