#include "model/declaration.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

bool operator==(const TDeclSpan& a, const TDeclSpan& b) {
  return a.Offset == b.Offset && a.Length == b.Length && a.Role == b.Role && a.Flags == b.Flags;
}

// Spans are kept in 4 bytes where every span of a declaration fits, else in
// 8: each row holds one span at a limit of the short form, among ordinary
// ones, so that both forms are read back as made.
TEST(DeclTokens, KeepsEverySpanAsMadeInEitherForm) {
  const TDeclSpan own{0, 4, trOwnName, 0};
  const TDeclSpan qualified{10, 3, trReference, dsContinued};
  const TDeclSpan keyword{20, 8, trKeyword, 0};
  const TDeclSpan limits[] = {
      {65'535, 255, trReference, TypeArgumentFlags(15)},   // short form
      {65'536, 5, trReference, 0},                          // offset too far
      {30, 256, trLiteral, 0},                              // word too long
      {40, 5, trReference, TypeArgumentFlags(16)},          // too many type arguments
      {50, 5, trReference, static_cast<uint8_t>(TypeArgumentFlags(127) | dsContinued)},
      {60, 5, trGenericParam, 0},
  };
  for (const TDeclSpan& limit : limits) {
    const std::vector<TDeclSpan> spans = {own, qualified, limit, keyword, {80, 2, trDeclaredName, 0}};
    TTextStore store;
    // Each role kept once, the keyword left out.
    TDeclTokens* tokens = TDeclTokens::Make(store, spans, false, [](const TDeclSpan& span) { return span.Role != trKeyword; });
    std::vector<TDeclSpan> expected;
    for (const TDeclSpan& span : spans)
      if (span.Role != trKeyword) expected.push_back(span);
    // The targets are set after the spans: they must not overlap them.
    std::size_t references = 0;
    for (const TDeclSpan& span : expected) references += span.Role == trReference ? 1 : 0;
    ASSERT_EQ(tokens->ReferenceCount(), references) << limit.Offset;
    for (std::size_t i = 0; i < references; ++i) tokens->SetTarget(i, reinterpret_cast<TItem*>(i + 1));
    const TDeclSpans kept = tokens->Spans();
    ASSERT_EQ(kept.size(), expected.size()) << limit.Offset;
    std::size_t index = 0;
    for (const TDeclSpan span : kept) EXPECT_TRUE(span == expected[index++]) << limit.Offset << " span " << index;
    for (std::size_t i = 0; i < references; ++i) EXPECT_EQ(tokens->Target(i), reinterpret_cast<TItem*>(i + 1));
  }
}

}  // namespace
