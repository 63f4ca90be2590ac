#include "model/declaration.h"

#include <algorithm>
#include <new>

TDeclTokens* TDeclTokens::Make(TTextStore& store, std::span<const TDeclSpan> spans, bool verbatim) {
  const auto references = static_cast<std::size_t>(
      std::count_if(spans.begin(), spans.end(), [](const TDeclSpan& span) { return span.Role == trReference; }));
  const std::size_t size = TargetsOffset(spans.size()) + references * sizeof(TItem*);
  auto* tokens = new (store.AllocateAligned(size, alignof(TItem*))) TDeclTokens;
  tokens->span_count_ = static_cast<uint32_t>(spans.size());
  tokens->reference_count_ = static_cast<uint32_t>(references);
  tokens->verbatim_ = verbatim;
  std::copy(spans.begin(), spans.end(), tokens->spans());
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
